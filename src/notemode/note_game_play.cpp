// The targets of the game (the candidate table read from the section, the
// placing of a target) and the answers played on the keyboard.
#include <cstdlib>

#include "lesson/document/vex_doc.h"
#include "notation/draw_codes.h"
#include "notemode/anim_messages.h"
#include "notemode/note_game.h"
#include "platform/message_service.h"

namespace vexa {

// Picks the staff that shows a wrong note: 0 is treble, 1 is bass. If one target is empty the note
// goes to the other staff, and if both are empty to 0. The first and last entries of a chord are
// taken as its lowest and highest note, so the notes must be in ascending order. Overlapping
// ranges give treble; otherwise the nearer average wins and a tie goes to treble. With averages 72
// and 48, note 58 is 14 and 10 away, so it goes to bass.
int32_t WrongNoteStaff(uint8_t note, const NotationChord& treble, const NotationChord& bass) {
    if (bass.count == 0) return 0;
    if (treble.count == 0) return 1;
    const int32_t bassHigh = bass.notes[bass.count - 1].note, bassLow = bass.notes[0].note;
    const int32_t trebleHigh = treble.notes[treble.count - 1].note, trebleLow = treble.notes[0].note;
    if (bassHigh >= trebleLow && trebleHigh >= bassLow) return 0;
    // The averages are taken on copies, so the caller's targets stay untouched.
    NotationChord t = treble, b = bass;
    const int32_t toTreble = std::abs(int32_t(note) - t.AverageNote());
    const int32_t toBass = std::abs(int32_t(note) - b.AverageNote());
    return toBass < toTreble ? 1 : 0;
}

// Maps a random number to a shape with weights 1, 3 and 2 out of six: remainder 0 gives shape 0, 1
// to 3 give shape 1, 4 and 5 give shape 2. PlaceTarget gives shape 0 no stem.
int32_t NoteShapeOf(uint32_t r) {
    const uint32_t k = r % 6;
    return k == 0 ? 0 : k <= 3 ? 1 : 2;
}

// Fills the whole table from the document's reading position and returns the sum of what the reads
// found. Without a document the slots are just emptied and the result is 0, which makes
// PlaceTarget pause the game.
int32_t NoteGame::RefillCandidates(bool* restarted) {
    int32_t found = 0;
    *restarted = false;
    for (Candidate& c : candidates_) {
        c.upper.ClearNotes();
        c.lower.ClearNotes();
        c.startUpper = c.startLower = 0;
        if (!doc_) continue;
        int endA = 0, endB = 0;
        int n = doc_->NextTargetChords(&c.upper, &c.lower, &c.startUpper, &c.startLower, &endA, &endB);
        if (n == 0) {
            // The section is read through: start it again.
            doc_->PositionAtMeasure(doc_->State().SectionFirstMeasure);
            // One retry per slot: in a section without targets the slot stays empty and the loop
            // still ends.
            n = doc_->NextTargetChords(&c.upper, &c.lower, &c.startUpper, &c.startLower, &endA, &endB);
            *restarted = true;
        }
        c.upper.AverageNote();
        c.lower.AverageNote();
        found += n;
    }
    return found;
}

// Moves the target one step to the right and draws it, with a fresh chord if newChord is set,
// otherwise with the chord already there. False means that no notes were found and the game has
// been paused.
bool NoteGame::PlaceTarget(bool newChord) {
    if (newChord) {
        if (cursor_ == 0) {
            bool restarted = false;
            if (RefillCandidates(&restarted) == 0) {
                Pause();
                ShowMessage("No notes found", "Error");
                return false;
            }
            if (restarted) ++sectionWraps_;
        }
        // The pick is random with repeats; cursor_ merely counts the picks so that the table is
        // refilled after kCandidates of them. A chord can come up twice in one round and another
        // not at all.
        const Candidate& c = candidates_[random_.Next() % uint32_t(kCandidates)];
        staff_[0].target.CopyNotes(c.upper);
        staff_[1].target.CopyNotes(c.lower);
        cursor_ = (cursor_ + 1) % kCandidates;
        // The measure of the chord that is there (a bass-only candidate has
        // no upper start).
        const uint32_t start = c.upper.count > 0 ? c.startUpper : c.startLower;
        MeasureAt at;
        if (doc_ && doc_->MeasureAtTick(start, &at) && at.measure != measure_) {
            measure_ = at.measure;
            RefreshKey(true);
        }
    }
    RefreshKey(true);
    targetX_ += kTargetStep;
    // Past the right limit the target goes back to the start. The played notes follow it, wrong
    // ones to its left and correct ones to its right.
    if (targetX_ > staffRight_ - 192) targetX_ = startX_;
    wrongX_ = targetX_ - kPlayedOffset;
    correctX_ = targetX_ + kPlayedOffset;
    for (int32_t i = 0; i < 2; ++i) {
        StaffPlay& s = staff_[i];
        // A staff without notes is neither drawn nor counted, so a chord on both staves adds 2 to
        // targets_.
        if (s.target.count == 0) continue;
        s.shape = NoteShapeOf(random_.Next());
        if (s.shape != 0) {
            s.target.AverageNote();
            s.target.stem = host_.StemFor(i, s.target);
        } else {
            s.target.stem = 0;
        }
        s.correct.ClearNotes();
        s.wrong.ClearNotes();
        // Played notes take the target's stem so that they look like it.
        s.correct.stem = s.wrong.stem = s.target.stem;
        host_.DrawChord(i, s.target, s.shape, targetX_, kCodeBlack);
        s.targetFlag = kRedrawNone;
        ++targets_;
        s.complete = 0;
    }
    hitScored_ = 0;
    allReleased_ = 1;
    return true;
}

// ---- input ----

void NoteGame::NoteOn(uint8_t note) {
    // A note found in both targets is entered as correct on both staves; one found in neither is a
    // miss.
    allReleased_ = 0;
    bool inTarget = false;
    for (StaffPlay& s : staff_) {
        if (!s.target.HasNote(note)) continue;
        inTarget = true;
        s.correct.AddNote(NoteEntry{note});
        s.correctFlag = kRedrawDraw;
    }
    if (inTarget) return;
    StaffPlay& s = staff_[WrongNoteStaff(note, staff_[0].target, staff_[1].target)];
    s.wrong.AddNote(NoteEntry{note});  // a full chord takes no more
    s.wrongFlag = kRedrawDraw;
    ++misses_;
    // A miss costs two shields but stops at zero: 3 becomes 1, and 2 or 1 becomes 0.
    if (shields_ > 0) shields_ = shields_ > 2 ? shields_ - 2 : 0;
}

void NoteGame::NoteOff(uint8_t note) {
    for (StaffPlay& s : staff_) {
        if (s.correct.RemoveNote(note)) s.correctFlag = kRedrawDraw;
        if (s.wrong.RemoveNote(note)) s.wrongFlag = kRedrawDraw;
    }
}

// Takes a packed MIDI message: status in the low byte, then note, then velocity. 0x00403C90 is a
// note-on of note 60 with velocity 64; the mask 0xF0 drops the channel.
void NoteGame::OnMidiInput(uint32_t m) {
    // Messages still queued when the game paused belong to no target.
    if (state_ == kGamePaused || state_ == kGameIdle) return;
    uint32_t status = m & 0xF0;
    const uint8_t note = uint8_t((m >> 8) & 0x7F);
    const uint32_t velocity = (m >> 16) & 0xFF;
    // By MIDI convention a note-on with velocity 0 is a release.
    if (status == 0x90 && velocity == 0) status = 0x80;
    // Until the launch has placed a target there is nothing to answer: a
    // note played then (a keyboard already playing when Space started the
    // game) is neither right nor wrong, and its release changes nothing.
    if (state_ == kGameLaunch) {
        if (status == 0x80) NoteOff(note);
        return;
    }
    if (status == 0x90) NoteOn(note);
    else if (status == 0x80) NoteOff(note);
    else return;
    for (StaffPlay& s : staff_) {
        // An empty staff matches an empty target, which lets a chord on one staff be completed.
        if (s.correct.SamePitches(s.target)) {
            s.complete = 1;
            s.targetFlag = kRedrawDraw;
            s.correctFlag = kRedrawErase;
        } else {
            if (s.complete) s.targetFlag = kRedrawDraw;
            s.complete = 0;
        }
    }
    // Two empty targets are no answer (they are complete only vacuously).
    const bool anyTarget = staff_[0].target.count + staff_[1].target.count > 0;
    // A wrong note still held on either staff blocks the answer until it is released.
    if (anyTarget && staff_[0].complete && staff_[1].complete && staff_[0].wrong.count == 0 &&
        staff_[1].wrong.count == 0) {
        // The same target can be completed again by releasing and replaying a note; the flag keeps
        // it from scoring twice.
        if (!hitScored_) {
            hitScored_ = 1;
            ScoreHit();
        }
        staff_[0].targetFlag = staff_[1].targetFlag = kRedrawDraw;
        host_.PostAnimation(AnimHit, 0);
        if (host_.SetGameTimer(kFrameMs)) {
            state_ = kGameAnswered;
        } else {
            ShowMessage("Couldn't create Windows timer (Frame Timer).", "Error in ChordView OnMidiInput");
        }
    }
    bool empty = true;
    for (const StaffPlay& s : staff_) empty = empty && s.correct.count == 0 && s.wrong.count == 0;
    if (empty) allReleased_ = 1;
    // Comes last because it works from the redraw flags set above.
    RedrawChords();
    host_.GameChanged();
}

// Ring buffer of the latest responses: after index 14 the next one overwrites index 0.
void NoteGame::RecordResponse(int32_t t) {
    history_[historyIndex_] = t;
    historyIndex_ = (historyIndex_ + 1) % kHistorySize;
    lastResponse_ = t;
}

// The response time is the number of frames already used: a fall of 250 with 180 left gives 70. It
// is raised to at least 1, as HitPoints requires. The notes of both staves count, so 3 and 1 add 4
// hits.
void NoteGame::ScoreHit() {
    const int32_t n = staff_[0].target.count + staff_[1].target.count;
    hits_ += n;
    int32_t t = fallTime_ - countdown_;
    if (t < 1) t = 1;
    RecordResponse(t);
    points_ += HitPoints(n, t, level_.fallLimit);
}

}  // namespace vexa
