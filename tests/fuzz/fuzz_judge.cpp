// Judging a performance file against a lesson, as `vexa-lesson judge` and a
// Phrase Mode try do: the lesson opened by the document, the notes of the
// performance's first track with notes rescaled into it, the section judged
// and the results reported. The input is the lesson, then the separator
// line, then the performance; without a separator the lesson is its own
// performance.
#include <algorithm>
#include <string_view>

#include "fuzz_random.h"
#include "fuzz_support_song.h"
#include "lesson/app_settings.h"
#include "lesson/document/vex_doc.h"
#include "lesson/judge_try.h"
#include "tools/tool_performance.h"
#include "tools/tool_try.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexa;
    using namespace vexa::fuzz;
    Quiet();
    constexpr std::string_view kSeparator = "\n--performance--\n";
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t at = all.find(kSeparator);
    const size_t lessonSize = at == std::string_view::npos ? size : at;
    const size_t perfStart = at == std::string_view::npos ? 0 : at + kSeparator.size();
    MemoryFile lesson(data, lessonSize);
    MemoryFile performance(data + perfStart, size - perfStart);

    AppSettings settings("", "");
    CountingRandom random;
    CVexDoc doc(settings, random);
    if (!doc.OnOpenDocument(lesson.path(), nullptr)) return 0;
    // The stage and grid come from the input's length, so that each input
    // always takes the same way.
    tool::TryChoice choice;
    choice.stage = int32_t(1 + size % 3);
    choice.grid = 4 << (size / 3 % 4);
    tool::SelectTry(doc, choice);
    if (!tool::LoadPerformance(performance.path(), doc.Song())) return 0;
    LessonState& state = doc.State();
    doc.PositionAtMeasure(state.SectionFirstMeasure);
    long targets = 0, correct = 0;
    if (doc.EvaluateTry(state.TargetTrackA, state.TargetTrackB, &targets, &correct)) {
        FUZZ_CHECK(targets >= 0 && correct >= 0 && correct <= targets);
        const int percent = PercentCorrect(correct, targets);
        FUZZ_CHECK(percent >= 0 && percent <= 100);
        tool::Json out;
        tool::AddTryResults(&out, doc, correct, targets);
    }
    doc.ClearResults(state.TargetTrackA, state.TargetTrackB);
    return 0;
}
