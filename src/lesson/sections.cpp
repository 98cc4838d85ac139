/*
 * Turns a section request into a measure range for the two target tracks of a stage. The extent of
 * the targets is found first; it is the result for whole requests and the fallback when no usable
 * markers exist. Otherwise it limits which markers or fixed-length slices may be picked, by index
 * or at random. The same bounds serve the range query, so indexes it reports are accepted by the
 * computation. Captions and tick ranges are derived separately from the resulting measures.
 */
#include "lesson/sections.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "lesson/brace_commands.h"
#include "lesson/lesson_state.h"
#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa {

namespace {

struct TargetSpan {
    int32_t first;  // measure of the first event
    uint32_t firstTick;
    int32_t last;  // measure of the last tick a note sounds
    uint32_t lastTick;
};

bool SpanOf(TrackList* song, int32_t track, TargetSpan* out) {
    return FirstEventMeasure(song, track, &out->first, &out->firstTick) &&
           LastMeasure(song, track, 1, &out->last, &out->lastTick);
}

struct Extent {
    TargetSpan a, b;
    int32_t first, last;
};

// A track without a span takes over the other's, so the minimum and maximum below see only real
// values. It fails only when neither track has one.
bool ExtentOf(TrackList* song, int32_t trackA, int32_t trackB, Extent* out) {
    const bool hasA = SpanOf(song, trackA, &out->a);
    const bool hasB = SpanOf(song, trackB, &out->b);
    if (!hasA && !hasB) return false;
    if (!hasA) out->a = out->b;
    if (!hasB) out->b = out->a;
    out->first = std::min(out->a.first, out->b.first);
    out->last = std::max(out->a.last, out->b.last);
    return true;
}

uint32_t MeasureStart(TrackList* song, int32_t measure) {
    uint32_t start = 0, length = 0;
    MeasureToTick(song, measure, &start, &length);
    return start;
}

// The end is exclusive: the start of the measure plus its length, which is the first tick after
// it.
uint32_t MeasureEnd(TrackList* song, int32_t measure) {
    uint32_t start = 0, length = 0;
    if (!MeasureToTick(song, measure, &start, &length)) return 0;
    return start + length;
}

// Markers D and E around the tick range of the targets (see mode 1).
bool MarkerBounds(TrackList* song, const Extent& x, Track** markers, int32_t* d, int32_t* e) {
    Track* t = FindTrack(song, TrackNo::Marker);
    if (!t || t->Count == 0) return false;
    const uint32_t rangeStart = std::min(
        {x.a.firstTick, x.b.firstTick, MeasureStart(song, x.a.first), MeasureStart(song, x.b.first)});
    const uint32_t rangeEnd = std::max(
        {x.a.lastTick, x.b.lastTick, MeasureEnd(song, x.a.last), MeasureEnd(song, x.b.last)});
    // With no marker at or before the start, d stays at the first one; with none at or after the
    // end, e stays at the last.
    int32_t lo = 0, hi = int32_t(t->Count) - 1;
    // Going up keeps the last marker at or before the start, going down keeps the first at or
    // after the end. With markers at measures 0, 4, 8 and 12 and targets filling measures 4 to 11,
    // d is 1 and e is 3.
    for (uint32_t i = 0; i < t->Count; ++i)
        if (EventTime(t->Events[i]) <= rangeStart) lo = int32_t(i);
    for (uint32_t i = t->Count; i-- > 0;)
        if (EventTime(t->Events[i]) >= rangeEnd) hi = int32_t(i);
    *markers = t;
    *d = lo;
    *e = hi;
    return true;
}

// Slices are counted from measure 0 of the lesson; the stage has those
// that hold any of its measures.
void SliceBounds(const Extent& x, int32_t length, int32_t* low, int32_t* high) {
    *low = std::max(x.first, 0) / length;
    *high = std::max(x.last, 0) / length;
    if (*high < *low) *high = *low;
}

// Without a generator the draw is 0, which picks the first candidate.
uint32_t Draw(RandomSource* random) { return random ? random->Next() : 0; }

bool IsExampleMarker(Track* markers, uint32_t i) {
    const char* text = MarkerText(markers, markers->Events[i]);
    return text && HasExampleCommand(text);
}

// The section ends in the measure before the next marker: markers at measures 4 and 8 give 4 to 7.
// The last marker's section runs to the end of the whole extent, so wholeLast must be set before
// the call.
void MarkerSection(Track* markers, int32_t i, SectionResult* out) {
    const int32_t measure = int32_t(EventMeasure(markers->Events[i]));
    out->first = measure;
    out->last = out->wholeLast;
    if (uint32_t(i) + 1 < markers->Count) {
        const int32_t next = int32_t(EventMeasure(markers->Events[i + 1]));
        if (next != measure) out->last = std::max(next - 1, 0);
    }
    out->index = i;
    out->sectionIsExample = IsExampleMarker(markers, uint32_t(i));
}

// Random choice among the markers D to E - 1 of one kind; with none of
// that kind any of them. Returns the marker chosen.
int32_t ChooseMarker(Track* markers, int32_t d, int32_t e, bool example, RandomSource* random, SectionResult* out) {
    // The caller has made sure that e is above d, so the modulo in the fallback never divides by
    // zero.
    std::vector<int32_t> kind;
    for (int32_t i = d; i < e; ++i)
        if (IsExampleMarker(markers, uint32_t(i)) == example) kind.push_back(i);
    const int32_t f = e - d;
    out->flagsSet = true;
    if (!kind.empty()) {
        const int32_t chosen = kind[Draw(random) % kind.size()];
        // Fewer markers of the wanted kind than markers in range means the other kind exists too:
        // 3 normal ones among 4 set both flags.
        const int32_t others = int32_t(kind.size()) < f;
        out->sectionIsExample = example;
        out->exampleSectionsExist = example ? 1 : others;
        out->normalSectionsExist = example ? others : 1;
        return chosen;
    }
    // Nothing matched, so every marker in range is of the other kind and the flags follow without
    // another look.
    out->sectionIsExample = !example;
    out->exampleSectionsExist = !example;
    out->normalSectionsExist = example;
    return d + int32_t(Draw(random) % uint32_t(f));
}

}  // namespace

bool ComputeStageSection(TrackList* song, int32_t trackA, int32_t trackB, int32_t mode, int32_t request, int32_t length,
                         RandomSource* random, SectionResult* out) {
    *out = SectionResult{};
    if (request == SectionRequest::None) return false;
    Extent x;
    if (!ExtentOf(song, trackA, trackB, &x)) return false;
    // The whole extent is stored before anything is chosen, so each early return with true below
    // leaves a complete result.
    out->first = out->wholeFirst = x.first;
    out->last = out->wholeLast = x.last;
    out->index = SectionRequest::Whole;
    if (mode == 0 || request == SectionRequest::Whole || (mode == 2 && length < 1)) return true;

    if (mode == 1) {
        Track* markers;
        int32_t d, e;
        // Without markers, or with no stretch between the bounds, the stage is practised as a
        // whole.
        if (!MarkerBounds(song, x, &markers, &d, &e) || e - d <= 0) return true;
        int32_t chosen;
        if (request == SectionRequest::RandomNormal) chosen = ChooseMarker(markers, d, e, false, random, out);
        else if (request >= d && request <= e) chosen = request;
        else if (request == SectionRequest::RandomExample) chosen = ChooseMarker(markers, d, e, true, random, out);
        else return true;
        MarkerSection(markers, chosen, out);
    } else if (mode == 2) {
        int32_t low, high;
        SliceBounds(x, length, &low, &high);
        int32_t k;
        if (request == SectionRequest::RandomNormal) k = low + int32_t(Draw(random) % uint32_t(high - low + 1));
        else k = std::clamp(request, low, high);
        // The product can exceed 32 bits, so it is formed in 64 and capped. Slice 2 of length 8 is
        // measures 16 to 23, even when the stage ends at 17.
        const int64_t first = int64_t(k) * length, last = first + length - 1;
        out->first = int32_t(std::min<int64_t>(first, INT32_MAX));
        out->last = int32_t(std::min<int64_t>(last, INT32_MAX));
        out->index = k;
    }
    return true;
}

// Both bounds are inclusive. In mode 1 they may have been written even when the result is false,
// so use them only after success.
bool SectionIndexRange(TrackList* song, int32_t trackA, int32_t trackB, int32_t mode, int32_t length, int32_t* low,
                       int32_t* high) {
    Extent x;
    if (!ExtentOf(song, trackA, trackB, &x)) return false;
    if (mode == 1) {
        Track* markers;
        return MarkerBounds(song, x, &markers, low, high) && *high > *low;
    }
    if (mode == 2 && length >= 1) {
        SliceBounds(x, length, low, high);
        return true;
    }
    return false;
}

std::string SectionCaption(TrackList* song, int32_t mode, int32_t length, int32_t first, int32_t last) {
    char text[kSectionCaptionSize];
    switch (mode) {
    // Measures count from 0 inside and from 1 in the text: 0 and 7 read "Measures 1-8".
    case 0: std::snprintf(text, sizeof text, "Section: Full(Measures %d-%d)", first + 1, last + 1); return text;
    case 2: std::snprintf(text, sizeof text, "Section: %d measures (%d-%d)", length, first + 1, last + 1); return text;
    case 1: {
        Track* markers = FindTrack(song, TrackNo::Marker);
        Event e;
        if (!markers || !FindMarkerForMeasure(song, first, &e)) return {};
        const char* marker = MarkerText(markers, e);
        std::string caption = marker ? StripBraceCommands(marker) : std::string();
        // Leaves room for the terminator in a buffer of kSectionCaptionSize.
        if (caption.size() >= kSectionCaptionSize) caption.resize(kSectionCaptionSize - 1);
        return caption;
    }
    default: return {};
    }
}

bool MarkerIsExample(TrackList* song, uint32_t index) {
    Track* markers = FindTrack(song, TrackNo::Marker);
    return markers && index < markers->Count && IsExampleMarker(markers, index);
}

// The end tick is exclusive, as in MeasureEnd.
void SectionTicks(TrackList* song, int32_t first, int32_t last, uint32_t* start, uint32_t* end) {
    *start = MeasureStart(song, first);
    *end = MeasureEnd(song, last);
}

}  // namespace vexa
