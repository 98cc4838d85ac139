// The sequencer's walks over a track, on SeqIndex. Only the sequencer's
// thread moves SeqIndex; ReadIndex belongs to the application and is never
// touched here.
#include "sequencer/track_seq.h"

#include "platform/message_service.h"
#include "song/track_walk.h"

namespace vexa {

using vexa::walk::SeqIx;

bool SeqGetFirstEvent(Track* t, Event* out, int* isLast) { return vexa::walk::First<SeqIx>(t, out, isLast); }
bool SeqGetNextEvent(Track* t, Event* out, int* isLast) { return vexa::walk::Next<SeqIx>(t, out, isLast); }

namespace {
// The checks both current-event reads share; the index, or -1 after failing.
int64_t CheckedSeqIndex(const Track* t, const char* error) {
    if (!t || t->Count == 0) return -1;
    uint32_t i = SeqIx::Get(t);
    if (i > t->Count - 1) {
        vexa::ShowMessage(error, "Error", vexa::MsgIcon::Error);
        return -1;
    }
    return i;
}
}  // namespace

bool SeqGetCurrentEvent(Track* t, Event* out, int* isLast) {
    int64_t i = CheckedSeqIndex(t, "Track SeqIndex error in SeqGetCurrentEvent");
    if (i < 0) return false;
    vexa::walk::CopyOut(t, uint32_t(i), out);
    vexa::walk::SetLast(isLast, i == int64_t(t->Count) - 1);
    return true;
}

bool Track_SeqGetPrevEvent(Track* t, Event* out) {
    int64_t i = CheckedSeqIndex(t, "Track SeqIndex error in Track_SeqGetPrevEvent");
    if (i < 0) return false;
    vexa::walk::CopyOut(t, i > 0 ? uint32_t(i - 1) : 0, out);
    return true;
}

bool SeqInsertEvent(Track* t, const Event& e) { return vexa::walk::Insert<SeqIx>(t, e); }

bool SeqDeleteEvent(Track* t) {
    return vexa::walk::Delete<SeqIx>(t, "Track index error 0 in SeqDeleteEvent", "Track index error in SeqDeleteEvent");
}

}  // namespace vexa
