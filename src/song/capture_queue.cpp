/*
 * Allocates, drains and frees the ring that CaptureQueue_Append fills. The read and write pointers
 * meet both when it is empty and when it is full, so count alone tells these apart.
 */
#include "song/capture_queue.h"

#include <new>

#include "platform/memory.h"

namespace vexa {

SeqCaptureQueue* CaptureQueue_Create(uint32_t n) {
    if (n == 0) return nullptr;
    void* header = vexa::MemAlloc(sizeof(SeqCaptureQueue));
    if (!header) return nullptr;
    auto* records = static_cast<SeqCaptureRecord*>(vexa::MemAlloc(std::size_t(n) * sizeof(SeqCaptureRecord)));
    if (!records) {
        vexa::MemFree(header);
        return nullptr;
    }
    auto* q = new (header) SeqCaptureQueue();
    q->handle = header;
    q->recordsHandle = records;
    q->lost.store(0, std::memory_order_relaxed);
    q->capacity = n;
    q->count.store(0, std::memory_order_relaxed);
    q->start = q->write = q->read = records;
    // One past the last record: with n 4, the pointer wraps to start after the fourth.
    q->end = records + n;
    return q;
}

bool CaptureQueue_Read(SeqCaptureQueue* queue, SeqCaptureRecord* out) {
    if (!queue || queue->count.load(std::memory_order_acquire) == 0) return false;
    SeqCaptureRecord* slot = queue->read;
    // A null out still consumes the record.
    if (out) *out = *slot;
    ++slot;
    queue->read = slot == queue->end ? queue->start : slot;
    // Release: the slot is read before the producer may reuse it.
    queue->count.fetch_sub(1, std::memory_order_release);
    return true;
}

void CaptureQueue_Free(SeqCaptureQueue* queue) {
    if (!queue) return;
    // Copied out first, because the queue object lives inside the header block. The producer must
    // have stopped by now, as nothing here waits for it.
    void* records = queue->recordsHandle;
    void* header = queue->handle;
    queue->~SeqCaptureQueue();
    vexa::MemFree(records);
    vexa::MemFree(header);
}

}  // namespace vexa
