// Posted window messages: any thread posts (WM_USER + n, wParam, lParam) to
// an application window by its 32-bit handle; the window's sink receives
// them in order on the user-interface thread. Posting never blocks on the
// receiver and does not allocate.
#pragma once

#include <cstdint>

namespace vexa {

constexpr uint32_t WM_USER = 0x400;
using WindowHandle = uint32_t;  // 0 is no window

class WindowMessageSink {
public:
    virtual ~WindowMessageSink() = default;
    virtual void OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) = 0;
};

// How a sink's messages reach its thread: the Qt shell wakes its event loop
// when a message is queued; tests deliver them by calling DeliverPosted.
WindowHandle RegisterWindow(WindowMessageSink* sink);
void UnregisterWindow(WindowHandle window);
bool PostWindowMessage(WindowHandle window, uint32_t msg, uint32_t wParam, int32_t lParam);
// Hands every queued message to its sink, in posting order; returns how many.
uint32_t DeliverPosted();
// Called (from the posting thread) after a message was queued, e.g. to wake
// an event loop. Null: nobody is woken.
void SetPostWakeup(void (*wakeup)());

}  // namespace vexa
