#include "platform/message_service.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace vexa {
namespace {

class StderrMessageService final : public MessageService {
public:
    MsgResult Show(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) override {
        std::fprintf(stderr, "%.*s (%.*s): %.*s\n", int(caption.size()), caption.data(), int(IconName(icon).size()),
                     IconName(icon).data(), int(text.size()), text.data());
        // Nobody can answer on standard error.
        return DefaultAnswer(buttons);
    }
    MsgResult ShowDetail(std::string_view text, std::string_view detail, std::string_view caption, MsgIcon icon,
                         MsgButtons buttons) override {
        const MsgResult r = Show(text, caption, icon, buttons);
        if (!detail.empty()) std::fprintf(stderr, "  %.*s\n", int(detail.size()), detail.data());
        return r;
    }
};

StderrMessageService g_stderr;
std::atomic<MessageService*> g_service{nullptr};

// A message raised away from the message thread, kept by value: the raising
// thread may be a timer callback that must not allocate.
struct Deferred {
    bool beep = false;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    uint16_t textSize = 0;
    uint16_t captionSize = 0;
    char text[kDeferredTextBytes]{};
    char caption[kDeferredCaptionBytes]{};
};

// A bounded ring. Its lock is held only to copy one entry in or out, never
// while a message is shown, so a raising thread waits microseconds at most.
struct DeferredQueue {
    std::mutex m;
    Deferred items[kDeferredMessageCapacity]{};
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t dropped = 0;
};

// Constant-initialised: usable from any thread, before and after main.
constinit DeferredQueue g_queue;
// The message thread, known by the address of its own `tSelf`.
thread_local char tSelf = 0;
constinit std::atomic<const char*> g_thread{nullptr};
constinit std::atomic<void (*)()> g_wakeup{nullptr};
// While no message thread is named, shows from several threads take turns
// (recursive: a service may itself raise a message).
constinit std::recursive_mutex g_showTurn;

thread_local bool tShowing = false;

bool Named() { return g_thread.load(std::memory_order_acquire) != nullptr; }

// Bytes of `s` that fit in `room`, not splitting a UTF-8 character.
size_t Fit(std::string_view s, size_t room) {
    if (s.size() <= room) return s.size();
    size_t n = room;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return n;
}

void Defer(bool beep, std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) {
    {
        std::lock_guard lock(g_queue.m);
        if (g_queue.count == kDeferredMessageCapacity) {
            ++g_queue.dropped;
            return;
        }
        Deferred& d = g_queue.items[(g_queue.first + g_queue.count) % kDeferredMessageCapacity];
        d.beep = beep;
        d.icon = icon;
        d.buttons = buttons;
        d.textSize = uint16_t(Fit(text, sizeof d.text));
        d.captionSize = uint16_t(Fit(caption, sizeof d.caption));
        if (d.textSize) std::memcpy(d.text, text.data(), d.textSize);  // a beep has no text
        if (d.captionSize) std::memcpy(d.caption, caption.data(), d.captionSize);
        ++g_queue.count;
    }
    if (auto wake = g_wakeup.load(std::memory_order_acquire)) wake();
}

bool TakeDeferred(Deferred* out) {
    std::lock_guard lock(g_queue.m);
    if (g_queue.count == 0) return false;
    *out = g_queue.items[g_queue.first];
    g_queue.first = (g_queue.first + 1) % kDeferredMessageCapacity;
    --g_queue.count;
    return true;
}

// Runs one show on a thread that may show: marks it as showing, and takes
// turns with other threads while no message thread is named.
template <class F>
auto ShowOnThisThread(F show) {
    std::unique_lock<std::recursive_mutex> turn;
    if (!Named()) turn = std::unique_lock(g_showTurn);
    bool outer = tShowing;
    tShowing = true;
    auto result = show();
    tShowing = outer;
    return result;
}

}  // namespace

void SetMessageService(MessageService* service) { g_service.store(service); }

MessageService& Messages() {
    MessageService* s = g_service.load();
    return s ? *s : g_stderr;
}

MsgResult DefaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    case MsgButtons::RetryCancel: return MsgResult::Cancel;
    default: return MsgResult::Ok;
    }
}

MsgResult ShowMessage(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) {
    if (!OnMessageThread()) {
        Defer(false, text, caption, icon, buttons);
        return DefaultAnswer(buttons);
    }
    // Messages raised earlier on other threads come first; those raised
    // while this one is up follow it.
    ShowDeferredMessages();
    MsgResult r = ShowOnThisThread([&] { return Messages().Show(text, caption, icon, buttons); });
    ShowDeferredMessages();
    return r;
}

MsgResult ShowMessageDetail(std::string_view text, std::string_view detail, std::string_view caption, MsgIcon icon,
                            MsgButtons buttons) {
    if (detail.empty()) return ShowMessage(text, caption, icon, buttons);
    if (!OnMessageThread()) {
        std::string both(text);
        both.append("\n").append(detail);
        Defer(false, both, caption, icon, buttons);
        return DefaultAnswer(buttons);
    }
    ShowDeferredMessages();
    MsgResult r = ShowOnThisThread([&] { return Messages().ShowDetail(text, detail, caption, icon, buttons); });
    ShowDeferredMessages();
    return r;
}

void Beep() {
    if (!OnMessageThread()) {
        Defer(true, {}, {}, MsgIcon::None, MsgButtons::Ok);
        return;
    }
    ShowDeferredMessages();
    ShowOnThisThread([] {
        Messages().Beep();
        return 0;
    });
}

std::string_view IconName(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Error: return "error";
    case MsgIcon::Warning: return "warning";
    case MsgIcon::Information: return "information";
    case MsgIcon::Question: return "question";
    default: return "none";
    }
}

void SetMessageThread() { g_thread.store(&tSelf, std::memory_order_release); }

void ClearMessageThread() { g_thread.store(nullptr, std::memory_order_release); }

bool OnMessageThread() {
    const char* t = g_thread.load(std::memory_order_acquire);
    return !t || t == &tSelf;
}

void SetDeferredMessageWakeup(void (*wakeup)()) { g_wakeup.store(wakeup, std::memory_order_release); }

uint32_t ShowDeferredMessages() {
    if (!OnMessageThread() || tShowing) return 0;
    uint32_t shown = 0;
    Deferred d;
    while (TakeDeferred(&d)) {
        ShowOnThisThread([&] {
            if (d.beep) Messages().Beep();
            else
                Messages().Show(std::string_view(d.text, d.textSize), std::string_view(d.caption, d.captionSize),
                                d.icon, d.buttons);
            return 0;
        });
        ++shown;
    }
    return shown;
}

uint32_t DroppedDeferredMessages() {
    std::lock_guard lock(g_queue.m);
    return g_queue.dropped;
}

}  // namespace vexa
