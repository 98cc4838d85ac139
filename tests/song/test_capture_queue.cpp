#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/memory.h"
#include "song/capture_queue.h"

namespace vexa {

namespace {

SeqCaptureRecord Rec(uint32_t tick, uint32_t message = 0x403C90) { return {0, 0, tick, message}; }

struct QueueDeleter {
    void operator()(SeqCaptureQueue* q) const { CaptureQueue_Free(q); }
};
using QueuePtr = std::unique_ptr<SeqCaptureQueue, QueueDeleter>;

TEST(CaptureQueue, CreatedEmptyWithTheRingLaidOut) {
    QueuePtr q(CaptureQueue_Create(24000));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->capacity, 24000u);
    EXPECT_EQ(q->count.load(), 0u);
    EXPECT_EQ(CaptureQueue_Lost(q.get()), 0u);
    EXPECT_EQ(q->start, q->write);
    EXPECT_EQ(q->start, q->read);
    EXPECT_EQ(q->end, q->start + 24000);
    SeqCaptureRecord r;
    EXPECT_FALSE(CaptureQueue_Read(q.get(), &r));
}

TEST(CaptureQueue, CreateFailsCleanlyWithoutMemoryOrCapacity) {
    EXPECT_EQ(CaptureQueue_Create(0), nullptr);
    for (int after : {0, 1}) {  // the header, then the records
        vexa::FailAllocationAfter(after);
        EXPECT_EQ(CaptureQueue_Create(16), nullptr) << after;
        vexa::FailAllocationAfter(-1);
    }
}

// Capacity 3, five messages: the first three are kept and the two others counted lost;
// after reading them the next message goes to the start of the ring.
TEST(CaptureQueue, FullQueueDropsAndFlagsThenWrapsAfterReading) {
    QueuePtr q(CaptureQueue_Create(3));
    ASSERT_TRUE(q);
    std::vector<bool> stored;
    for (uint32_t t = 1; t <= 5; ++t) stored.push_back(CaptureQueue_Append(q.get(), Rec(t)));
    EXPECT_EQ(stored, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(CaptureQueue_Lost(q.get()), 2u);
    EXPECT_EQ(q->count.load(), 3u);
    SeqCaptureRecord r;
    for (uint32_t t = 1; t <= 3; ++t) {
        ASSERT_TRUE(CaptureQueue_Read(q.get(), &r));
        EXPECT_EQ(r.tick, t);
    }
    EXPECT_FALSE(CaptureQueue_Read(q.get(), &r));
    EXPECT_EQ(q->read, q->start);
    ASSERT_TRUE(CaptureQueue_Append(q.get(), Rec(6, 0x00403C80)));
    EXPECT_EQ(q->start[0].tick, 6u);
    ASSERT_TRUE(CaptureQueue_Read(q.get(), &r));
    EXPECT_EQ(r.tick, 6u);
    EXPECT_EQ(r.message, 0x00403C80u);
}

TEST(CaptureQueue, NullQueueIsRefused) {
    SeqCaptureRecord r;
    EXPECT_FALSE(CaptureQueue_Append(nullptr, Rec(1)));
    EXPECT_FALSE(CaptureQueue_Read(nullptr, &r));
    CaptureQueue_Free(nullptr);
}

// The input thread appends while this thread drains: every message arrives
// once, in order, and the count never exceeds the capacity. A small ring
// makes the producer run into a full queue often; it retries what was
// dropped, so nothing is lost from the sequence.
TEST(CaptureQueue, ProducerThreadLosesAndDuplicatesNothing) {
    constexpr uint32_t kMessages = 200000;
    QueuePtr q(CaptureQueue_Create(64));
    ASSERT_TRUE(q);
    std::thread producer([&] {
        for (uint32_t i = 0; i < kMessages;) {
            if (CaptureQueue_Append(q.get(), Rec(i, i * 7u))) ++i;
            else std::this_thread::yield();
        }
    });
    uint32_t expected = 0;
    bool inOrder = true, countInRange = true;
    SeqCaptureRecord r;
    while (expected < kMessages) {
        if (q->count.load() > q->capacity) countInRange = false;
        if (!CaptureQueue_Read(q.get(), &r)) {
            std::this_thread::yield();
            continue;
        }
        if (r.tick != expected || r.message != expected * 7u) inOrder = false;
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(countInRange);
    EXPECT_EQ(q->count.load(), 0u);
    EXPECT_FALSE(CaptureQueue_Read(q.get(), &r));
}

}  // namespace

}  // namespace vexa
