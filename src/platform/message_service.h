// Messages the user must see. The program registers a message-box service,
// the command-line tool one that writes to standard error, and tests a
// recorder; code that reports a failure calls ShowMessage and never knows
// which one is in place.
//
// A message box belongs to the user-interface thread. Once the program has
// named that thread (SetMessageThread), a message raised on any other
// thread (the timer or the MIDI input thread, which must neither block nor
// wait for the user) is queued, its caller gets the default answer at once,
// and the wakeup tells the user-interface loop to call
// ShowDeferredMessages, which shows the queued messages there in the order
// they were raised. Until a thread is named, every thread shows its own
// messages at once, one at a time (the tool and most tests).
#pragma once

#include <cstddef>
#include <cstdint>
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
    virtual MsgResult Show(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) = 0;
    // A message with details below it (the file and the reason, say); a
    // service that has no place for them shows the message alone.
    virtual MsgResult ShowDetail(std::string_view text, std::string_view detail, std::string_view caption, MsgIcon icon,
                                 MsgButtons buttons) {
        (void)detail;
        return Show(text, caption, icon, buttons);
    }
    virtual void Beep() {}
};

// The service in place (a standard-error service until one is registered).
// Registering null restores the default.
void SetMessageService(MessageService* service);
MessageService& Messages();

MsgResult ShowMessage(std::string_view text, std::string_view caption, MsgIcon icon = MsgIcon::Error,
                      MsgButtons buttons = MsgButtons::Ok);
// The message with its details. Raised away from the message thread, the
// details follow the text on a line of their own.
MsgResult ShowMessageDetail(std::string_view text, std::string_view detail, std::string_view caption,
                            MsgIcon icon = MsgIcon::Error, MsgButtons buttons = MsgButtons::Ok);
void Beep();

std::string_view IconName(MsgIcon icon);  // "error", "warning", "information", ...

// The answer nobody gave: the affirmative default of the buttons (Yes for
// the Yes/No kinds, Cancel for Retry/Cancel, else OK).
MsgResult DefaultAnswer(MsgButtons buttons);

// Names the calling thread as the one that shows messages; Clear forgets
// it (messages already queued wait for the next ShowDeferredMessages).
void SetMessageThread();
void ClearMessageThread();
// True on the named thread, or on any thread while none is named.
bool OnMessageThread();

// At most this many messages wait; later ones are dropped until some are
// shown. Texts and captions are kept up to these many bytes (cut at a
// character boundary).
constexpr size_t kDeferredMessageCapacity = 32;
constexpr size_t kDeferredTextBytes = 400;
constexpr size_t kDeferredCaptionBytes = 64;

// Called on the raising thread after a message (or beep) was queued, e.g. to
// post an event that makes the user-interface loop call
// ShowDeferredMessages. Null: nobody is woken.
void SetDeferredMessageWakeup(void (*wakeup)());
// On the message thread: shows the queued messages and beeps in order,
// including those queued while it runs, and returns how many messages and
// beeps it gave.
// Elsewhere, or when called from inside a message being shown, it does
// nothing and returns 0 (the outer show picks up the rest).
uint32_t ShowDeferredMessages();
// How many messages were dropped because the queue was full (for tests).
uint32_t DroppedDeferredMessages();

}  // namespace vexa
