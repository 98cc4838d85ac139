// The note releases a run owes.
#include "sequencer/seq_releases.h"

#include <algorithm>
#include <cstring>

#include "sequencer/seq_state.h"
#include "sequencer/track_seq.h"
#include "song/track_store.h"

namespace vexa::seq {

uint32_t ReleaseDue(uint32_t device, uint32_t tick) {
    Track* off = device < kSeqMaxDevices ? g.noteOff[device] : nullptr;
    if (!off || off->Count == 0) return kNever;
    // Releases are in time order: the due ones are a prefix, dropped at once.
    uint32_t due = 0;
    while (due < off->Count && EventTime(off->Events[due]) <= tick) Send(device, off->Events[due++].message);
    if (due) {
        std::memmove(off->Events, off->Events + due, size_t(off->Count - due) * sizeof(Event));
        off->Count -= due;
        off->SeqIndex = 0;
    }
    return off->Count ? EventTime(off->Events[0]) : kNever;
}

void SendWaitingReleases() {
    for (uint32_t d = 0; d < kSeqMaxDevices; ++d) ReleaseDue(d, kTickMask);
    g.releasesPending = false;
    g.nextReleaseTick = kNever;
}

void ScheduleRelease(uint32_t device, uint32_t releaseMessage, uint32_t tick, uint32_t duration) {
    if (duration == 0) {
        Send(device, releaseMessage);
        return;
    }
    tick = std::min(tick, kTickMask);
    Track* off = device < kSeqMaxDevices ? g.noteOff[device] : nullptr;
    // A release that cannot wait is sent now rather than leave the note hanging.
    if (!off || !SeqInsertEvent(off, MakeEvent(tick, releaseMessage))) {
        Send(device, releaseMessage);
        return;
    }
    g.releasesPending = true;
    g.nextReleaseTick = std::min(g.nextReleaseTick, tick);
}

}  // namespace vexa::seq
