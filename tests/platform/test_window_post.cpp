/*
 * Posting to a window handle queues a message and calls the wakeup; a later DeliverPosted hands
 * the queued messages to their sinks and returns how many it delivered. The tests cover order,
 * dead handles, a full queue, posts made during delivery and two posting threads. The queue and
 * the wakeup are shared by the whole process, so the fixture drains the one and clears the other.
 * Sinks are locals of the tests, which unregister their windows before the sinks go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ritmo32/window_post.h"

using namespace vexa;

namespace {

struct Msg {
    uint32_t msg, wParam;
    int32_t lParam;
    bool operator==(const Msg&) const = default;
};

struct Sink : WindowMessageSink {
    std::vector<Msg> got;
    void OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) override { got.push_back({msg, wParam, lParam}); }
};

// The wakeup is a plain function without a context argument, so its count has to be global; the
// test that uses it sets it to 0 first.
std::atomic<int> gWakeups{0};
void CountWakeup() { ++gWakeups; }

// Every test starts with an empty queue (earlier leftovers are dropped).
class WindowPost : public ::testing::Test {
protected:
    void SetUp() override { DeliverPosted(); }
    void TearDown() override {
        SetPostWakeup(nullptr);
        DeliverPosted();
    }
};

}  // namespace

TEST_F(WindowPost, DeliversToTheRightSinksInPostingOrder) {
    Sink a, b;
    WindowHandle ha = RegisterWindow(&a), hb = RegisterWindow(&b);
    ASSERT_NE(ha, 0u);
    ASSERT_NE(hb, 0u);
    EXPECT_NE(ha, hb);
    // A null sink gets handle 0, the value that marks no window; posting to 0 is refused below.
    EXPECT_EQ(RegisterWindow(nullptr), 0u);
    SetPostWakeup(CountWakeup);
    gWakeups = 0;
    EXPECT_TRUE(PostWindowMessage(ha, WM_USER + 3, 0, -2));
    EXPECT_TRUE(PostWindowMessage(hb, WM_USER, 0, 0x403C90));
    EXPECT_TRUE(PostWindowMessage(ha, WM_USER + 3, 1, -2));
    EXPECT_FALSE(PostWindowMessage(0, WM_USER, 0, 0));
    EXPECT_FALSE(PostWindowMessage(ha + hb + 1000, WM_USER, 0, 0));
    // Five posts were tried and two refused, so three wakeups show that a refused post wakes
    // nobody.
    EXPECT_EQ(gWakeups, 3);
    EXPECT_TRUE(a.got.empty());  // nothing before delivery
    EXPECT_EQ(DeliverPosted(), 3u);
    EXPECT_EQ(a.got, (std::vector<Msg>{{WM_USER + 3, 0, -2}, {WM_USER + 3, 1, -2}}));
    EXPECT_EQ(b.got, (std::vector<Msg>{{WM_USER, 0, 0x403C90}}));
    EXPECT_EQ(DeliverPosted(), 0u);
    UnregisterWindow(ha);
    UnregisterWindow(hb);
}

TEST_F(WindowPost, UnregisteredWindowsGetNothingAndTheirHandlesDie) {
    Sink a, b;
    WindowHandle ha = RegisterWindow(&a), hb = RegisterWindow(&b);
    EXPECT_TRUE(PostWindowMessage(ha, WM_USER, 0, 1));
    EXPECT_TRUE(PostWindowMessage(hb, WM_USER, 0, 2));
    // Unregistering also drops what is already queued for the window: two messages wait, but only
    // the one for hb is delivered.
    UnregisterWindow(ha);
    EXPECT_FALSE(PostWindowMessage(ha, WM_USER, 0, 3));
    EXPECT_EQ(DeliverPosted(), 1u);
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(b.got.size(), 1u);

    WindowHandle again = RegisterWindow(&a);  // the same slot, a new handle
    // If the old value came back, a poster still holding it would reach the new registration.
    // Message 4, sent to the old handle, is refused; message 5 arrives.
    EXPECT_NE(again, ha);
    EXPECT_FALSE(PostWindowMessage(ha, WM_USER, 0, 4));
    EXPECT_TRUE(PostWindowMessage(again, WM_USER, 0, 5));
    DeliverPosted();
    EXPECT_EQ(a.got, (std::vector<Msg>{{WM_USER, 0, 5}}));
    UnregisterWindow(again);
    UnregisterWindow(hb);
}

TEST_F(WindowPost, AFullQueueRefusesUntilDelivered) {
    Sink s;
    WindowHandle h = RegisterWindow(&s);
    // wParam carries the index, so the check after delivery can prove that nothing was lost or
    // reordered. The refused post leaves no trace: the total is the capacity plus the later 7.
    for (uint32_t i = 0; i < kPostQueueCapacity; ++i) ASSERT_TRUE(PostWindowMessage(h, WM_USER, i, 0)) << i;
    EXPECT_FALSE(PostWindowMessage(h, WM_USER, kPostQueueCapacity, 0));
    EXPECT_EQ(DeliverPosted(), kPostQueueCapacity);
    EXPECT_TRUE(PostWindowMessage(h, WM_USER, 7, 0));
    EXPECT_EQ(DeliverPosted(), 1u);
    ASSERT_EQ(s.got.size(), kPostQueueCapacity + 1);
    for (uint32_t i = 0; i < kPostQueueCapacity; ++i) ASSERT_EQ(s.got[i].wParam, i);
    EXPECT_EQ(s.got.back().wParam, 7u);
    UnregisterWindow(h);
}

namespace {
// Posts to itself (and to another window) while being delivered to.
struct Echo : WindowMessageSink {
    WindowHandle self = 0;
    int calls = 0;
    void OnMessage(uint32_t, uint32_t, int32_t) override {
        ++calls;
        PostWindowMessage(self, WM_USER + 1, 0, 0);
        // This call runs inside a delivery and must return 0 at once; delivering the message just
        // posted would call OnMessage again without end.
        EXPECT_EQ(DeliverPosted(), 0u);  // no nested delivery
    }
};
}  // namespace

TEST_F(WindowPost, MessagesPostedDuringDeliveryWaitForTheNextCall) {
    Echo e;
    e.self = RegisterWindow(&e);
    PostWindowMessage(e.self, WM_USER + 2, 0, 0);
    EXPECT_EQ(DeliverPosted(), 1u);
    // The first call delivers WM_USER + 2 and leaves the echo queued; the second delivers that
    // echo, whose own echo is still waiting when the window is unregistered.
    EXPECT_EQ(DeliverPosted(), 1u);
    EXPECT_EQ(e.calls, 2);
    UnregisterWindow(e.self);
}

TEST_F(WindowPost, TwoProducersKeepTheirOwnOrder) {
    Sink s;
    WindowHandle h = RegisterWindow(&s);
    constexpr int kEach = 20000;  // several times the capacity: posts meet a full queue
    std::atomic<int> done{0};
    auto produce = [&](uint32_t producer) {
        for (int i = 0; i < kEach; ++i)
            while (!PostWindowMessage(h, WM_USER, producer, i)) std::this_thread::yield();
        // Counted after the producer's last accepted post, so done == 2 means that everything has
        // been queued.
        ++done;
    };
    // This thread alone delivers. While a producer runs, the loop body empties the queue; after
    // that the condition itself delivers, and the loop ends when it gets 0.
    std::thread t1(produce, 0), t2(produce, 1);
    while (done < 2 || DeliverPosted() > 0) DeliverPosted();
    t1.join();
    t2.join();
    DeliverPosted();
    int next[2] = {0, 0};
    // The producers may interleave freely, but each one's numbers must run 0, 1, 2 and so on.
    // wParam is checked first because it indexes next.
    for (const Msg& m : s.got) {
        ASSERT_LT(m.wParam, 2u);
        ASSERT_EQ(m.lParam, next[m.wParam]++);
    }
    EXPECT_EQ(next[0], kEach);
    EXPECT_EQ(next[1], kEach);
    UnregisterWindow(h);
}
