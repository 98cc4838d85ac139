// Posted window messages: a fixed table of windows and a bounded
// multi-producer queue (a ring of cells, each with a sequence number that
// says whose turn it is), so that posting never locks or allocates.
#include "ritmo32/window_post.h"

#include <atomic>
#include <mutex>

namespace vexa {
namespace {

// A ring cell whose seq tells its state: pos when free for the post numbered pos, pos + 1 once
// that message is readable, pos + kPostQueueCapacity when freed for the next lap. With a capacity
// of 8, cell 3 goes 3, 4, 11, 12.
struct Cell {
    std::atomic<uint64_t> seq;
    WindowHandle window;
    uint32_t msg;
    uint32_t wParam;
    int32_t lParam;
};

struct Slot {
    std::atomic<WindowHandle> handle{0};
    WindowMessageSink* sink = nullptr;  // under the registry lock
    // Raised at each unregistration, so a reused slot gives a new handle: with 64 windows, slot 3
    // would give 4, then 68, then 132.
    uint32_t generation = 0;
};

struct PostState {
    PostState() {
        for (uint64_t i = 0; i < kPostQueueCapacity; ++i) cells[i].seq.store(i, std::memory_order_relaxed);
    }
    Cell cells[kPostQueueCapacity];
    alignas(64) std::atomic<uint64_t> enqueuePos{0};
    alignas(64) std::atomic<uint64_t> dequeuePos{0};
    std::atomic<void (*)()> wakeup{nullptr};

    // Held while a sink is called and while the table changes; recursive so
    // that a sink may unregister windows.
    std::recursive_mutex registry;
    Slot slots[kMaxWindows];
};

static_assert((kPostQueueCapacity & (kPostQueueCapacity - 1)) == 0);

PostState& P() {
    static PostState* p = new PostState;  // posting threads may outlive statics
    return *p;
}

thread_local bool tDelivering = false;

// handle = generation * kMaxWindows + slot + 1.
uint32_t SlotOf(WindowHandle h) { return (h - 1) % kMaxWindows; }

bool Registered(WindowHandle h) { return h != 0 && P().slots[SlotOf(h)].handle.load(std::memory_order_acquire) == h; }

bool Dequeue(uint64_t limit, Cell* out) {
    PostState& p = P();
    uint64_t pos = p.dequeuePos.load(std::memory_order_relaxed);
    for (;;) {
        if (pos >= limit) return false;
        Cell& cell = p.cells[pos % kPostQueueCapacity];
        uint64_t seq = cell.seq.load(std::memory_order_acquire);
        // A post that has claimed this cell but not filled it stops delivery here; later messages
        // wait, which keeps the order.
        if (seq < pos + 1) return false;  // not yet published
        if (seq == pos + 1 && p.dequeuePos.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
            out->window = cell.window;
            out->msg = cell.msg;
            out->wParam = cell.wParam;
            out->lParam = cell.lParam;
            // Comes after the copy, since a producer may overwrite the cell as soon as it sees
            // this value.
            cell.seq.store(pos + kPostQueueCapacity, std::memory_order_release);
            return true;
        }
        // Another reader took the cell; after a failed exchange pos is already fresh.
        if (seq != pos + 1) pos = p.dequeuePos.load(std::memory_order_relaxed);
    }
}

}  // namespace

WindowHandle RegisterWindow(WindowMessageSink* sink) {
    if (!sink) return 0;
    PostState& p = P();
    std::lock_guard lock(p.registry);
    for (uint32_t i = 0; i < kMaxWindows; ++i) {
        Slot& s = p.slots[i];
        if (s.handle.load(std::memory_order_relaxed) != 0) continue;
        // Restarting at 0 keeps the handle sum within 32 bits; old handle values can then come
        // round again.
        if (s.generation >= UINT32_MAX / kMaxWindows - 1) s.generation = 0;
        WindowHandle h = s.generation * kMaxWindows + i + 1;
        s.sink = sink;
        s.handle.store(h, std::memory_order_release);
        return h;
    }
    return 0;
}

void UnregisterWindow(WindowHandle window) {
    if (window == 0) return;
    PostState& p = P();
    std::lock_guard lock(p.registry);
    Slot& s = p.slots[SlotOf(window)];
    // A stale handle, or a second call with the same one, must not remove the window that now has
    // the slot.
    if (s.handle.load(std::memory_order_relaxed) != window) return;
    s.handle.store(0, std::memory_order_release);
    s.sink = nullptr;
    ++s.generation;
}

bool PostWindowMessage(WindowHandle window, uint32_t msg, uint32_t wParam, int32_t lParam) {
    // An early refusal only: the window may go before delivery, which checks the handle again.
    if (!Registered(window)) return false;
    PostState& p = P();
    uint64_t pos = p.enqueuePos.load(std::memory_order_relaxed);
    for (;;) {
        Cell& cell = p.cells[pos % kPostQueueCapacity];
        uint64_t seq = cell.seq.load(std::memory_order_acquire);
        if (seq == pos) {
            // Winning the exchange reserves the cell for this thread; the release store of seq
            // below publishes the fields.
            if (p.enqueuePos.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                cell.window = window;
                cell.msg = msg;
                cell.wParam = wParam;
                cell.lParam = lParam;
                cell.seq.store(pos + 1, std::memory_order_release);
                break;
            }
        } else if (seq < pos) {
            return false;  // full: the reader has not freed this cell yet
        } else {
            pos = p.enqueuePos.load(std::memory_order_relaxed);
        }
    }
    // Called after publishing, on the posting thread, so a reader woken here can find the message.
    if (auto wake = p.wakeup.load(std::memory_order_acquire)) wake();
    return true;
}

uint32_t DeliverPosted() {
    if (tDelivering) return 0;  // a sink's own DeliverPosted call
    tDelivering = true;
    PostState& p = P();
    // Messages sinks post during delivery wait for the next call, so a sink that posts to itself
    // cannot keep this loop running.
    uint64_t limit = p.enqueuePos.load(std::memory_order_acquire);
    uint32_t delivered = 0;
    Cell m;
    while (Dequeue(limit, &m)) {
        // Held through the sink call, so an UnregisterWindow on another thread returns only after
        // that call has ended.
        std::lock_guard lock(p.registry);
        Slot& s = p.slots[SlotOf(m.window)];
        if (s.handle.load(std::memory_order_relaxed) != m.window || !s.sink) continue;
        s.sink->OnMessage(m.msg, m.wParam, m.lParam);
        ++delivered;
    }
    tDelivering = false;
    return delivered;
}

void SetPostWakeup(void (*wakeup)()) { P().wakeup.store(wakeup, std::memory_order_release); }

}  // namespace vexa
