// The MIDI input handler fed any stream of messages during a Phrase Mode
// try: the sequencer library on the virtual devices with manual timers,
// through-routing to a channel the input picks, the recording into the
// capture queue, the document draining it into notes, the end of the try
// and its judgement. Each input is a list of 4-byte steps: three bytes of
// a message (any bytes, as a device may send them) and how many timer
// periods pass before it. Raw byte runs also go through the input's
// classification, which must agree with the packed form.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../sequencer/seq_settings_file.h"
#include "fuzz_random.h"
#include "fuzz_support.h"
#include "lesson/app_settings.h"
#include "lesson/document/vex_doc.h"
#include "midi/midi_message.h"
#include "platform/mm_timer.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "song/capture_queue.h"
#include "song/smf_builder.h"

namespace vexa::fuzz {
namespace {

// Two measures of 4/4 for two hands.
smf::Bytes Lesson() {
    smf::Track conductor;
    conductor.Tempo(0, 500000).Meta(0, 0x58, {4, 2, 24, 8}).EndOfTrack();
    smf::Track upper, lower;
    upper.Meta(0, 0x03, "RH");
    lower.Meta(0, 0x03, "LH");
    for (uint8_t k = 0; k < 8; ++k) upper.On(0, 0, uint8_t(72 + k)).Off(480, 0, uint8_t(72 + k));
    lower.On(0, 0, 48).Off(1920, 0, 48).On(0, 0, 43).Off(1920, 0, 43);
    upper.EndOfTrack();
    lower.EndOfTrack();
    smf::File file(1, 480);
    file.Add(conductor).Add(upper).Add(lower);
    return file.Build();
}

struct World {
    SeqSettingsFile seqSettings;  // first: the library reads its device choice from it
    std::string dir;
    std::unique_ptr<AppSettings> settings;
    CountingRandom random;
    std::unique_ptr<CVexDoc> doc;

    World() {
        Quiet();
        mm::SelectMidiBackend(mm::MidiBackend::Virtual);
        mm::SetManualTimers(true);
        mm::virt::SetDevices({"Virtual In"}, {"Out A", "Out B"});
        seqSettings.Write({"Virtual In"}, {"Out A", "Out B"});
        SeqModState(0xFF, 0);
        FUZZ_CHECK(SeqInitMidi(0) == 1u);
        SeqInit();
        SeqSetTempoFactor(100);
        const SeqMetronome quiet{};
        SeqSetMetronome(&quiet);
        dir = std::filesystem::path(seqSettings.path()).parent_path().string();
        settings = std::make_unique<AppSettings>(dir + "/vexa.INI", dir + "/user.inu");
        doc = std::make_unique<CVexDoc>(*settings, random);
        const std::string lesson = dir + "/lesson.vex";
        const smf::Bytes bytes = Lesson();
        std::ofstream(lesson, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        FUZZ_CHECK(doc->OnOpenDocument(lesson.c_str(), nullptr));
    }
};

World& TheWorld() {
    // Kept to the end, as the library's threads may still use it; only its
    // folder goes when the run ends.
    static World* world = [] {
        auto* w = new World;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(TheWorld().dir, ec);
        });
        return w;
    }();
    return *world;
}

// The classification of raw bytes agrees with that of the packed message.
void CheckClassification(const uint8_t* bytes, size_t n) {
    const mm::InputEvent raw = mm::ClassifyInput(bytes, n);
    if (raw.kind != mm::InputKind::Data) return;
    FUZZ_CHECK(n >= 1 && n <= 3 && int(n) == mm::ShortMessageLength(bytes[0]));
    const mm::InputEvent packed = mm::ClassifyPacked(raw.packed);
    FUZZ_CHECK(packed.kind == mm::InputKind::Data && packed.packed == raw.packed);
}

}  // namespace
}  // namespace vexa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexa;
    using namespace vexa::fuzz;
    World& w = TheWorld();
    Quiet();
    CVexDoc& doc = *w.doc;
    if (size < 1) return 0;
    // The first byte chooses the through-routing: on or off, and its channel.
    SeqSetMidiThru(data[0] & 0x80 ? 1 : 0, 1, data[0] % 17);
    doc.PositionAtMeasure(doc.State().SectionFirstMeasure);
    if (!doc.RecordToggle()) return 0;
    uint32_t fed = 0;
    for (size_t i = 1; i + 4 <= size; i += 4) {
        CheckClassification(data + i, 1 + data[i + 3] % 3);
        mm::StepManualTimers(data[i + 3] >> 5);
        const uint32_t message = uint32_t(data[i]) | uint32_t(data[i + 1]) << 8 | uint32_t(data[i + 2]) << 16;
        if (mm::virt::FeedInput(0, message)) ++fed;
        if (data[i + 3] & 0x10) FUZZ_CHECK(doc.DrainCapture(0, 0) == 1);
    }
    if (SeqGetState() & kSeqRecording) doc.RecordToggle();
    // Every recorded note began with a message that was played.
    if (Track* played = doc.PerformanceTrack()) FUZZ_CHECK(played->Count <= fed);
    doc.PositionAtMeasure(doc.State().SectionFirstMeasure);
    long targets = 0, correct = 0;
    const LessonState& state = doc.State();
    if (doc.EvaluateTry(state.TargetTrackA, state.TargetTrackB, &targets, &correct))
        FUZZ_CHECK(correct >= 0 && correct <= targets);
    doc.ClearResults(state.TargetTrackA, state.TargetTrackB);
    SeqStopPlay();
    SeqSetTime(0);
    // The virtual outputs keep what they were sent for tests to look at.
    mm::virt::ClearSent(0);
    mm::virt::ClearSent(1);
    return 0;
}
