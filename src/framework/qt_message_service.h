// The program's message boxes: the exact caption and text with the icon and
// buttons asked for, over the active window.
#pragma once

#include "platform/message_service.h"

namespace vexa {

class QtMessageService final : public MessageService {
public:
    MsgResult Show(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) override;
    // The details as the box's informative text, shown under the message
    // without a further click.
    MsgResult ShowDetail(std::string_view text, std::string_view detail, std::string_view caption, MsgIcon icon,
                         MsgButtons buttons) override;
    void Beep() override;
};

}  // namespace vexa
