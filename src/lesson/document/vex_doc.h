// The lesson document: owns the lesson's song and its scratch tracks,
// registers the song with the sequencer, holds the lesson settings and the
// lesson state, decides which tracks sound, runs listening and recording of
// a section, turns captured input into the performance track and tells its
// views what changed. One per open lesson, shared by the lesson's views;
// every operation runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lesson/app_settings.h"
#include "lesson/doc_interfaces.h"
#include "lesson/lesson_state.h"
#include "lesson/random_source.h"
#include "lesson/stages.h"
#include "notation/score_items.h"
#include "notation/source/notation_source.h"
#include "ritmo32/ritmo32.h"
#include "ritmo32/song.h"

namespace vexa {

// The smallest capture queue; a try gets one that holds all it can receive
// (CaptureCapacity).
constexpr uint32_t kCaptureQueueSize = 24000;
constexpr uint32_t kRecordedNotesCapacity = 512;
constexpr uint32_t kHeldNotesCapacity = 64;

// The four texts the reader keeps for a lesson (null when absent).
struct LessonTextSet {
    const char* Title;
    const char* SubTitle;
    const char* Copyright;
    const char* Text;
};

struct MeasureAt {
    int32_t measure = 0;
    uint32_t length = 0;
    int32_t start = 0;
};

class CVexDoc : public NotationSource {
public:
    // Neither is owned; both outlive the document.
    CVexDoc(AppSettings& settings, RandomSource& random);
    ~CVexDoc() override;
    CVexDoc(const CVexDoc&) = delete;
    CVexDoc& operator=(const CVexDoc&) = delete;

    // Opening and closing (vex_doc_open.cpp). A failed open has shown its
    // message and leaves the document empty.
    bool OnOpenDocument(const char* path, DocFrame* mainFrame);
    void OnCloseDocument();
    const std::string& PathName() const { return path_; }
    bool IsOpen() const { return open_; }

    // Views and the other parties.
    void AddView(DocView* view);
    void RemoveView(DocView* view);
    const std::vector<DocView*>& Views() const { return views_; }
    void SetScoreOptionsDialog(ScoreOptionsDialog* dialog) { scoreDialog_ = dialog; }
    void SetFlowHandler(FlowHandler* flow) { flow_ = flow; }
    DocFrame* MainFrame() const { return frame_; }
    AppSettings& Settings() { return settings_; }

    // Hints go to the views of the current mode, the sender included.
    void NotifyViews(int32_t hint) { NotifyViewsFrom(nullptr, hint); }
    void NotifyViewsFrom(DocView* sender, int32_t hint);
    int FlowEvent(DocView* sender, int32_t event);
    int FirstUseDone() const { return firstUseDone_; }
    void SetFirstUseDone() { firstUseDone_ = 1; }

    LessonState& State() { return state_; }
    const LessonState& State() const { return state_; }
    LessonStages& Stages() { return stages_; }
    TrackList* Song() override { return &song_; }

    // Grid and tempo (vex_doc_settings.cpp).
    bool SetGridIndex(int32_t index);
    int32_t GridIndex() const { return gridIndex_; }
    int32_t GridResolution() const { return gridResolution_; }
    int32_t DurationResolution() const { return durationResolution_; }
    int32_t StartWindow() const { return startWindow_; }
    int32_t DurationWindow() const { return durationWindow_; }
    SnapSettings Snap() const override;
    int32_t SetTempoFactor(int32_t percent);
    void ShowTempoFactor(int32_t percent);
    // The stage's stored grid and tempo factor, from its progress record.
    void LoadStageSettings(int32_t stage);
    int UpdateListening(int flag);
    void RaiseHighestPassed(int32_t stage);
    void OnScoreOptions();
    bool NoteModeHintShown() const;
    void ClearNoteModeHint();

    // Routing and positions (vex_doc_routing.cpp).
    void ApplyRouting();
    void PositionAtMeasure(int32_t measure);
    bool MetreAtMeasure(int32_t measure, int32_t* numerator, int32_t* denominator) override;
    bool MeasureAtTick(uint32_t tick, MeasureAt* out);
    bool KeyAtMeasure(int32_t measure, int32_t* key, int32_t* mode) override;
    LessonTextSet LessonTexts() const;

    // The sequencer (vex_doc_sequencer.cpp).
    uint32_t SequencerState() const;
    uint32_t SequencerTime() const;
    void RegisterMetronomeWindow(WindowHandle window, uint32_t enable);
    bool ListenToggle();
    bool RecordToggle();
    void StopSequencer();
    int PauseNoteViews();
    uint32_t PlayStartTick() const { return playStartTick_; }
    uint32_t RecordStartTick() const { return recordStartTick_; }

    // Capture (vex_doc_capture.cpp).
    int DrainCapture(int flush, uint32_t flushTick);
    SeqCaptureQueue* CaptureQueue() { return queue_; }
    // Input messages of the last recording dropped because its queue was
    // full: such a try was not heard whole.
    uint32_t LostInput() const;
    Track* RecordedNotes() { return recorded_; }
    Track* HeldNotes() { return held_; }
    Track* PerformanceTrack() { return performance_; }

    // Results (vex_doc_results.cpp).
    bool EvaluateTry(int32_t trackA, int32_t trackB, long* targetCount, long* correctCount);
    bool ClearResults(int32_t trackA, int32_t trackB);
    uint16_t ResultsFlags(int notify);
    int NextTargetChords(NotationChord* chordA, NotationChord* chordB, uint32_t* startA, uint32_t* startB, int* endA,
                         int* endB);
    // The last judged try as the Phrase Mode view reported it.
    void SetResults(int32_t correct, int32_t targets, int32_t percent);
    int32_t CorrectNotes() const { return correct_; }
    int32_t TargetNotes() const { return targets_; }
    int32_t PercentCorrect() const { return percent_; }

private:
    // What selecting a stage and computing a section call back.
    class Host : public StageHost {
    public:
        explicit Host(CVexDoc& doc) : doc_(doc) {}
        void ApplyRouting() override { doc_.ApplyRouting(); }
        void LoadStageProgress() override { doc_.LoadStageSettings(doc_.state_.CurrentStage); }
        void ResultsFlags(int notify) override { doc_.ResultsFlags(notify); }
        void ShowNoteModeHint(int show) override { doc_.ShowNoteModeHintOnFrame(show); }
        void RecomputeListening() override { doc_.UpdateListening(1); }
        void NotifyViews(int32_t hint) override { doc_.NotifyViews(hint); }
        void ShowStageOnFrame(int32_t stage) override {
            if (doc_.frame_) doc_.frame_->ShowStage(stage);
        }

    private:
        CVexDoc& doc_;
    };

    void ShowNoteModeHintOnFrame(int show);

    void FreeSong();
    void FreeRecording();
    bool OpenSteps(const char* path);
    void ReadLessonSettings();
    float TempoAtTick(uint32_t tick);
    void ShowFactoredTempoOnFrame();
    void HoldTargetsMute();
    void HoldPerformanceMute();
    void ReleaseHeldMutes();
    bool StartRecording();
    bool StopRecording();
    double TrySeconds();

    AppSettings& settings_;
    RandomSource& random_;
    std::string path_;
    bool open_ = false;
    int firstUseDone_ = 0;
    DocFrame* frame_ = nullptr;
    TrackList song_{};
    LessonState state_;
    Host host_{*this};
    LessonStages stages_;
    std::vector<DocView*> views_;
    ScoreOptionsDialog* scoreDialog_ = nullptr;
    FlowHandler* flow_ = nullptr;

    int32_t correct_ = 0, targets_ = 0, percent_ = 0;
    uint32_t playStartTick_ = 0;
    uint32_t recordStartTick_ = 0;
    int32_t gridResolution_ = 30;
    int32_t gridIndex_ = 2;
    int32_t durationResolution_ = 30;
    int32_t startWindow_ = 0;
    int32_t durationWindow_ = 0;
    int roundUp_ = 1;
    int roundDown_ = 1;

    Track* recorded_ = nullptr;     // 261, outside the song's list
    Track* held_ = nullptr;         // 262, outside the song's list
    Track* performance_ = nullptr;  // 256 after the last recording
    SeqCaptureQueue* queue_ = nullptr;
};

}  // namespace vexa
