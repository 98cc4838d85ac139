#include "platform/message_service.h"

#include <atomic>
#include <cstdio>

namespace vexa {
namespace {

class StderrMessageService final : public MessageService {
public:
    MsgResult Show(std::string_view text, std::string_view caption, MsgIcon icon,
                   MsgButtons buttons) override {
        std::fprintf(stderr, "%.*s (%.*s): %.*s\n", int(caption.size()), caption.data(),
                     int(IconName(icon).size()), IconName(icon).data(), int(text.size()),
                     text.data());
        // Nobody can answer on standard error: take the affirmative default.
        switch (buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgResult::Yes;
        case MsgButtons::RetryCancel: return MsgResult::Cancel;
        default: return MsgResult::Ok;
        }
    }
};

StderrMessageService g_stderr;
std::atomic<MessageService*> g_service{nullptr};

}  // namespace

void SetMessageService(MessageService* service) { g_service.store(service); }

MessageService& Messages() {
    MessageService* s = g_service.load();
    return s ? *s : g_stderr;
}

MsgResult ShowMessage(std::string_view text, std::string_view caption, MsgIcon icon,
                      MsgButtons buttons) {
    return Messages().Show(text, caption, icon, buttons);
}

void Beep() { Messages().Beep(); }

std::string_view IconName(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error: return "error";
    case MsgIcon::Warning: return "warning";
    case MsgIcon::Information: return "information";
    case MsgIcon::Question: return "question";
    default: return "none";
    }
}

}  // namespace vexa
