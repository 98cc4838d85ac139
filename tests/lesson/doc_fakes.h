// The lesson document under test: fakes for its views, main window and
// Score Options dialog that record what they were told, lessons written as
// small Standard MIDI Files, and the sequencer library on virtual devices
// with manual timers, so that nothing plays unless a test steps it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../sequencer/seq_settings_file.h"
#include "lesson/document/vex_doc.h"
#include "platform/mm_timer.h"
#include "ritmo32/mm_midi.h"
#include "song/smf_builder.h"
#include "song/track_store.h"

namespace vexa {

class FakeFrame : public vexa::DocFrame {
public:
    void ShowFactoredTempo(float bpm) override { calls.push_back("tempo " + Fixed(bpm)); }
    void ShowGridIndex(int32_t index) override { calls.push_back("grid " + std::to_string(index)); }
    void ShowTempoPercent(int32_t p) override { calls.push_back("percent " + std::to_string(p)); }
    void SetStageRange(int32_t current, int32_t first, int32_t last) override {
        calls.push_back("stages " + std::to_string(current) + " " + std::to_string(first) + " " + std::to_string(last));
    }
    void ShowStage(int32_t stage) override { calls.push_back("stage " + std::to_string(stage)); }
    void SetNoteModeHint(int show) override { calls.push_back("hint " + std::to_string(show)); }
    void SendCommand(uint32_t command) override { calls.push_back("command " + std::to_string(command)); }

    // Rounds to one decimal so that a tempo can be compared as text: 120 gives "tempo 120.0", and
    // small float differences do not show.
    static std::string Fixed(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", double(v));
        return text;
    }
    std::vector<std::string> calls;
};

class FakeView : public vexa::DocView {
public:
    explicit FakeView(vexa::ViewKind kind) : kind_(kind) {}
    vexa::ViewKind Kind() const override { return kind_; }
    // hints and senders grow together, so the same index in both belongs to one update; lastFlags
    // keeps just the latest state.
    void OnUpdate(vexa::DocView* sender, int32_t hint, const LessonState& state) override {
        hints.push_back(hint);
        senders.push_back(sender);
        lastFlags = state.DisplayFlags;
    }
    void SetNotationGrid(int32_t grid) override { grids.push_back(grid); }
    void Pause() override { ++pauses; }

    std::vector<int32_t> hints;
    std::vector<vexa::DocView*> senders;
    std::vector<int32_t> grids;
    uint16_t lastFlags = 0;
    int pauses = 0;

private:
    vexa::ViewKind kind_;
};

class FakeScoreDialog : public vexa::ScoreOptionsDialog {
public:
    bool Run(vexa::ScoreOptions* options) override {
        // Recorded before the answer overwrites it, so shown holds what the document offered. With
        // confirm false the options go back untouched, as after Cancel.
        shown.push_back(*options);
        if (confirm) *options = answer;
        return confirm;
    }
    bool confirm = true;
    vexa::ScoreOptions answer;
    std::vector<vexa::ScoreOptions> shown;
};

class FakeFlow : public vexa::FlowHandler {
public:
    int FlowEvent(vexa::DocView*, int32_t event) override {
        events.push_back(event);
        return 1;
    }
    std::vector<int32_t> events;
};

// A lesson: a conductor track 0 with the optional tempo, metre, key and
// markers, then one music track per name, each with a note in every
// measure (a whole measure long, one octave lower per track).
struct LessonRecipe {
    uint16_t division = 480;
    uint32_t tempo = 500000;  // 0: no tempo event
    // The exponent is the power of two of the lower number, as a MIDI file stores it: 4 and 2 mean
    // 4/4, 6 and 3 mean 6/8.
    uint8_t numerator = 4, exponent = 2;
    bool metre = true;
    int key = 0;  // sharps; kNoKey: no key event
    static constexpr int kNoKey = 99;
    std::vector<std::string> names = {"RH", "LH"};
    int measures = 4;
    std::vector<std::pair<int, std::string>> markers;  // measure, text
};

inline smf::Bytes BuildLesson(const LessonRecipe& s) {
    // A whole note is four quarters, so 4/4 at 480 gives 4 * 480 * 4 / 4 = 1920 ticks and 6/8
    // gives 6 * 480 * 4 / 8 = 1440.
    const uint32_t measure = uint32_t(s.numerator) * s.division * 4 / (1u << s.exponent);
    smf::Track conductor;
    if (s.tempo) conductor.Tempo(0, s.tempo);
    if (s.metre) conductor.Meta(0, 0x58, {s.numerator, s.exponent, 24, 8});
    // Flats are negative and stored as a signed byte, so -3 becomes 0xFD. The second byte 0 means
    // major.
    if (s.key != LessonRecipe::kNoKey) conductor.Meta(0, 0x59, {uint8_t(int8_t(s.key)), 0});
    uint32_t at = 0;
    for (const auto& [m, text] : s.markers) {
        // The file holds times as differences from the previous event. Markers must therefore be
        // listed in ascending measure order; a step back would wrap the unsigned subtraction.
        conductor.Meta(uint32_t(m) * measure - at, 0x06, text);
        at = uint32_t(m) * measure;
    }
    conductor.EndOfTrack();
    smf::File file(1, s.division);
    file.Add(conductor);
    // The first track plays 72, the second 60, the third 48. Seven names reach key 0; an eighth
    // would wrap to 244, outside the MIDI range.
    uint8_t key = 72;
    for (const std::string& name : s.names) {
        smf::Track t;
        t.Meta(0, 0x03, name);
        // The next note starts with difference 0 right at the previous note's end, so the notes
        // fill the track without a gap.
        for (int m = 0; m < s.measures; ++m) t.On(0, 0, key).Off(measure, 0, key);
        t.EndOfTrack();
        file.Add(t);
        key = uint8_t(key - 12);
    }
    return file.Build();
}

class DocTest : public ::testing::Test {
protected:
    SeqSettingsFile seqSettings_;  // first, so the library is pointed at it before anything opens
    void SetUp() override {
        vexa::mm::SelectMidiBackend(vexa::mm::MidiBackend::Virtual);
        vexa::mm::SetManualTimers(true);
        vexa::mm::virt::SetDevices({"Virtual In"}, {"Out A", "Out B"});
        // The library's device choice, as a previous run would have saved it.
        seqSettings_.Write({"Virtual In"}, {"Out A", "Out B"});
        SeqModState(0xFF, 0);
        ASSERT_EQ(SeqInitMidi(0), 1u);
        SeqInit();
        SeqSetTempoFactor(100);
        SeqSetTime(0);
        // The process id keeps test programs running side by side apart, the counter keeps the
        // tests of one process apart.
        static std::atomic<int> serial{0};
        dir_ = std::filesystem::temp_directory_path() /
               ("vexa_doc_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(dir_);
        settings = std::make_unique<vexa::AppSettings>((dir_ / "vexa.INI").string(), (dir_ / "user.inu").string());
        // Set before the document is built from these settings, so that thru is off from its
        // start; the settings' own default is on.
        settings->Midi.ThruOn = 0;
        doc = std::make_unique<vexa::CVexDoc>(*settings, random);
    }
    void TearDown() override {
        // The document goes first, while the sequencer, the settings and the frame still exist.
        // The frame is declared after doc, so leaving this to the member destructors would destroy
        // the frame before the document.
        doc.reset();
        SeqModState(0xFF, 0);
        SeqStopPlay();
        SeqCloseMidi();
        vexa::mm::SetManualTimers(false);
        // With an error code remove_all does not throw for a failed removal, so leftovers do not
        // fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string WriteLesson(const smf::Bytes& bytes, const char* name = "lesson.vex") {
        // The stream below is a temporary that closes at the end of its statement, so the file is
        // complete when the path is returned.
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    bool Open(const LessonRecipe& recipe = {}) {
        path = WriteLesson(BuildLesson(recipe));
        return doc->OnOpenDocument(path.c_str(), &frame);
    }
    Track* track(int32_t n) { return FindTrack(doc->Song(), n); }
    // Gives -1 where the song has no such track, so that a missing track fails a comparison
    // instead of crashing the test.
    int PlayState(int32_t n) {
        Track* t = track(n);
        return t ? t->PlayState.load() : -1;
    }
    std::string UserFile() const { return settings->UserFile(); }

    std::filesystem::path dir_;
    std::string path;
    ScriptedRandom random;
    std::unique_ptr<vexa::AppSettings> settings;
    std::unique_ptr<vexa::CVexDoc> doc;
    FakeFrame frame;
};

}  // namespace vexa
