// Track life: header and event array, growth, marker texts, freeing. Linked
// into both the program and the sequencer library (its note-off tracks).
#include <cstring>
#include <new>

#include "platform/memory.h"
#include "platform/message_service.h"
#include "song/track_store.h"
#include "song/track_walk.h"

namespace vexa {

namespace {
constexpr const char* kVexaError = "Vexa: Error";

void DestroyHeader(Track* t) {
    t->~Track();
    vexa::MemFree(t);
}
}  // namespace

Track* Track_Alloc(uint32_t n) {
    void* block = vexa::MemAlloc(sizeof(Track));
    if (!block) {
        vexa::ShowMessage("Track Alloc failed", kVexaError, vexa::MsgIcon::Error);
        return nullptr;
    }
    // Value-initialised: every index, count, flag, text and link starts at 0.
    Track* t = new (block) Track{};
    t->Events = static_cast<Event*>(vexa::MemAlloc(size_t(n) * sizeof(Event)));
    if (!t->Events) {
        vexa::ShowMessage("Track Alloc - events alloc failed", kVexaError, vexa::MsgIcon::Error);
        DestroyHeader(t);
        return nullptr;
    }
    t->Capacity = n;  // the block holds exactly n events
    t->ProgramEvent = MakeEvent(0, MakeMessage(0xC0, 0));
    t->Locked = 1;
    return t;
}

bool Track_Lock(Track* t) {
    if (!t) return false;
    if (!t->Events) {
        vexa::ShowMessage("Track lock failed", kVexaError, vexa::MsgIcon::Error);
        return false;
    }
    t->Locked = 1;
    return true;
}

namespace {
bool GrowArray(Track* t, uint32_t n, bool clear) {
    if (!t) return false;
    if (n < t->Capacity) return true;
    auto* grown = static_cast<Event*>(vexa::MemRealloc(t->Events, size_t(n) * sizeof(Event)));
    if (!grown) {
        vexa::ShowMessage("Out of Memory", kVexaError, vexa::MsgIcon::Error);
        return false;  // the old array stays in place and usable
    }
    if (clear && n > t->Capacity) std::memset(grown + t->Capacity, 0, size_t(n - t->Capacity) * sizeof(Event));
    t->Events = grown;
    t->Capacity = n;
    return true;
}
}  // namespace

bool Track_Grow(Track* t, uint32_t n) { return GrowArray(t, n, true); }

bool vexa::walk::GrowUncleared(Track* t, uint32_t n) { return GrowArray(t, n, false); }

void vexa::walk::ShrinkTo(Track* t, uint32_t n) {
    if (!t || n >= t->Capacity || n < t->Count) return;
    // An empty array keeps room for one event: Events is never null.
    const uint32_t keep = n ? n : 1;
    auto* cut = static_cast<Event*>(vexa::MemShrink(t->Events, size_t(keep) * sizeof(Event)));
    if (!cut) return;
    t->Events = cut;
    t->Capacity = keep;
}

void Track_Free(Track* t) {
    if (!t) return;
    vexa::MemFree(t->TrackName);
    vexa::MemFree(t->InstrName);
    // Any track that was given texts owns them, whatever its type.
    for (uint32_t i = 0; i < t->TextCount; ++i) vexa::MemFree(t->Texts[i]);
    vexa::MemFree(t->Texts);
    vexa::MemFree(t->Events);
    DestroyHeader(t);
}

uint32_t Track_AddText(Track* t, const char* text, uint32_t len) {
    if (!t || (!text && len)) return 0;
    if (t->TextCount == UINT32_MAX) return 0;  // no reference left
    if (t->TextCount == t->TextCapacity) {
        uint32_t cap = t->TextCapacity ? t->TextCapacity * 2 : 8;
        if (cap < t->TextCapacity) cap = UINT32_MAX;
        auto* grown = static_cast<char**>(vexa::MemRealloc(t->Texts, size_t(cap) * sizeof(char*)));
        if (!grown) return 0;  // the caller names what could not be kept
        t->Texts = grown;
        t->TextCapacity = cap;
    }
    char* copy = vexa::CopyText(text, text ? strnlen(text, len) : 0);
    if (!copy) return 0;
    t->Texts[t->TextCount++] = copy;
    return t->TextCount;  // 1-based: 0 stays "no text"
}

const char* MarkerText(const Track* t, const Event& e) {
    if (!t || e.message == 0 || e.message > t->TextCount) return nullptr;
    return t->Texts[e.message - 1];
}

}  // namespace vexa
