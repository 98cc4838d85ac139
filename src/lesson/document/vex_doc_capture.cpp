// Turning the captured input of a recording into notes: note-ons wait in
// the held-notes track for their note-off, completed notes go to the
// recorded-notes track.
#include <algorithm>

#include "lesson/document/vex_doc.h"
#include "song/capture_queue.h"
#include "song/track_store.h"

namespace vexa {

namespace {

// A duration in ticks as a note holds it: a note longer than 16 bits can
// say keeps the longest length instead of wrapping to a short one.
uint16_t NoteLength(uint32_t start, uint32_t end) {
    return end > start ? uint16_t(std::min<uint32_t>(end - start, kLongestDuration)) : 0;
}

}  // namespace

uint32_t CVexDoc::LostInput() const { return CaptureQueue_Lost(queue_); }

int CVexDoc::DrainCapture(int flush, uint32_t flushTick) {
    if (!held_ || !recorded_) return 1;  // nothing was recorded yet
    SeqCaptureRecord r;
    while (CaptureQueue_Read(queue_, &r)) {
        const uint8_t status = uint8_t(r.message);
        const uint8_t note = uint8_t(r.message >> 8);
        const uint8_t velocity = uint8_t(r.message >> 16);
        const Event e = MakeEvent(r.tick, MakeMessage(status, note, velocity));
        const uint8_t kind = status & 0xF0;
        if (kind == 0x90 && velocity > 0) {
            if (!InsertEvent(held_, e)) {
                SeqStopRecord();
                return 0;
            }
            continue;
        }
        if (kind != 0x80 && kind != 0x90) continue;
        if (!FindNoteOn(held_, uint8_t(0x90 | (status & 0x0F)), note)) continue;  // never started
        Event on = held_->Events[held_->ReadIndex];
        on.duration = NoteLength(EventTime(on), EventTime(e));
        // Into the recorded notes first, so that a failed insert loses nothing.
        const uint32_t at = held_->ReadIndex;
        if (!InsertEvent(recorded_, on)) {
            SeqStopRecord();
            return 0;
        }
        held_->ReadIndex = at;
        DeleteEvent(held_);
    }
    if (!flush) return 1;
    int ok = 1;
    for (uint32_t i = 0; i < held_->Count && ok; ++i) {
        Event on = held_->Events[i];
        on.duration = NoteLength(EventTime(on), flushTick);
        if (on.duration) ok = InsertEvent(recorded_, on);
    }
    held_->Count = 0;
    held_->ReadIndex = 0;
    if (!ok) SeqStopRecord();
    return ok;
}

}  // namespace vexa
