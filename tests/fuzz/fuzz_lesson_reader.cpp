// The lesson reader over any bytes, then what opening a lesson does with
// what it read: the metre map and marker measures, the document's open, the
// stages and every section of each section mode. The same bytes are read
// from memory and from a file: both ways must give the same song, and the
// song must keep the store's rules.
#include <algorithm>

#include "fuzz_random.h"
#include "fuzz_support_song.h"
#include "lesson/app_settings.h"
#include "lesson/document/vex_doc.h"
#include "lesson/sections.h"
#include "song/lesson_reader.h"
#include "song/song_maps.h"

namespace vexa::fuzz {
namespace {

// Work per input stays small: sections and measures past these are not
// walked (the reader and the open still see the whole input).
constexpr int32_t kMaxSections = 64;
constexpr int32_t kMaxStagesWalked = 8;

void WalkSections(TrackList* song, int32_t a, int32_t b) {
    for (int32_t mode = 0; mode < 3; ++mode) {
        int32_t low = 0, high = 0;
        if (mode == 0 || !SectionIndexRange(song, a, b, mode, 16, &low, &high)) low = high = SectionRequest::Whole;
        high = std::min(high, low + kMaxSections - 1);
        for (int32_t i = low; i <= high; ++i) {
            SectionResult r;
            if (!ComputeStageSection(song, a, b, mode, i, 16, nullptr, &r)) continue;
            if (r.first <= r.last) SectionCaption(song, mode, 16, r.first, r.last);
            if (mode == 1 && i != SectionRequest::Whole) MarkerIsExample(song, uint32_t(i));
        }
    }
}

}  // namespace
}  // namespace vexa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexa;
    using namespace vexa::fuzz;
    RecordingMessageService& messages = Quiet();
    MemoryFile file(data, size);

    TrackList fromMemory{};
    TrackList_Init(&fromMemory);
    const bool read = ReadLessonBytes(data, size, &fromMemory, 0);
    const auto shownFromMemory = messages.shown;
    CheckStore(&fromMemory);

    messages.Clear();
    TrackList fromFile{};
    TrackList_Init(&fromFile);
    FUZZ_CHECK(ReadLessonFile(file.path(), &fromFile, 0) == read);
    // A file that fails also names itself and the reason in the box's
    // detail text; the messages are the same otherwise.
    auto withoutDetail = [](std::vector<ShownMessage> shown) {
        for (ShownMessage& m : shown) m.detail.clear();
        return shown;
    };
    FUZZ_CHECK(withoutDetail(messages.shown) == withoutDetail(shownFromMemory));
    CheckSameSong(&fromMemory, &fromFile);
    TrackList_Clear(&fromFile);

    if (read && BuildMetreMap(&fromMemory)) {
        const uint32_t markers = ComputeMarkerMeasures(&fromMemory);
        for (uint32_t i = 0; i < std::min<uint32_t>(markers, kMaxSections); ++i) {
            uint32_t first = 0, next = 0;
            if (MarkerMeasureRange(&fromMemory, i, &first, &next)) FUZZ_CHECK(first <= next || i + 1 == markers);
        }
        for (Track* t = fromMemory.Head; t; t = t->Next) {
            int32_t measure = 0;
            uint32_t tick = 0;
            if (t->Type != MidiTrack || !LastMeasure(&fromMemory, t->Number, 1, &measure, &tick)) continue;
            uint32_t start = 0, length = 0;
            MeasurePos pos;
            Event inForce, ofMeasure;
            // A tick before the first time signature lies before its measure,
            // and one in the part-measure before a change inside a measure
            // in the measure the change starts: both are left out.
            if (TickToMeasure(&fromMemory, tick, &pos) && pos.offset >= 0 &&
                MeasureToTick(&fromMemory, pos.measure, &start, &length) && MetreAt(&fromMemory, tick, &inForce) &&
                FindMetreForMeasure(&fromMemory, pos.measure, &ofMeasure) && inForce.time == ofMeasure.time)
                FUZZ_CHECK(start <= tick && (length == 0 || tick - start < length));
        }
    }
    TrackList_Clear(&fromMemory);

    // The document's open reads the file again and finds the stages.
    messages.Clear();
    AppSettings settings("", "");
    CountingRandom random;
    CVexDoc doc(settings, random);
    if (doc.OnOpenDocument(file.path(), nullptr)) {
        LessonState& state = doc.State();
        const int32_t last = std::min(state.LastStage, state.FirstStage + kMaxStagesWalked - 1);
        for (int32_t stage = state.FirstStage; stage <= last; ++stage) {
            doc.Stages().SelectStage(stage);
            int32_t a = 0, b = 0;
            if (doc.Stages().StageTracks(stage, &a, &b)) WalkSections(doc.Song(), a, b);
        }
    }
    return 0;
}
