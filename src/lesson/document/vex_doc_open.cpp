// Opening and closing a lesson, and the document's views.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "lesson/document/setting_text.h"
#include "lesson/document/vex_doc.h"
#include "platform/ini_profile.h"
#include "platform/message_service.h"
#include "platform/read_number.h"
#include "song/capture_queue.h"
#include "song/lesson_reader.h"
#include "song/song_maps.h"
#include "song/track_store.h"

namespace vexa {

namespace {

// The default is passed as text, so a stored value and a fallback go through the same number
// parse. The string is held in a local because the cursor points into it while ReadNumber runs.
int32_t ReadSetting(const std::string& file, const char* section, const char* key, const char* def) {
    const std::string text = SettingText(file, section, key, def);
    const char* cursor = text.c_str();
    return ReadNumber(cursor);
}

// The tracks 254 and 255 exist and are empty.
int MakeWrongNoteTracks(TrackList* song) {
    // Nonzero only if both tracks were made; when the first one fails the second is not tried, and
    // OpenSteps gives up.
    return NewTrack(song, TrackNo::WrongUpper, MidiTrack) && NewTrack(song, TrackNo::WrongLower, MidiTrack);
}

}  // namespace

// The stages work on this document's own song and state through pointers. Opening another lesson
// resets those two objects in place, so the pointers stay good and need no new wiring.
CVexDoc::CVexDoc(AppSettings& settings, RandomSource& random)
    : settings_(settings), random_(random), stages_(&song_, &state_, &random_, &host_) {
    TrackList_Init(&song_);
    stages_.SetUserSettingsFile(settings_.UserFile());
}

CVexDoc::~CVexDoc() { OnCloseDocument(); }

void CVexDoc::AddView(DocView* view) {
    // Null and a view already in the list are ignored, so a view added twice is still told once
    // per change.
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void CVexDoc::RemoveView(DocView* view) { std::erase(views_, view); }

void CVexDoc::NotifyViewsFrom(DocView* sender, int32_t hint) {
    // The mode is read once, before any view runs, so a view that changes it while being told does
    // not change who else is told. Views of the other kind are skipped.
    const int32_t mode = state_.Mode;
    if (mode != int32_t(ViewKind::NoteMode) && mode != int32_t(ViewKind::PhraseMode)) return;
    // A view may remove itself while it is told: walk a copy.
    const std::vector<DocView*> views = views_;
    for (DocView* v : views)
        if (int32_t(v->Kind()) == mode) v->OnUpdate(sender, hint, state_);
}

int CVexDoc::FlowEvent(DocView* sender, int32_t event) { return flow_ ? flow_->FlowEvent(sender, event) : 0; }

void CVexDoc::FreeRecording() {
    Track_Free(recorded_);
    Track_Free(held_);
    CaptureQueue_Free(queue_);
    // Nulled so that a second call frees nothing twice, and so that DrainCapture sees that there
    // is no recording and returns at once.
    recorded_ = held_ = nullptr;
    queue_ = nullptr;
}

void CVexDoc::FreeSong() {
    TrackList_Clear(&song_);
    TrackList_Init(&song_);
    song_.TicksPerQuarter = 0;
    song_.MusicTrackCount = 0;
    // Points at a track inside the song, so it must go when the tracks go.
    performance_ = nullptr;
}

void CVexDoc::OnCloseDocument() {
    // Set only once the song is registered with the sequencer. After a failed open it is still
    // false, and there is nothing to stop.
    if (open_) {
        // The library walks the song and fills the queue: stop it first.
        StopSequencer();
        open_ = false;
    }
    FreeRecording();
    FreeSong();
    path_.clear();
    frame_ = nullptr;
    firstUseDone_ = 0;
}

void CVexDoc::ReadLessonSettings() {
    const std::string& file = settings_.UserFile();
    state_.SectionMode = ReadSetting(file, "DocSettings", "DocSectionMode", "1");
    state_.SectionLength = ReadSetting(file, "DocSettings", "DocSectionLength", "16");
    state_.WrongNoteHeads = ReadSetting(file, "Score", "WrongNoteHeads", "0");
    state_.WrongNoteRolls = ReadSetting(file, "Score", "WrongNoteRolls", "1");
    state_.SoftenSyncopation = ReadSetting(file, "Score", "SoftenSyncopation", "1");
    // The spelling of this key must match the one OnScoreOptions writes, or the user's choice
    // would no longer be found.
    state_.MultiBeatRests = ReadSetting(file, "Score", "CompMultbeatRests", "1");
}

float CVexDoc::TempoAtTick(uint32_t tick) { return TempoBpmAt(&song_, tick); }

// Steps that can fail; the song is not yet known to the sequencer.
bool CVexDoc::OpenSteps(const char* path) {
    // Only a source of the seeded kind is reseeded; another kind given to the constructor keeps
    // its own sequence.
    if (auto* seeded = dynamic_cast<SeededRandom*>(&random_)) seeded->Seed(uint32_t(std::time(nullptr)));
    // The file is opened here only to find out whether it can be, so that the user gets a message.
    // ReadLessonFile is then given the path, not this handle.
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        ShowMessage(std::string("Cannot open the lesson file ") + path, "File: Error", MsgIcon::Error);
        return false;
    }
    std::fclose(f);
    if (!ReadLessonFile(path, &song_, 0)) return false;
    uint32_t ticksPerQuarter = 0, musicTracks = 0;
    CountTracks(&song_, &ticksPerQuarter, &musicTracks, 1);
    firstUseDone_ = 0;
    Track* key = FindTrack(&song_, TrackNo::KeySig);
    // A lesson without a key signature gets one event at tick 0, so the key track exists and is
    // not empty once this function has succeeded.
    if (!key || key->Count == 0) {
        if (!key) key = NewTrack(&song_, TrackNo::KeySig, KeySigTrack);
        if (!key || !InsertEvent(key, MakeEvent(0, 0))) return false;
    }
    // JudgeTry refuses to judge when either of these tracks is absent.
    if (!MakeWrongNoteTracks(&song_)) return false;
    MuteMusicTracks(&song_);
    return BuildMetreMap(&song_);
}

bool CVexDoc::OnOpenDocument(const char* path, DocFrame* mainFrame) {
    // The old lesson is closed before the new path is even looked at, so a failed open leaves an
    // empty document, not the previous lesson.
    OnCloseDocument();
    state_ = LessonState{};
    if (!path || !OpenSteps(path)) {
        // Drops whatever was read before the step that failed. The sequencer has not been given
        // this song yet, so it need not be stopped.
        FreeSong();
        return false;
    }
    path_ = path;
    // Has to come after the reset of the state above, which would wipe the values read here.
    ReadLessonSettings();
    ComputeMarkerMeasures(&song_);
    DetectChannels(&song_);
    DetectPrograms(&song_);
    frame_ = mainFrame;

    SeqRegisterTrackList(&song_);
    SeqSetTicksPerQ(float(song_.TicksPerQuarter));
    SeekAllTracks(&song_, 0);
    SavePlayPositions(&song_);
    SeqSetTime(0);
    // From here on OnCloseDocument must stop the sequencer before it frees the song.
    open_ = true;

    SetTempoFactor(100);
    ShowTempoFactor(100);
    SeqSetTempo(TempoAtTick(0));
    // SetTempoFactor has already shown a tempo, but that was before the lesson's own tempo was
    // set, so it is shown again.
    ShowFactoredTempoOnFrame();

    stages_.CountStages(1);
    if (frame_) frame_->SetStageRange(state_.CurrentStage, state_.FirstStage, state_.LastStage);
    stages_.SelectStage(state_.CurrentStage);
    // The grid index outlives the closing of a lesson, but the ticks it stands for depend on the
    // song's division. Setting it again recomputes the grid and both judging windows for the new
    // song.
    SetGridIndex(gridIndex_);
    if (frame_) frame_->ShowGridIndex(gridIndex_);
    NotifyViews(HintGridChanged);
    ShowNoteModeHintOnFrame(state_.NoteModeHintActive && state_.Stage.NmActivate);
    return true;
}

}  // namespace vexa
