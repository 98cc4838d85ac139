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

#include "framework/pane_status_bar.h"
#include "framework/view_frame.h"
#include "framework/window_timers.h"
#include "game_lesson.h"
#include "gui_test_environment.h"
#include "lesson/doc_fakes.h"
#include "lesson/document/lesson_flow.h"
#include "notemode/view/bomb_view.h"
#include "notemode/view/chord_view.h"
#include "platform/recording_message_service.h"

inline const bool kWidgetApplication = vexa::test::UseEnvironment<vexa::test::WidgetEnvironment>();

namespace nmtest {

class PaneFrame : public vexa::ViewFrame {
public:
    PaneFrame() {
        using namespace vexa;
        bar.SetPanes({{kPaneStage, "Stage 00/00"},
                      {kPaneMeasure, "Meas 000"},
                      {kPaneTime, "Time: 00.00"},
                      {kPaneTargets, "Targets: 000"},
                      {kPaneHits, "+: 000"},
                      {kPaneMisses, "-: 000"},
                      {kPaneShields, "Shields: 000"},
                      {kPanePoints, "Points 00000"},
                      {kPaneSessionTime, "00:00:00"}});
    }
    vexa::PaneStatusBar* FrameStatusBar() override { return &bar; }
    void SetFrameTitle(const std::string& t) override { title = t; }
    std::string FrameTitle() const override { return title; }
    bool IsFrameVisible() const override { return true; }
    vexa::PaneStatusBar bar;
    std::string title;
};

// Records the events; answers NoteFailed as the lesson flow does (a new
// section), and NoteActive by starting Note Mode, when asked.
class RecordingFlow : public vexa::FlowHandler {
public:
    int FlowEvent(vexa::DocView*, int32_t event) override {
        events.push_back(event);
        if (event == vexa::FlowEv::NoteActive && doc && answerActivation) doc->NotifyViews(vexa::HintNoteModeStart);
        if (event == vexa::FlowEv::NoteFailed && doc && answerShieldsExpired) doc->NotifyViews(vexa::HintNoteModeStage);
        return 1;
    }
    vexa::CVexDoc* doc = nullptr;
    bool answerShieldsExpired = false;
    bool answerActivation = false;
    std::vector<int32_t> events;
};

class NoteModeTest : public vexa::DocTest {
protected:
    void SetUp() override {
        vexa::DocTest::SetUp();
        vexa::SetMessageService(&messages);
        flow.doc = doc.get();
        doc->SetFlowHandler(&flow);
    }
    void TearDown() override {
        chord.reset();
        bomb.reset();
        vexa::SetMessageService(nullptr);
        vexa::DocTest::TearDown();
        while (vexa::DeliverPosted()) {
        }
    }

    // Opens the lesson and makes the window: both views, connected, sized,
    // first updated and activated (event 12). Level index as NotePassLevel.
    void OpenWindow(const smf::Bytes& lesson, int32_t level = 0, int width = 800, int chordHeight = 260,
                    int bombHeight = 108) {
        path = WriteLesson(lesson);
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame));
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
    vexa::ScriptedRandom viewRandom;
    std::unique_ptr<vexa::KBombVw> bomb;
    std::unique_ptr<vexa::CChordVw> chord;
};

}  // namespace nmtest
