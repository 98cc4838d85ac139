// The capture queue: a single-producer (the sequencer library's MIDI input
// callback), single-consumer (the application) ring of 12-byte records.
// The record and header layouts are shared with the library through its
// exported header; this header pins them and holds both sides' operations.
// Only the producer moves `write` and counts `lost`, only the consumer
// moves `read`; both change `count`, each change a single atomic operation.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "ritmo32/seq_shared.h"

namespace vexa {

static_assert(sizeof(SeqCaptureRecord) == 12);
static_assert(offsetof(SeqCaptureRecord, tick) == 4 && offsetof(SeqCaptureRecord, message) == 8);
static_assert(offsetof(SeqCaptureQueue, lost) == 2 * sizeof(void*) &&
              offsetof(SeqCaptureQueue, capacity) == 2 * sizeof(void*) + 4 &&
              offsetof(SeqCaptureQueue, count) == 2 * sizeof(void*) + 8);
static_assert(std::atomic<uint32_t>::is_always_lock_free);

// Application side: a queue of n records (null when n is 0 or memory runs
// out), reading one record (true with a record, false when empty), freeing.
SeqCaptureQueue* CaptureQueue_Create(uint32_t n);
bool CaptureQueue_Read(SeqCaptureQueue* queue, SeqCaptureRecord* out);
void CaptureQueue_Free(SeqCaptureQueue* queue);
// How many records the producer dropped so far (0 without a queue).
inline uint32_t CaptureQueue_Lost(const SeqCaptureQueue* queue) {
    return queue ? queue->lost.load(std::memory_order_relaxed) : 0;
}

// Library side, from the MIDI input thread: stores the record, or drops it
// and counts it lost when the ring is full. No allocation, no waiting.
// Returns true when stored.
inline bool CaptureQueue_Append(SeqCaptureQueue* queue, const SeqCaptureRecord& record) {
    if (!queue) return false;
    // Acquire: a slot the consumer has given back is read to the end
    // before it is overwritten.
    if (queue->count.load(std::memory_order_acquire) >= queue->capacity) {
        queue->lost.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    SeqCaptureRecord* slot = queue->write;
    *slot = record;
    ++slot;
    queue->write = slot == queue->end ? queue->start : slot;
    // Release: the record is complete before the consumer can count it.
    queue->count.fetch_add(1, std::memory_order_release);
    return true;
}

}  // namespace vexa
