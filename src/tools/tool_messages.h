// The tool's message service: records every message a run shows (for the
// JSON reports) and, unless quiet, prints it to standard error as
// "Caption: text". Registered for the life of the object.
#pragma once

#include <string_view>

#include "platform/recording_message_service.h"

namespace vexa::tool {

class ToolMessageService : public RecordingMessageService {
public:
    explicit ToolMessageService(bool echo);
    ~ToolMessageService() override;
    ToolMessageService(const ToolMessageService&) = delete;
    ToolMessageService& operator=(const ToolMessageService&) = delete;

    MsgResult Show(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) override;

private:
    bool echo_;
};

}  // namespace vexa::tool
