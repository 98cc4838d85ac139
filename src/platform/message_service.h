// Messages the user must see. The program registers a message-box service,
// the command-line tool one that writes to standard error, and tests a
// recorder; code that reports a failure calls ShowMessage and never knows
// which one is in place.
#pragma once

#include <string>
#include <string_view>

namespace vexa {

enum class MsgIcon { None, Error, Warning, Information, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
// Values as the platform's message boxes return them.
enum class MsgResult { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgResult Show(std::string_view text, std::string_view caption, MsgIcon icon,
                           MsgButtons buttons) = 0;
    virtual void Beep() {}
};

// The service in place (a standard-error service until one is registered).
// Registering null restores the default.
void SetMessageService(MessageService* service);
MessageService& Messages();

MsgResult ShowMessage(std::string_view text, std::string_view caption,
                      MsgIcon icon = MsgIcon::Error, MsgButtons buttons = MsgButtons::Ok);
void Beep();

std::string_view IconName(MsgIcon icon);  // "error", "warning", "information", ...

}  // namespace vexa
