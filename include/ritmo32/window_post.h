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

// At most this many windows at a time, and this many undelivered messages.
constexpr uint32_t kMaxWindows = 256;
constexpr uint32_t kPostQueueCapacity = 4096;

// How a sink's messages reach its thread: the Qt shell wakes its event loop
// when a message is queued; tests deliver them by calling DeliverPosted.
// Handles are small, nonzero and not reused soon (a slot's handle changes
// every time it is registered). 0 for a null sink or when all slots are in
// use. Any thread may register and unregister; once UnregisterWindow
// returns, the sink receives nothing more (a delivery to it in progress on
// another thread is waited for).
WindowHandle RegisterWindow(WindowMessageSink* sink);
void UnregisterWindow(WindowHandle window);
// False when the window is not registered or the queue is full.
bool PostWindowMessage(WindowHandle window, uint32_t msg, uint32_t wParam, int32_t lParam);
// Hands the messages queued before the call to their sinks, in posting
// order (one producer's messages in its own order); messages for windows
// unregistered meanwhile are dropped. Messages posted by a sink during the
// call wait for the next one. Returns how many were delivered.
uint32_t DeliverPosted();
// Called (from the posting thread) after a message was queued, e.g. to wake
// an event loop. Null: nobody is woken.
void SetPostWakeup(void (*wakeup)());

}  // namespace vexa
