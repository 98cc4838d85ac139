// Long sessions without a window: an hour of Note Mode on the game's own
// timer, and two hundred Phrase Mode tries through the document on the
// manual timers. Nothing may pile up: the heap in use at the end is what it
// was after the first minutes (the sanitizer build also checks for leaks
// when the program ends).
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "game_lesson.h"
#include "lesson/doc_fakes.h"
#include "lesson/document/lesson_flow.h"
#include "lesson/judge_try.h"
#include "notemode/note_game.h"
#include "platform/message_service.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator statistics (sanitizer/allocator_interface.h,
// which not every compiler installs).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace nmtest {
namespace {

using namespace vexa;

// Bytes the program holds on the heap now.
int64_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return int64_t(__sanitizer_get_current_allocated_bytes());
#else
    return int64_t(mallinfo2().uordblks);
#endif
}

// Room for what a session may still settle into after its first minutes
// (a buffer grown to its largest size once), far below what a leak of a
// few bytes a target or a try would add up to.
constexpr int64_t kSlackBytes = 16 * 1024;

// Counts what a session shows without keeping it.
class CountingMessages : public MessageService {
public:
    MsgResult Show(std::string_view, std::string_view, MsgIcon, MsgButtons) override {
        ++shown;
        return MsgResult::Ok;
    }
    long shown = 0;
};

// The view's part: the timer period the game asks for, the rest ignored.
class TimedHost : public NoteGameHost {
public:
    bool SetGameTimer(uint32_t periodMs) override {
        period = periodMs;
        return true;
    }
    void KillGameTimer() override { period = 0; }
    void PostAnimation(uint32_t, int32_t) override {}
    void CaptureOn() override {}
    void CaptureOff() override {}
    bool DrawChord(int32_t, NotationChord& chord, int32_t, int32_t, int32_t) override { return chord.count > 0; }
    void RepairStaffLines(int32_t, const NotationChord&) override {}
    int32_t StemFor(int32_t, NotationChord&) override { return 1; }
    void ShowKey(int32_t) override {}
    void InvalidateAll() override {}
    void SetCaption(const std::string&) override {}
    void ActivityStart() override {}
    void ActivityStop() override {}
    void GameChanged() override {}
    uint32_t period = 0;
};

// Ends of games as the flow hears them, without keeping them.
class CountingFlow : public FlowHandler {
public:
    int FlowEvent(DocView*, int32_t event) override {
        passed += event == FlowEv::NotePassed;
        failed += event == FlowEv::NoteFailed;
        ended = ended || event == FlowEv::NotePassed || event == FlowEv::NoteFailed;
        return 1;
    }
    long passed = 0, failed = 0;
    bool ended = false;
};

class LongGame : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        SetMessageService(&messages);
    }
    void TearDown() override {
        SetMessageService(nullptr);
        DocTest::TearDown();
    }
    CountingMessages messages;
};

// Four chords a measure over eight measures, two hands.
smf::Bytes EightMeasures() {
    std::vector<MeasureChord> upper, lower;
    for (int m = 0; m < 8; ++m) {
        upper.push_back({m, {uint8_t(72 + m % 5), uint8_t(76 + m % 3)}});
        lower.push_back({m, {uint8_t(48 - m % 4)}});
    }
    return GameLesson(8, upper, lower);
}

TEST_F(LongGame, AnHourOfNoteModeHoldsItsMemory) {
    path = WriteLesson(EightMeasures());
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), nullptr));  // the fake frame keeps every call
    CountingFlow flow;
    doc->SetFlowHandler(&flow);
    ScriptedRandom random;
    TimedHost host;
    NoteGame game(doc.get(), nullptr, random, host);
    game.SetStaffExtent(24, 768);
    game.InitialKey();
    game.LevelSetup();

    constexpr int64_t kHourMs = 3600 * 1000, kEarlyMs = 5 * 60 * 1000;
    int64_t now = 0, early = -1;
    long answered = 0, landed = 0, wrong = 0, pauses = 0, falling = 0;
    for (long step = 0; now < kHourMs; ++step) {
        ASSERT_LT(step, 10000000) << "the game stands still in state " << game.State();
        if (early < 0 && now >= kEarlyMs) early = HeapInUse();
        if (flow.ended) {  // won or lost: Home, then Space for the next game
            flow.ended = false;
            game.Restart();
        }
        switch (game.State()) {
        case kGameIdle:    // Space starts a game
        case kGamePaused:  // or resumes it (a game is set up paused)
            game.StartStop();
            continue;
        case kGameFalling: {
            // A few frames to read the chord, then one of the answers a
            // player gives: right, wrong first, too late, or a pause.
            if (++falling % 4) break;
            const long turn = falling / 4;
            // Every tenth game the player only plays wrong notes, which
            // cost shields until none are left.
            const bool giveUp = (flow.passed + flow.failed) % 10 == 9;
            if (giveUp) {
                game.OnMidiInput(NoteOn(30));
                game.OnMidiInput(NoteOff(30));
                ++wrong;
            }
            if (giveUp || turn % 11 == 0) {
                game.OnLanded();
                ++landed;
                break;
            }
            if (turn % 13 == 0) {
                game.StartStop();
                game.StartStop();
                ++pauses;
            }
            if (turn % 5 == 0) {
                game.OnMidiInput(NoteOn(30));
                game.OnMidiInput(NoteOff(30));
                ++wrong;
            }
            const NotationChord up = game.Play(0).target, low = game.Play(1).target;
            for (const NotationChord* c : {&up, &low})
                for (int32_t i = 0; i < c->count; ++i) game.OnMidiInput(NoteOn(c->notes[i].note));
            for (const NotationChord* c : {&up, &low})
                for (int32_t i = 0; i < c->count; ++i) game.OnMidiInput(NoteOff(c->notes[i].note));
            ++answered;
            continue;  // the answer takes no time of its own
        }
        default: break;
        }
        ASSERT_NE(host.period, 0u) << "the game stopped its timer in state " << game.State();
        game.OnTick();
        now += host.period;
    }
    doc->SetFlowHandler(nullptr);
    const int64_t late = HeapInUse();
    std::printf(
        "an hour of Note Mode: %ld answered, %ld wrong first, %ld landed, %ld pauses, %ld passed, %ld lost; "
        "heap %lld bytes after 5 minutes, %lld after the hour\n",
        answered, wrong, landed, pauses, flow.passed, flow.failed, (long long)early, (long long)late);
    EXPECT_GT(answered, 1000);
    EXPECT_GT(flow.passed, 10) << "games won and started again";
    EXPECT_GT(flow.failed, 10) << "games lost and started again";
    EXPECT_LE(late - early, kSlackBytes);
}

TEST_F(LongGame, TwoHundredPhraseTriesHoldTheirMemory) {
    // Two measures at 300 beats a minute, so that a try is quick to step.
    LessonRecipe recipe;
    recipe.measures = 2;
    recipe.tempo = 200000;
    path = WriteLesson(BuildLesson(recipe));
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), nullptr));  // the fake frame keeps every call
    LessonFlow flow(*doc);
    doc->SetFlowHandler(&flow);
    SeqSetMetronome(&settings->Metronome);
    doc->SetFirstUseDone();
    doc->State().FlowState = Flow::Phrase;

    auto stepTo = [](uint32_t tick) {
        for (int i = 0; i < 100000 && SeqGetTime() < tick; ++i) vexa::mm::StepManualTimers();
    };
    int64_t early = -1;
    long passed = 0;
    std::vector<std::pair<uint32_t, uint32_t>> played;  // tick, message
    played.reserve(64);
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (attempt == 20) early = HeapInUse();
        LessonState& s = doc->State();
        // The virtual outputs log what they were sent (the clicks): a
        // keyboard's synthesizer keeps nothing.
        vexa::mm::virt::ClearSent(0);
        vexa::mm::virt::ClearSent(1);
        doc->PositionAtMeasure(s.SectionFirstMeasure);
        ASSERT_TRUE(doc->RecordToggle()) << "try " << attempt;
        stepTo(SeqGetTime() + 1);  // the count-in
        // Every other try plays the targets on time, the others a semitone
        // higher.
        played.clear();
        for (int32_t n : {s.TargetTrackA, s.TargetTrackB}) {
            Track* t = track(n);
            for (uint32_t i = 0; t && i < t->Count; ++i) {
                const Event& e = t->Events[i];
                if ((EventStatus(e) & 0xF0) != 0x90 || EventData2(e) == 0) continue;
                const uint8_t key = attempt % 2 ? uint8_t(EventData1(e) + 1) : EventData1(e);
                played.push_back({EventTime(e), MakeMessage(0x90, key, 64)});
                played.push_back({EventTime(e) + e.duration - 20, MakeMessage(0x80, key, 0)});
            }
        }
        std::stable_sort(played.begin(), played.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [tick, message] : played) {
            stepTo(tick);
            vexa::mm::virt::FeedInput(0, message);
            ASSERT_EQ(doc->DrainCapture(0, 0), 1);
        }
        ASSERT_EQ(doc->DrainCapture(0, 0), 1);
        stepTo(s.SectionEndTick);
        ASSERT_TRUE(doc->RecordToggle());
        doc->PositionAtMeasure(s.SectionFirstMeasure);
        long targets = 0, correct = 0;
        doc->EvaluateTry(s.TargetTrackA, s.TargetTrackB, &targets, &correct);
        const int32_t percent = PercentCorrect(correct, targets);
        doc->SetResults(int32_t(correct), int32_t(targets), percent);
        const bool pass = targets > 0 && uint32_t(percent) >= settings->PassPercentage;
        passed += pass;
        doc->FlowEvent(nullptr, pass ? FlowEv::TryPassed : FlowEv::TryFailed);
        // Into the next try as the Phrase Mode command leads there.
        doc->FlowEvent(nullptr, FlowEv::PhraseCommand);
    }
    doc->SetFlowHandler(nullptr);
    const int64_t late = HeapInUse();
    std::printf(
        "200 Phrase Mode tries: %ld judged passed, %ld verdicts; heap %lld bytes after 20 tries, %lld after "
        "200\n",
        passed, messages.shown, (long long)early, (long long)late);
    EXPECT_EQ(passed, 100);
    EXPECT_EQ(messages.shown, 200);
    EXPECT_LE(late - early, kSlackBytes);
}

}  // namespace
}  // namespace nmtest
