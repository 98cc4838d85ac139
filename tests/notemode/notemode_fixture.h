// The Note Mode window under test: a lesson opened in the real document on
// the virtual MIDI devices, the game view and the animation pane connected
// as the Note Mode frame connects them, a small frame with the nine status
// panes, manual window timers, a recording message service and a lesson
// flow that records the events the game raises. Played notes go through
// the virtual input, the sequencer's capture and the posted messages, as
// in the program.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "lesson/doc_fakes.h"
#include "notemode/bomb_view.h"
#include "notemode/chord_view.h"
#include "framework/pane_status_bar.h"
#include "framework/view_frame.h"
#include "framework/window_timers.h"
#include "platform/recording_message_service.h"
#include "gui_test_environment.h"

inline const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace nmtest {

class PaneFrame : public vexa::ViewFrame {
public:
    PaneFrame() {
        bar.SetPanes({{702, "Stage 00/00"}, {700, "Meas 000"}, {708, "Time: 00.00"}, {703, "Targets: 000"},
                      {704, "+: 000"}, {705, "-: 000"}, {706, "Shields: 000"}, {707, "Points 00000"},
                      {753, "00:00:00"}});
    }
    vexa::PaneStatusBar* FrameStatusBar() override { return &bar; }
    void SetFrameTitle(const std::string& t) override { title = t; }
    std::string FrameTitle() const override { return title; }
    bool IsFrameVisible() const override { return true; }
    vexa::PaneStatusBar bar;
    std::string title;
};

// Records the events; answers 22 as the lesson flow does (hint 18), when asked.
class RecordingFlow : public vexa::FlowHandler {
public:
    int FlowEvent(vexa::DocView*, int32_t event) override {
        events.push_back(event);
        if (event == 12 && doc && answerActivation) doc->NotifyViews(16);
        if (event == 22 && doc && answerShieldsExpired) doc->NotifyViews(18);
        return 1;
    }
    vexa::CVexDoc* doc = nullptr;
    bool answerShieldsExpired = false;
    bool answerActivation = false;
    std::vector<int32_t> events;
};

// One chord of a lesson track: its measure and notes (a whole measure long).
struct MeasureChord {
    int measure;
    std::vector<uint8_t> notes;
};

// Two target tracks in 4/4 at 480 ticks per quarter, one chord a measure.
inline smf::Bytes GameLesson(int measures, const std::vector<MeasureChord>& upper,
                             const std::vector<MeasureChord>& lower, int key = 0) {
    constexpr uint32_t kBar = 1920;
    smf::Track conductor;
    conductor.Tempo(0, 500000).Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {uint8_t(int8_t(key)), 0});
    conductor.Meta(uint32_t(measures) * kBar, 0x06, "End").EndOfTrack();
    smf::File file(1, 480);
    file.Add(conductor);
    const char* names[2] = {"{/NewStage}Right Hand", "Left Hand"};
    const std::vector<MeasureChord>* parts[2] = {&upper, &lower};
    for (int p = 0; p < 2; ++p) {
        smf::Track t;
        t.Meta(0, 0x03, names[p]);
        uint32_t at = 0;
        for (const MeasureChord& c : *parts[p]) {
            const uint32_t start = uint32_t(c.measure) * kBar;
            for (size_t i = 0; i < c.notes.size(); ++i) t.On(i == 0 ? start - at : 0, 0, c.notes[i]);
            for (size_t i = 0; i < c.notes.size(); ++i) t.Off(i == 0 ? kBar - 1 : 0, 0, c.notes[i]);
            at = start + kBar - 1;
        }
        t.EndOfTrack();
        file.Add(t);
    }
    return file.Build();
}

// Measures 0 to n-1 with the same chords in every measure.
inline std::vector<MeasureChord> Every(int measures, std::vector<uint8_t> notes) {
    std::vector<MeasureChord> v;
    for (int m = 0; m < measures; ++m) v.push_back({m, notes});
    return v;
}

inline uint32_t NoteOn(uint8_t key, uint8_t velocity = 64) { return 0x90u | (uint32_t(key) << 8) | (uint32_t(velocity) << 16); }
inline uint32_t NoteOff(uint8_t key) { return 0x80u | (uint32_t(key) << 8) | (64u << 16); }

class NoteModeTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        vexa::SetMessageService(&messages);
        flow.doc = doc.get();
        doc->SetFlowHandler(&flow);
    }
    void TearDown() override {
        chord.reset();
        bomb.reset();
        vexa::SetMessageService(nullptr);
        DocTest::TearDown();
        while (vexa::DeliverPosted()) {
        }
    }

    // Opens the lesson and makes the window: both views, connected, sized,
    // first updated and activated (event 12). Level index as NotePassLevel.
    void OpenWindow(const smf::Bytes& lesson, int32_t level = 0, int width = 800, int chordHeight = 260,
                    int bombHeight = 108) {
        path = WriteLesson(lesson);
        ASSERT_EQ(doc->OnOpenDocument(path.c_str(), &frame), 1);
        settings->NotePassLevel = level;
        bomb = std::make_unique<vexa::KBombVw>(doc.get());
        chord = std::make_unique<vexa::CChordVw>(doc.get(), viewRandom);
        chord->SetFrame(&paneFrame);
        chord->SetAnimationWindow(bomb->Handle());
        bomb->SetGameWindow(chord->Handle());
        bomb->resize(width, bombHeight);
        chord->resize(width, chordHeight);
        bomb->show();
        chord->show();
        chord->OnInitialUpdate();
        Deliver();
        chord->OnActivateView(true);
        Deliver();
    }

    void Deliver() {
        while (vexa::DeliverPosted()) {
        }
    }
    // One frame of time: both views' timers and what they posted.
    void Step(uint32_t ms = 40) {
        timers.Advance(ms);
        Deliver();
    }
    // Steps until the game is in the state (at most `limit` frames).
    bool StepUntil(int32_t state, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (game().State() == state) return true;
            Step();
        }
        return game().State() == state;
    }
    void Play(uint32_t message) {
        ASSERT_TRUE(vexa::mm::virt::FeedInput(0, message));
        Deliver();
    }
    void Press(const vexa::NotationChord& c) {
        for (int32_t i = 0; i < c.count; ++i) Play(NoteOn(c.notes[i].note));
    }
    void Release(const vexa::NotationChord& c) {
        for (int32_t i = 0; i < c.count; ++i) Play(NoteOff(c.notes[i].note));
    }
    // Plays the shown target and lets it go at once.
    void Answer() {
        const vexa::NotationChord up = game().Play(0).target, low = game().Play(1).target;
        Press(up);
        Press(low);
        Release(up);
        Release(low);
    }
    void Command(uint32_t id) {
        chord->OnCommand(id);
        Deliver();
    }
    const vexa::NoteGame& game() const { return chord->Game(); }
    std::string Pane(uint32_t id) { return paneFrame.bar.PaneText(id); }
    vexa::Colour ChordPixel(int x, int y) const { return vexa::FromQRgb(chord->Image().pixel(x, y)); }
    // Pixels of the colour in the columns x to x + w - 1 of the game view.
    int CountColour(int x, int w, vexa::Colour colour) const {
        const QImage& img = chord->Image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int i = x; i < x + w && i < img.width(); ++i)
                if (vexa::FromQRgb(img.pixel(i, y)) == colour) ++n;
        return n;
    }
    // The head colours of the glyphs.
    static constexpr vexa::Colour kBlack = vexa::Rgb(0, 0, 0);
    static constexpr vexa::Colour kGreen = vexa::Rgb(0, 160, 0);
    static constexpr vexa::Colour kRed = vexa::Rgb(224, 0, 0);
    int TargetPixels(vexa::Colour c) const { return CountColour(game().TargetX(), 9, c); }
    int WrongPixels(vexa::Colour c) const { return CountColour(game().WrongX(), 9, c); }
    int CorrectPixels(vexa::Colour c) const { return CountColour(game().CorrectX(), 9, c); }

    vexa::ScopedManualTimers timers;
    vexa::RecordingMessageService messages;
    RecordingFlow flow;
    PaneFrame paneFrame;
    ScriptedRandom viewRandom;
    std::unique_ptr<vexa::KBombVw> bomb;
    std::unique_ptr<vexa::CChordVw> chord;
};

}  // namespace nmtest
