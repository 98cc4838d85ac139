/*
 * Checks how the bytes of a Standard MIDI File become the tracks, events, texts and message boxes
 * of a TrackList. A case builds its bytes, passes them through the fixture to ReadLessonBytes (or
 * writes a file for ReadLessonFile), then compares the tracks found by number and the boxes caught
 * by the recorder. One song and one recorder last for a whole test and readings add to both, so
 * loops over cases clear what the previous case left. Allocation failures are injected by count
 * and must be switched off again with -1. The last part feeds damaged files both to the reader and
 * to a second, plain parser and requires the same music tracks from both.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/recording_message_service.h"
#include "smf_builder.h"
#include "song/lesson_reader.h"
#include "song/track_store.h"

using vexa::MsgButtons;
using vexa::MsgIcon;
using vexa::ShownMessage;

namespace vexa {

namespace {

// The box expected for an error. Its detail text keeps the default, which is why the test that
// reads from files clears the recorded details before comparing.
ShownMessage Err(std::string text) { return {std::move(text), "File: Error", MsgIcon::Error, MsgButtons::Ok}; }
// Warnings carry the Information icon. They do not fail a reading by themselves: it can show
// several and still return true.
ShownMessage Warn(std::string text) { return {std::move(text), "File: Warning", MsgIcon::Information, MsgButtons::Ok}; }
// Closes a failed reading of bytes. When there is a more specific reason, that box comes first and
// this one second, so expected lists depend on the order.
const ShownMessage kReadError = Err("Error reading file");

// Copies the events out of the track. A null track gives an empty list, so a missing track and an
// empty one look alike here; a test that cares must check the pointer as well.
std::vector<Event> EventsOf(const Track* t) {
    if (!t) return {};
    return std::vector<Event>(t->Events, t->Events + t->Count);
}

// One stored event reduced to what the pairing tests compare. The second data byte is left out, so
// a wrong velocity would go unnoticed in these comparisons.
struct Note {
    uint32_t tick;
    uint8_t status, key;
    uint16_t duration;
    bool operator==(const Note&) const = default;
};
// Lets GoogleTest print a readable value on failure. The bytes are cast to int because a uint8_t
// would be written as a character, and std::dec is set again so that the numbers after the status
// are not in hexadecimal.
std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << "{" << n.tick << ", 0x" << std::hex << int(n.status) << std::dec << ", " << int(n.key) << ", "
              << n.duration << "}";
}
// Converts whatever the track holds, not just notes: a controller 0xB0 64 127 at tick 5 appears as
// {5, 0xB0, 64, 0}.
std::vector<Note> NotesOf(const Track* t) {
    std::vector<Note> notes;
    for (const Event& e : EventsOf(t)) notes.push_back({EventTime(e), EventStatus(e), EventData1(e), e.duration});
    return notes;
}

// Holds the song that a test reads into and the recorder of its message boxes. The helpers return
// the reader's own result, so a test can expect success or failure.
class LessonReader : public ::testing::Test {
protected:
    void SetUp() override { TrackList_Init(&song); }
    void TearDown() override {
        // Failure injection is switched off before the song is cleared, so a test that stops early
        // cannot pass it on to the next one.
        vexa::FailAllocationAfter(-1);
        TrackList_Clear(&song);
    }
    // `first` is the number given to the first track chunk; later chunks count up from it. The
    // song is not cleared here, so a second call adds to what the first one left.
    bool Read(const smf::Bytes& bytes, int32_t first = 0) {
        return ReadLessonBytes(bytes.data(), bytes.size(), &song, first);
    }
    // Wraps one track as a format 0 file with 96 ticks per quarter. No End of Track event is
    // added, so cases that leave it out also show that a chunk may simply end.
    bool ReadTrack(const smf::Track& t) { return Read(smf::File(0, 96).Add(t).Build()); }
    Track* T(int32_t n) { return FindTrack(&song, n); }

    TrackList song{};
    // Keeps the boxes in the order shown, which lets a test compare the whole sequence. Clear it
    // between two readings whose messages are compared separately.
    vexa::ScopedMessageRecorder rec;
};

// ---- Main paths ------------------------------------------------------------

TEST_F(LessonReader, Format0ReadsNotesAndChannelMessagesIntoTrack0) {
    // Deltas add up: key 60 starts at tick 0 and ends at 0+10+5+5 = 20, key 64 starts at 10 and
    // ends at 40. That gives the lengths 20 and 30 checked below.
    smf::Track t;
    t.Channel(0, 0xC1, 5)  // program change: one data byte
        .Channel(0, 0xB1, 7, 100)
        .On(0, 1, 60, 90)
        .On(10, 1, 64)
        .Channel(5, 0xE1, 0, 64)
        .Off(5, 1, 60)
        .Channel(0, 0xD1, 33)  // channel pressure: one data byte
        .Off(20, 1, 64)
        .EndOfTrack();
    ASSERT_TRUE(Read(smf::File(0, 120).Add(t).Build()));
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_EQ(song.TicksPerQuarter, 120u);

    Track* music = T(0);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->Type, MidiTrack);
    std::vector<Event> ev = EventsOf(music);
    // Eight channel messages leave six events, because the two note-offs turn into lengths. Key 64
    // ends last but stands before the pitch bend at tick 15, since a note is placed by its start
    // and not by its end.
    ASSERT_EQ(ev.size(), 6u);
    EXPECT_EQ(ev[0].message, MakeMessage(0xC1, 5));
    EXPECT_EQ(ev[1].message, MakeMessage(0xB1, 7, 100));
    // The note is stored at its start with the length up to its note-off.
    EXPECT_EQ(EventTime(ev[2]), 0u);
    EXPECT_EQ(ev[2].message, MakeMessage(0x91, 60, 90));
    EXPECT_EQ(ev[2].duration, 20);
    EXPECT_EQ(ev[3].message, MakeMessage(0x91, 64, 64));
    EXPECT_EQ(EventTime(ev[3]), 10u);
    EXPECT_EQ(ev[3].duration, 30);
    EXPECT_EQ(ev[4].message, MakeMessage(0xE1, 0, 64));
    EXPECT_EQ(EventTime(ev[4]), 15u);
    EXPECT_EQ(ev[5].message, MakeMessage(0xD1, 33));
    EXPECT_EQ(EventTime(ev[5]), 20u);

    // The special tracks exist, empty, with their types.
    const std::pair<int32_t, int32_t> special[] = {{TrackNo::KeySig, KeySigTrack},
                                                   {TrackNo::Metre, MetreTrack},
                                                   {TrackNo::Marker, MarkerTrack},
                                                   {TrackNo::Tempo, TempoTrack}};
    for (auto [number, type] : special) {
        ASSERT_NE(T(number), nullptr) << number;
        EXPECT_EQ(T(number)->Type, type);
        EXPECT_EQ(T(number)->Count, 0u);
    }
    // One music track plus the four special tracks.
    EXPECT_EQ(song.TrackCount, 5);
}

// Reading starts at number 1, so the three chunks become tracks 1 to 3 and number 0 stays free.
// The last chunk holds nothing but End of Track and still gets a track of its own.
TEST_F(LessonReader, Format1ChunksBecomeTracksFromTheFirstNumber) {
    smf::Track a, b, c;
    a.Meta(0, 0x03, "Piano").Meta(0, 0x04, "Grand").On(0, 0, 60).Off(48, 0, 60);
    b.Meta(0, 0x03, "Left hand").On(0, 1, 48).Off(96, 1, 48);
    c.EndOfTrack();
    ASSERT_TRUE(Read(smf::File(1, 96).Add(a).Add(b).Add(c).Build(), 1));
    EXPECT_EQ(T(0), nullptr);
    ASSERT_NE(T(1), nullptr);
    ASSERT_NE(T(3), nullptr);
    EXPECT_STREQ(T(1)->TrackName, "Piano");
    EXPECT_STREQ(T(1)->InstrName, "Grand");
    EXPECT_STREQ(T(2)->TrackName, "Left hand");
    EXPECT_EQ(NotesOf(T(2)), (std::vector<Note>{{0, 0x91, 48, 96}}));
    EXPECT_EQ(T(3)->Count, 0u);
    EXPECT_EQ(song.Title, nullptr);  // names go to the title only in track 0
}

// The two chunks stay separate tracks, numbered 0 and 1, and their notes are not strung together
// in one.
TEST_F(LessonReader, Format2IsReadLikeFormat1) {
    smf::Track a, b;
    a.On(0, 0, 60).Off(10, 0, 60);
    b.On(0, 0, 62).Off(10, 0, 62);
    ASSERT_TRUE(Read(smf::File(2, 96).Add(a).Add(b).Build()));
    EXPECT_EQ(T(0)->Count, 1u);
    EXPECT_EQ(T(1)->Count, 1u);
}

TEST_F(LessonReader, MetaEventsFillTheSpecialTracksAndTheChannel) {
    smf::Track t;
    t.Tempo(0, 500000)
        .Meta(0, 0x58, {3, 2, 24, 8})
        .Meta(0, 0x59, {0xFD, 1})  // three flats, minor
        .Meta(0, 0x06, "{S1}Intro")
        .Meta(0, 0x20, {9})
        .Tempo(384, 0x0A1B2C)
        .Meta(0, 0x06, "Part two")
        .Meta(0, 0x05, "lyric")  // dropped, like every other type
        .Meta(0, 0x7F, {1, 2, 3});
    ASSERT_TRUE(ReadTrack(t));
    EXPECT_TRUE(rec.shown.empty());

    // A tempo event's message is the plain number of microseconds per quarter. 0x0A1B2C has three
    // different bytes, so a mistake in the byte order would show.
    std::vector<Event> tempo = EventsOf(T(TrackNo::Tempo));
    ASSERT_EQ(tempo.size(), 2u);
    EXPECT_EQ(tempo[0].message, 500000u);
    EXPECT_EQ(EventTime(tempo[1]), 384u);
    EXPECT_EQ(tempo[1].message, 0x0A1B2Cu);

    std::vector<Event> metre = EventsOf(T(TrackNo::Metre));
    ASSERT_EQ(metre.size(), 1u);
    EXPECT_EQ(metre[0].message, MakeMessage(3, 2, 24, 8));

    std::vector<Event> key = EventsOf(T(TrackNo::KeySig));
    ASSERT_EQ(key.size(), 1u);
    // The number of sharps sits in the event's status byte and has to be read as signed: 0xFD is
    // -3, three flats. The minor flag follows in the first data byte.
    EXPECT_EQ(int8_t(EventStatus(key[0])), -3);
    EXPECT_EQ(EventData1(key[0]), 1);

    Track* markers = T(TrackNo::Marker);
    ASSERT_EQ(markers->Count, 2u);
    EXPECT_STREQ(MarkerText(markers, markers->Events[0]), "{S1}Intro");
    EXPECT_EQ(EventTime(markers->Events[1]), 384u);
    EXPECT_STREQ(MarkerText(markers, markers->Events[1]), "Part two");

    // The file counts channels from 0 and the track from 1, so prefix 9 is kept as 10. That leaves
    // 0 for a track without a usable prefix, as the test of too short events checks.
    EXPECT_EQ(T(0)->Channel.load(), 10);
    EXPECT_EQ(T(0)->Count, 0u);
}

TEST_F(LessonReader, ChannelPrefixAbove15BecomesChannel16) {
    smf::Track t;
    // The value is limited and not masked: 200 becomes 15 and is kept as 16, whereas its low four
    // bits would have given 8 and so channel 9.
    t.Meta(0, 0x20, {200});
    ASSERT_TRUE(ReadTrack(t));
    EXPECT_EQ(T(0)->Channel.load(), 16);
}

TEST_F(LessonReader, ValueMetaEventsTooShortToHoldTheirValueAreDropped) {
    smf::Track t;
    // Each event is one byte short of its value: tempo has 2 of 3, metre 3 of 4, key 1 of 2, and
    // the channel prefix 0 of 1. The reading must go on past them and succeed.
    t.Meta(0, 0x51, {7, 0xA1}).Meta(0, 0x58, {4, 2, 24}).Meta(0, 0x59, {2}).Meta(0, 0x20, smf::Bytes{});
    ASSERT_TRUE(ReadTrack(t));
    EXPECT_EQ(T(TrackNo::Tempo)->Count, 0u);
    EXPECT_EQ(T(TrackNo::Metre)->Count, 0u);
    EXPECT_EQ(T(TrackNo::KeySig)->Count, 0u);
    EXPECT_EQ(T(0)->Channel.load(), 0);
}

// Reading twice into the same song finds the special tracks of the first reading and adds to them,
// which leaves two tempo events at tick 0 instead of one.
TEST_F(LessonReader, ExistingSpecialTracksKeepTheirEvents) {
    smf::Track t;
    t.Tempo(0, 600000);
    ASSERT_TRUE(ReadTrack(t));
    ASSERT_TRUE(ReadTrack(t));
    EXPECT_EQ(T(TrackNo::Tempo)->Count, 2u);
}

// ---- Texts -------------------------------------------------------------------

TEST_F(LessonReader, TextEventsAreJoinedWithALineFeedBecomingCrLf) {
    // The text with the NUL is given its length, 5, because a string built from the bare literal
    // would already end after "ab". The reader then has to drop "cd" itself and go on with the
    // next event.
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        const char* joined;
    } cases[] = {
        {"single", {"Hello"}, "Hello"},
        {"line feed becomes CR LF", {"Line one\n", "Line two"}, "Line one\r\nLine two"},
        {"no separator otherwise", {"ab", "cd", "ef"}, "abcdef"},
        {"one-character text keeps its line feed", {"\n", "x"}, "\nx"},
        {"text ends at a NUL", {std::string("ab\0cd", 5), "ef"}, "abef"},
    };
    for (const Case& c : cases) {
        // Without this the texts would be joined to the song.Text of the case before.
        TrackList_Clear(&song);
        smf::Track t;
        for (const std::string& s : c.texts) t.Meta(0, 0x01, s);
        ASSERT_TRUE(ReadTrack(t)) << c.name;
        EXPECT_STREQ(song.Text, c.joined) << c.name;
    }
    EXPECT_TRUE(rec.shown.empty());
}

TEST_F(LessonReader, TrackNamesInTrack0AreTitleAndSubTitle) {
    smf::Track t0, t1;
    // Track 0 has room for two names, title and subtitle. The third is dropped without a box: the
    // messages expected below all come from the second chunk.
    t0.Meta(0, 0x03, "Lesson 1").Meta(0, 0x03, "Scales").Meta(0, 0x03, "dropped");
    t1.Meta(0, 0x03, "Right").Meta(0, 0x03, "Second").Meta(0, 0x04, "Piano").Meta(0, 0x04, "Organ");
    t1.Meta(0, 0x02, "(c) one").Meta(0, 0x02, "(c) two");
    ASSERT_TRUE(Read(smf::File(1, 96).Add(t0).Add(t1).Build()));
    EXPECT_STREQ(song.Title, "Lesson 1");
    EXPECT_STREQ(song.SubTitle, "Scales");
    EXPECT_EQ(T(0)->TrackName, nullptr);
    EXPECT_STREQ(T(1)->TrackName, "Right");
    EXPECT_STREQ(T(1)->InstrName, "Piano");
    EXPECT_STREQ(song.Copyright, "(c) one");
    EXPECT_EQ(rec.shown,
              (std::vector<ShownMessage>{Warn("TrackName already allocated"), Warn("InstrName already allocated"),
                                         Warn("Additional Copyright string ignored")}));
}

TEST_F(LessonReader, LongMetaEventsKeep126BytesOfNamesAndDropTheRest) {
    const std::string marker(200, 'm');
    const std::string name(130, 'n');
    smf::Track t;
    // Names and markers are cut to 126 bytes without a message. The 200-byte text and the 128-byte
    // event of type 7F are left out whole, with a warning that gives the type in hexadecimal and
    // the size in decimal.
    t.Meta(0, 0x06, marker)
        .Meta(0, 0x03, name)
        .Meta(0, 0x01, std::string(200, 't'))
        .Meta(0, 0x7F, smf::Bytes(128, 0x11))
        .On(4, 0, 60)  // still read in step after the dropped events
        .Off(4, 0, 60);
    ASSERT_TRUE(ReadTrack(t));
    Track* markers = T(TrackNo::Marker);
    ASSERT_EQ(markers->Count, 1u);
    EXPECT_EQ(std::string(MarkerText(markers, markers->Events[0])), marker.substr(0, 126));
    EXPECT_EQ(std::string(song.Title), name.substr(0, 126));
    EXPECT_EQ(song.Text, nullptr);
    EXPECT_EQ(NotesOf(T(0)), (std::vector<Note>{{4, 0x90, 60, 4}}));
    EXPECT_EQ(rec.shown, (std::vector<ShownMessage>{Warn("MIDI File Meta event 1\ntoo big: 200 bytes"),
                                                    Warn("MIDI File Meta event 7F\ntoo big: 128 bytes")}));
}

// ---- Notes -------------------------------------------------------------------

TEST_F(LessonReader, NoteOffsPairWithTheOldestWaitingNoteOn) {
    // In the first case the note-ons at 0 and 10 meet note-offs at 20 and 30, so both lengths are
    // 20. In the second, the velocity-0 event at tick 12 ends the note from tick 0, and the one
    // from tick 5 is left waiting and dropped. The third has two note-offs without a partner but
    // one warning. A length of 70000 is kept as 70000 - 65536 = 4464.
    struct Case {
        const char* name;
        smf::Track track;
        std::vector<Note> notes;
        std::vector<ShownMessage> messages;
    };
    // clang-format off
    Case cases[] = {
        {"overlapping notes of one key: first on, first off",
         smf::Track().On(0, 0, 60).On(10, 0, 60).Off(10, 0, 60).Off(10, 0, 60),
         {{0, 0x90, 60, 20}, {10, 0x90, 60, 20}}, {}},
        {"velocity 0 is a note-off",
         smf::Track().On(0, 2, 60).On(5, 2, 60).On(7, 2, 60, 0),
         {{0, 0x92, 60, 12}}, {}},
        {"other channel or key does not pair",
         smf::Track().On(0, 0, 60).Off(5, 1, 60).Off(0, 0, 61).Off(5, 0, 60),
         {{0, 0x90, 60, 10}},
         {Warn("Unpaired NoteOff in Event Stream")}},
        {"a note still waiting at the chunk end is dropped",
         smf::Track().On(0, 0, 60).On(0, 0, 64).Off(8, 0, 64), {{0, 0x90, 64, 8}}, {}},
        {"duration keeps 16 bits", smf::Track().On(0, 0, 60).Off(70000, 0, 60), {{0, 0x90, 60, 4464}}, {}},
        {"notes sort by start among later events",
         smf::Track().On(0, 0, 60).Channel(5, 0xB0, 64, 127).Off(5, 0, 60),
         {{0, 0x90, 60, 10}, {5, 0xB0, 64, 0}}, {}},
    };
    // clang-format on
    for (Case& c : cases) {
        TrackList_Clear(&song);
        // Each case lists its messages in full, so boxes of the case before must not remain.
        rec.Clear();
        ASSERT_TRUE(ReadTrack(c.track)) << c.name;
        EXPECT_EQ(NotesOf(T(0)), c.notes) << c.name;
        EXPECT_EQ(rec.shown, c.messages) << c.name;
    }
}

TEST_F(LessonReader, ManyWaitingNotesPairLikeTheFewDo) {
    // Dozens of held notes of mixed keys and channels, note-offs for keys
    // that have several waiting, and stretches where few are held: the
    // result must be the plain first-on first-off pairing.
    struct Pending {
        // A note-on not yet ended in the test's own model. The vector keeps them in the order
        // sent, so the first match found is the oldest.
        uint32_t tick;
        uint8_t channel, key;
    };
    std::vector<Pending> pending;
    std::vector<Note> expected;
    int unpaired = 0;
    smf::Track track;
    // The fixed seed makes the sequence the same in each run. `last` is the tick of the previous
    // event, needed because the track is written with delta times while the model works with
    // absolute ticks.
    uint32_t seed = 12345, tick = 0, last = 0;
    auto next = [&seed] {
        seed = seed * 1103515245 + 12345;
        // The upper half is used because the low bits of such a generator repeat after short
        // cycles, which would show in the small remainders taken below.
        return seed >> 16;
    };
    for (int i = 0; i < 3000; ++i) {
        tick += next() % 4;
        uint8_t channel = uint8_t(next() % 3), key = uint8_t(60 + next() % 12);
        // Swing between many and few held notes.
        bool on = (i / 400) % 2 == 0 ? next() % 5 != 0 : next() % 5 == 0;
        // For 400 events about four in five are note-ons and the notes pile up; for the next 400
        // about one in five is, which drains them again. The reader thus passes between few and
        // many waiting notes several times.
        if (on) {
            track.On(tick - last, channel, key);
            pending.push_back({tick, channel, key});
        } else {
            track.Off(tick - last, channel, key);
            auto it = std::find_if(pending.begin(), pending.end(),
                                   [&](const Pending& p) { return p.channel == channel && p.key == key; });
            if (it == pending.end()) {
                ++unpaired;
            } else {
                // The model works out the length from absolute ticks, with the same cut to 16 bits
                // that the reader makes.
                Note n{it->tick, uint8_t(0x90 | channel), key, uint16_t(tick - it->tick)};
                // Finds the first note that starts later, so a finished note goes behind those
                // with the same start. The comparison below is by position and needs this same
                // order for equal ticks.
                auto at = std::find_if(expected.begin(), expected.end(),
                                       [&](const Note& e) { return e.tick > n.tick; });
                expected.insert(at, n);
                pending.erase(it);
            }
        }
        last = tick;
    }
    ASSERT_GT(pending.size(), 32u);  // the chunk ends with many still held
    ASSERT_TRUE(ReadTrack(track));
    EXPECT_EQ(NotesOf(T(0)), expected);
    ASSERT_GT(unpaired, 1);
    // Shown once for the reading, however many there were.
    EXPECT_EQ(rec.shown, std::vector<ShownMessage>{Warn("Unpaired NoteOff in Event Stream")});
}

// A file that ends every note twice (a velocity-0 note-on and a note-off),
// with repeated names as well: each distinct warning is shown once, in the
// order first met, and a new reading shows them again.
TEST_F(LessonReader, EachDistinctWarningIsShownOncePerReading) {
    smf::Track a, b;
    a.Meta(0, 0x03, "Song");
    b.Meta(0, 0x03, "Piano").Meta(0, 0x03, "Piano again");
    // The velocity-0 note-on already ends the note, so the note-off after it finds nothing
    // waiting. Twelve keys give twelve such note-offs but a single warning.
    for (uint8_t key = 60; key < 72; ++key) b.On(0, 0, key).On(10, 0, key, 0).Off(0, 0, key);
    b.Meta(0, 0x03, "Piano once more").Meta(0, 0x04, "A").Meta(0, 0x04, "B").Meta(0, 0x04, "C");
    const smf::Bytes file = smf::File(1, 96).Add(a.EndOfTrack()).Add(b.EndOfTrack()).Build();
    // The second name comes before the notes and the second instrument after them, which fixes
    // this order.
    const std::vector<ShownMessage> once = {Warn("TrackName already allocated"),
                                            Warn("Unpaired NoteOff in Event Stream"),
                                            Warn("InstrName already allocated")};
    ASSERT_TRUE(Read(file));
    EXPECT_EQ(rec.shown, once);
    EXPECT_EQ(T(1)->Count, 12u);
    // The song starts empty again, so the second list of warnings can only come from the file and
    // shows that the reader does not remember what it has shown before.
    TrackList_Clear(&song);
    TrackList_Init(&song);
    rec.Clear();
    ASSERT_TRUE(Read(file));
    EXPECT_EQ(rec.shown, once);
}

TEST_F(LessonReader, TimesAreStoredIn24Bits) {
    smf::Track t;
    // 0x0FFFFFFF is the largest delta that four bytes of seven bits can hold. It does not fit the
    // stored time, so the upper bits are cut off; the reading does not fail.
    t.Channel(0x0FFFFFFF, 0xB0, 1, 1);
    ASSERT_TRUE(ReadTrack(t));
    EXPECT_EQ(T(0)->Events[0].time, 0x0FFFFFFFu & kTickMask);
}

// ---- Running status and skipped events ----------------------------------------

TEST_F(LessonReader, RunningStatusContinuesAcrossMetaEventsAndChunks) {
    smf::Track a, b;
    a.On(0, 0, 60).Meta(0, 0x01, "x").Raw({0, 62, 64});  // running note-on after a meta
    b.Raw({0, 64, 64});                                  // running note-on at the chunk start
    b.Off(10, 0, 60).Raw({0, 62, 0, 0, 64, 0});          // running note-offs
    ASSERT_TRUE(Read(smf::File(1, 96).Add(a).Add(b).Build()));
    // Notes pair within their own chunk only: track 0's are dropped.
    EXPECT_EQ(T(0)->Count, 0u);
    // Key 64 starts on the note-on status left by the first chunk and ends at tick 10 on the
    // running note-off. The note-offs for 60 and 62 find no partner, because those notes began in
    // the other chunk.
    EXPECT_EQ(NotesOf(T(1)), (std::vector<Note>{{0, 0x90, 64, 10}}));
    EXPECT_EQ(rec.shown, std::vector<ShownMessage>{Warn("Unpaired NoteOff in Event Stream")});
}

TEST_F(LessonReader, RunningStatusStartsAfreshWithEveryFile) {
    smf::Track a, b;
    a.Channel(0, 0xB3, 7, 100);
    // These are two events of delta time and two data bytes. With no status known they must still
    // be taken off in pairs, or the controller after them would be read out of step.
    b.Raw({0, 10, 20, 5, 10, 0}).Channel(0, 0xB0, 1, 2);  // data bytes before any status byte
    ASSERT_TRUE(ReadTrack(a));
    // If 0xB3 were carried over from the first reading, the two events without a status would be
    // stored as controllers and track 1 would hold three events.
    ASSERT_TRUE(Read(smf::File(0, 96).Add(b).Build(), 1));
    ASSERT_EQ(T(1)->Count, 1u);  // the status-less event was read and dropped
    EXPECT_EQ(T(1)->Events[0].message, MakeMessage(0xB0, 1, 2));
}

TEST_F(LessonReader, SystemExclusiveEventsAreSkipped) {
    smf::Track t;
    // The raw bytes are delta 0, status 0xF4 and length 0: this status is skipped by its length
    // like a system exclusive event. A length read wrongly would put the reader out of step and
    // lose the note-off at tick 10.
    t.On(0, 0, 60).Sysex(0, 300).Sysex(0, 2, 0xF7).Raw({0, 0xF4, 0}).Off(10, 0, 60);
    ASSERT_TRUE(ReadTrack(t));
    EXPECT_EQ(NotesOf(T(0)), (std::vector<Note>{{0, 0x90, 60, 10}}));
    EXPECT_TRUE(rec.shown.empty());
}

// ---- Failures ------------------------------------------------------------------

smf::Bytes Header(const char* id, uint32_t length, uint16_t format, uint16_t tracks, uint16_t division) {
    // Writes the fields as given, with no check that they fit together, so a case can have a wrong
    // id, length or count. The range id to id + 4 leaves out the literal's NUL.
    smf::Bytes b(id, id + 4);
    smf::PutBigEndian(b, length, 4);
    smf::PutBigEndian(b, format, 2);
    smf::PutBigEndian(b, tracks, 2);
    smf::PutBigEndian(b, division, 2);
    return b;
}

// One chunk's bytes with the given id and length field.
smf::Bytes ChunkBytes(const char* id, const smf::Bytes& data, uint32_t declared) {
    smf::Bytes b(id, id + 4);
    // The length field is independent of the data, which lets a chunk claim more bytes than it
    // has.
    smf::PutBigEndian(b, declared, 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST_F(LessonReader, BadHeadersAreRefusedBeforeAnythingIsCreated) {
    // A valid file whose first 12 of 14 header bytes serve as the cut-off header.
    const smf::Bytes good = smf::File(1, 96).Add(smf::Track().EndOfTrack()).Build();
    // Format 0 must announce exactly one chunk, so both 0 and 2 are refused. Division 0xE728 has
    // its top bit set, which marks time code instead of ticks per quarter. That case and the one
    // with 255 tracks give their reason before the general error.
    struct Case {
        const char* name;
        smf::Bytes bytes;
        std::vector<ShownMessage> messages;
    } cases[] = {
        {"empty", {}, {kReadError}},
        {"wrong id", Header("MThD", 6, 1, 0, 96), {kReadError}},
        {"header length 7", Header("MThd", 7, 1, 0, 96), {kReadError}},
        {"short header", smf::Bytes(good.begin(), good.begin() + 12), {kReadError}},
        {"format 0 with two chunks", Header("MThd", 6, 0, 2, 96), {kReadError}},
        {"format 0 with no chunk", Header("MThd", 6, 0, 0, 96), {kReadError}},
        {"unknown format", Header("MThd", 6, 3, 1, 96), {kReadError}},
        {"zero ticks per quarter", Header("MThd", 6, 1, 1, 0), {kReadError}},
        {"time-code division",
         Header("MThd", 6, 1, 1, 0xE728),
         {Err("Cannot Read Time Code / SMPTE file"), kReadError}},
        {"too many tracks",
         Header("MThd", 6, 1, 255, 96),
         {Err("File has too many tracks: 255 (at most 254 can be read)"), kReadError}},
    };
    for (const Case& c : cases) {
        rec.Clear();
        EXPECT_FALSE(Read(c.bytes)) << c.name;
        EXPECT_EQ(rec.shown, c.messages) << c.name;
        // Not even the special tracks may exist after a refused header. This is also why the loop
        // does not need to clear the song.
        EXPECT_EQ(song.Head, nullptr) << c.name;
    }
}

TEST_F(LessonReader, AtMost254TracksAreRead) {
    smf::File f(1, 96);
    for (int i = 0; i < 254; ++i) f.Add(smf::Track().EndOfTrack());
    ASSERT_TRUE(Read(f.Build()));
    EXPECT_NE(T(253), nullptr);
    // The 254 music tracks have the numbers 0 to 253, and the four special tracks come on top.
    EXPECT_EQ(song.TrackCount, 258);
}

TEST_F(LessonReader, BadChunksFailTheFileAndKeepTheTracksMadeSoFar) {
    const smf::Bytes note = smf::Track().On(0, 0, 60).Off(1, 0, 60).Data();
    const uint32_t size = uint32_t(note.size());
    struct Case {
        const char* name;
        smf::Bytes second;  // the second of two chunks
        std::vector<ShownMessage> messages;
    } cases[] = {
        {"missing chunk", {}, {kReadError}},
        {"a chunk of unknown type in its place",
         ChunkBytes("MTrx", note, size),
         {Warn("Chunks of unknown type skipped"), kReadError}},
        {"length cut short", {'M', 'T', 'r', 'k', 0, 0}, {kReadError}},
        {"fewer data bytes than the length", ChunkBytes("MTrk", note, 50), {kReadError}},
        {"longer than 65534 bytes", ChunkBytes("MTrk", note, 65535), {Err("File Chunk Data too big"), kReadError}},
        {"a huge length is refused, not allocated",
         ChunkBytes("MTrk", note, 0xFFFFFFFF),
         {Err("File Chunk Data too big"), kReadError}},
    };
    for (const Case& c : cases) {
        TrackList_Clear(&song);
        rec.Clear();
        // The header announces two chunks and the first is good, so the failure comes from what
        // stands in the second one's place.
        smf::Bytes file = Header("MThd", 6, 1, 2, 96);
        for (const smf::Bytes& chunk : {ChunkBytes("MTrk", note, size), c.second})
            file.insert(file.end(), chunk.begin(), chunk.end());
        EXPECT_FALSE(Read(file)) << c.name;
        EXPECT_EQ(rec.shown, c.messages) << c.name;
        // A failure is not rolled back: the first track with its note and the special tracks
        // remain in the song. A caller must still clear the song after a reading that returned
        // false.
        ASSERT_NE(T(0), nullptr) << c.name;
        EXPECT_EQ(T(0)->Count, 1u) << c.name;
        EXPECT_NE(T(TrackNo::Tempo), nullptr) << c.name;
    }
}

TEST_F(LessonReader, EventsRunningPastTheChunkEndFailTheChunk) {
    // The cases stop at different points inside an event. Two others are complete but write a
    // delta time or a length in five bytes, where four is the limit. In the last one 0x81 0x00
    // means 128 bytes and three follow. The first shows that a good note before the damage does
    // not save the chunk.
    struct Case {
        const char* name;
        smf::Bytes data;
    } cases[] = {
        {"delta time alone", {0x00, 0x90, 60, 64, 0x81}},
        {"delta time without an event", {0x00}},
        {"delta time of five bytes", {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 64}},
        {"second data byte missing", {0x00, 0x90, 60}},
        {"first data byte missing", {0x00, 0xC0}},
        {"meta type missing", {0x00, 0xFF}},
        {"meta length missing", {0x00, 0xFF, 0x01}},
        {"meta data past the end", {0x00, 0xFF, 0x01, 0x05, 'a', 'b'}},
        {"meta length of five bytes", {0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x00}},
        {"sysex data past the end", {0x00, 0xF0, 0x81, 0x00, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        TrackList_Clear(&song);
        rec.Clear();
        EXPECT_FALSE(ReadTrack(smf::Track().Append(c.data))) << c.name;
        EXPECT_EQ(rec.shown, std::vector<ShownMessage>{kReadError}) << c.name;
    }
}

TEST_F(LessonReader, AChunkOfExactly65534BytesIsRead) {
    // One sysex event filling the chunk: delta, status, 3-byte length, data.
    smf::Track full;
    // A length of 65529 is above 16383, the most that two groups of seven bits can hold, so its
    // field takes three bytes. With delta and status that makes the 5 bytes subtracted here.
    full.Sysex(0, 65534 - 5);
    ASSERT_EQ(full.Size(), 65534u);
    EXPECT_TRUE(ReadTrack(full));
    EXPECT_TRUE(rec.shown.empty());

    smf::Track over;
    over.Sysex(0, 65535 - 5);
    EXPECT_FALSE(ReadTrack(over));
    EXPECT_EQ(rec.shown, (std::vector<ShownMessage>{Err("File Chunk Data too big"), kReadError}));
}

// Makes every allocation of a read fail in turn: each failure must be
// reported, end in "Error reading file" and leave a song that clears cleanly
// (the sanitizer build checks for leaks).
std::set<std::string> ReasonsWhenAllocationsFail(const smf::Bytes& file, TrackList& song,
                                                 vexa::RecordingMessageService& rec) {
    std::set<std::string> reasons;
    // Failure moves one allocation further in each round. The loop ends when a reading succeeds,
    // which means that it made no more than n allocations and the failure was not reached.
    for (int n = 0;; ++n) {
        TrackList_Clear(&song);
        rec.Clear();
        vexa::FailAllocationAfter(n);
        bool ok = ReadLessonBytes(file.data(), file.size(), &song, 0);
        // Switched off right after the call, so that the checks here and the next clearing do not
        // run into the failure.
        vexa::FailAllocationAfter(-1);
        if (ok) break;
        EXPECT_GE(rec.shown.size(), 2u) << n;
        // EXPECT_GE above does not stop the function, and with fewer than two boxes the index
        // size() - 2 would wrap around.
        if (rec.shown.size() < 2) continue;
        EXPECT_EQ(rec.shown.back(), kReadError) << n;
        // The box just before the last names what failed. Warnings may stand in front of it, so it
        // is counted from the end.
        const ShownMessage& reason = rec.shown[rec.shown.size() - 2];
        reasons.insert(reason.text);
        if (reason.text == "File Data MemoryAlloc Failed") {
            // Running out of memory for the file data is the failure that must also beep, once,
            // and it has no other boxes than its reason and the closing error.
            EXPECT_EQ(rec.beeps, 1);
            EXPECT_EQ(rec.shown.size(), 2u);
        }
    }
    TrackList_Clear(&song);
    return reasons;
}

TEST_F(LessonReader, EveryAllocationFailureIsReported) {
    smf::Track t0, t1;
    // Two names in track 0 reach both title and subtitle, and the second chunk brings a track
    // name, an instrument and a marker. One file thus passes through all the text allocations
    // listed below.
    t0.Meta(0, 0x03, "Title").Meta(0, 0x03, "Sub").Meta(0, 0x02, "(c)").Meta(0, 0x01, "a").Meta(0, 0x01, "b");
    t1.Meta(0, 0x03, "Name").Meta(0, 0x04, "Instr").Meta(0, 0x06, "Marker");
    const smf::Bytes file = smf::File(1, 96).Add(t0).Add(t1).Build();
    std::set<std::string> reasons = ReasonsWhenAllocationsFail(file, song, rec);
    for (const char* text :
         {"File Data MemoryAlloc Failed", "Memory alloc fail for Title event", "Memory alloc fail for SubTitle event",
          "Memory alloc fail for Copyright", "Memory alloc fail for Text", "Memory alloc fail for TrackName event",
          "Memory alloc fail for InstrName event", "Memory alloc fail for Marker event"})
        EXPECT_TRUE(reasons.count(text)) << text;
}

TEST_F(LessonReader, FailedInsertsAreReportedPerTrack) {
    // Each file fills one track past its first array, so growing it fails once.
    auto many = [](auto add) {
        smf::Track t;
        // The index is passed on for the case of waiting notes, which gives each note a key of its
        // own and no note-off, so that the list of held notes grows. The case "notes" ends each
        // note before the next starts, so there the music track grows instead.
        for (int i = 0; i < 70; ++i) add(t, i);
        return smf::File(0, 96).Add(t).Build();
    };
    struct Case {
        const char* name;
        smf::Bytes file;
        const char* reason;
    } cases[] = {
        {"tempo", many([](smf::Track& t, int) { t.Tempo(1, 500000); }), "InsertEvent failed in Tempo Track"},
        {"metre", many([](smf::Track& t, int) {
             t.Meta(1, 0x58, {4, 2, 24, 8});
         }),
         "InsertEvent failed in Metre Track"},
        {"key", many([](smf::Track& t, int) {
             t.Meta(1, 0x59, {1, 0});
         }),
         "InsertEvent failed in KeySig Track"},
        {"marker", many([](smf::Track& t, int) { t.Meta(1, 0x06, "m"); }), "InsertEvent failed in Marker Track"},
        {"waiting notes", many([](smf::Track& t, int i) { t.On(1, 0, uint8_t(i)); }),
         "InsertEvent failed in NoteOn Track"},
        {"notes", many([](smf::Track& t, int) { t.On(1, 0, 60).Off(1, 0, 60); }), "InsertEvent failed in Track"},
        {"other events", many([](smf::Track& t, int) { t.Channel(1, 0xB0, 1, 2); }),
         "Non-note InsertEvent failed in MIDI Track"},
    };
    for (const Case& c : cases) {
        std::set<std::string> reasons = ReasonsWhenAllocationsFail(c.file, song, rec);
        // The set also holds reasons from other allocations of the same reading. The check is that
        // the expected one is among them.
        EXPECT_TRUE(reasons.count(c.reason)) << c.name;
    }
}

// ---- Files ---------------------------------------------------------------------

// Counts this process's open files when a message is shown.
class FdCountingRecorder : public vexa::ScopedMessageRecorder {
public:
    vexa::MsgResult Show(std::string_view text, std::string_view caption, MsgIcon icon, MsgButtons buttons) override {
        // Counted before the box is recorded, so the number tells whether the lesson file was
        // still open when the message came. The base class then records the box as usual.
        openFiles.push_back(CountOpenFiles());
        return RecordingMessageService::Show(text, caption, icon, buttons);
    }
    static int CountOpenFiles() {
        int n = 0;
        // Lists the descriptors through Linux's /proc. The count includes the entries "." and ".."
        // and the descriptor that opendir itself uses, so compare two counts and do not read one
        // as a number of files.
        if (DIR* d = opendir("/proc/self/fd")) {
            while (readdir(d)) ++n;
            closedir(d);
        }
        return n;
    }
    std::vector<int> openFiles;
};

class LessonFile : public LessonReader {
protected:
    std::string Write(const smf::Bytes& bytes) {
        // The path is the same for each call and a new file replaces the old one, so a test must
        // be done with one file before it writes the next. The test removes the file itself.
        std::string path = ::testing::TempDir() + "lesson_reader_test.vex";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    }
};

TEST_F(LessonFile, ReadsTheSameAsFromMemory) {
    smf::Track t;
    t.Meta(0, 0x03, "Title").Tempo(0, 500000).On(0, 0, 60).Off(10, 0, 60);
    std::string path = Write(smf::File(0, 240).Add(t).Build());
    ASSERT_TRUE(ReadLessonFile(path.c_str(), &song, 0));
    EXPECT_EQ(song.TicksPerQuarter, 240u);
    EXPECT_STREQ(song.Title, "Title");
    EXPECT_EQ(NotesOf(T(0)), (std::vector<Note>{{0, 0x90, 60, 10}}));
    EXPECT_EQ(T(TrackNo::Tempo)->Count, 1u);
    std::remove(path.c_str());
}

// Chunks of types the reader does not know are passed over wherever they
// stand, with one warning for the file, and the track chunks read as if they
// were not there: from memory and from a file, whose reading buffers what
// follows a chunk (a long chunk to skip reaches past that buffer).
TEST_F(LessonFile, ChunksOfUnknownTypeAreSkippedWithOneWarning) {
    const smf::Bytes alien(10000, 0x90);  // would read as note-ons if taken for events
    smf::Track upper, lower;
    upper.On(0, 0, 60).Off(10, 0, 60);
    lower.On(5, 1, 40).Off(20, 1, 40);
    // smf::File counts the unknown chunks too, so the cases set the header's count back to the two
    // track chunks. In the last case the length 0xFFFFFFF0 covers the second track chunk, which is
    // passed over with the rest; a position that wrapped in 32 bits could land back inside the
    // file.
    struct Case {
        const char* name;
        smf::Bytes bytes;
        bool read;
        std::vector<ShownMessage> messages;
    } cases[] = {
        {"before, between and after the track chunks",
         smf::File(1, 96)
             .Chunk("XFIH", {1, 2, 3})
             .Add(upper)
             .Chunk("MTrx", alien)
             .Chunk("XFKM", {})
             .Add(lower)
             .Chunk("junk", alien)
             .DeclareTracks(2)
             .Build(),
         true,
         {Warn("Chunks of unknown type skipped")}},
        {"a long one first",
         smf::File(1, 96).Chunk("RIFF", alien).Add(upper).Add(lower).DeclareTracks(2).Build(),
         true,
         {Warn("Chunks of unknown type skipped")}},
        // Its length runs past the end of the file: the second track chunk is missing.
        {"one longer than the rest of the file",
         smf::File(1, 96).Add(upper).Chunk("MTrx", {}, 0xFFFFFFF0).Add(lower).DeclareTracks(2).Build(),
         false,
         {Warn("Chunks of unknown type skipped"), kReadError}},
    };
    for (const Case& c : cases) {
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? " (file)" : " (memory)"));
            TrackList_Clear(&song);
            rec.Clear();
            const std::string path = Write(c.bytes);
            EXPECT_EQ(fromFile ? ReadLessonFile(path.c_str(), &song, 0) : Read(c.bytes), c.read);
            std::remove(path.c_str());
            // A file that fails names itself in the box's detail text.
            std::vector<ShownMessage> shown = rec.shown;
            for (ShownMessage& m : shown) {
                // Only a failed reading from a file has a path to name. Details are emptied
                // afterwards, so that one list of expected boxes serves both ways of reading.
                if (fromFile && !c.read && m.text == kReadError.text) {
                    EXPECT_NE(m.detail.find(path), std::string::npos) << m.detail;
                }
                m.detail.clear();
            }
            EXPECT_EQ(shown, c.messages);
            // The first track is checked for the failing case as well, since it was complete
            // before the damaged part.
            EXPECT_EQ(NotesOf(T(0)), (std::vector<Note>{{0, 0x90, 60, 10}}));
            if (c.read) {
                EXPECT_EQ(NotesOf(T(1)), (std::vector<Note>{{5, 0x91, 40, 20}}));
            }
            // A skipped chunk takes no track number, otherwise the second music track would have
            // moved up.
            EXPECT_EQ(T(2), nullptr);
        }
    }
}

TEST_F(LessonFile, AMissingFileFailsWithoutAMessage) {
    // No box appears for a missing file, so the return value is all that tells the caller.
    EXPECT_FALSE(ReadLessonFile((::testing::TempDir() + "no_such_lesson.vex").c_str(), &song, 0));
    EXPECT_TRUE(rec.shown.empty());
    EXPECT_EQ(song.Head, nullptr);
}

TEST_F(LessonFile, TheFileIsClosedBeforeTheErrorIsShown) {
    // The declared 70000 bytes are over the limit of 65534, so the chunk is refused by its length
    // field although no data follows.
    std::string path = Write(smf::File().Chunk("MTrk", {}, 70000).Build());
    // Takes the boxes from here on in place of the fixture's recorder, so the texts are read from
    // it and not from `rec`.
    FdCountingRecorder fds;
    int before = FdCountingRecorder::CountOpenFiles();
    EXPECT_FALSE(ReadLessonFile(path.c_str(), &song, 0));
    EXPECT_EQ(fds.Texts(), (std::vector<std::string>{"File Chunk Data too big", "Error reading file"}));
    ASSERT_EQ(fds.openFiles.size(), 2u);
    EXPECT_EQ(fds.openFiles[0], before + 1);  // the chunk error comes while reading
    EXPECT_EQ(fds.openFiles[1], before);
    std::remove(path.c_str());
}

// ---- Robustness ------------------------------------------------------------------

// A plain reading of the music tracks, written for clarity, not speed: the
// fast reader must store exactly what it stores, whatever the bytes.
struct RefEvent {
    // Keeps the whole message word, so velocities and second data bytes are compared too, unlike
    // in Note.
    uint32_t tick, message;
    uint16_t duration;
    bool operator==(const RefEvent&) const = default;
};
using RefTrack = std::vector<RefEvent>;
std::ostream& operator<<(std::ostream& os, const RefEvent& e) {
    return os << "{" << e.tick << ", 0x" << std::hex << e.message << std::dec << ", " << e.duration << "}";
}

// Inserts after every event of the same or an earlier tick, as a track does.
void RefInsert(RefTrack& t, const RefEvent& e) {
    auto at = std::find_if(t.begin(), t.end(), [&](const RefEvent& x) { return x.tick > e.tick; });
    t.insert(at, e);
}

// Reads a number of seven-bit groups, highest first, and moves p past it: 0x81 0x00 gives 1 * 128
// + 0 = 128. It fails at the end of the data or when the fourth byte still announces another. p
// has moved by then, so callers give up.
bool RefVlq(const uint8_t*& p, const uint8_t* end, uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        const uint8_t b = *p++;
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

// The music tracks of a file, or nothing when it is not read.
std::optional<std::vector<RefTrack>> RefRead(const smf::Bytes& b) {
    // The size is tested first, because the fixed header fields are read below without further
    // checks.
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0) return std::nullopt;
    auto be = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | b[at + i];
        return v;
    };
    const uint32_t format = be(8, 2), count = be(10, 2), division = be(12, 2);
    if (be(4, 4) != 6 || format > 2 || (format == 0 && count != 1) || count > 254 || (division & 0x8000) ||
        division == 0)
        return std::nullopt;
    std::vector<RefTrack> tracks;
    size_t pos = 14;
    // Declared outside the loop over chunks because running status carries on from one chunk to
    // the next. It starts at 0 for each file, meaning that no status has been seen.
    uint8_t running = 0;
    for (uint32_t c = 0; c < count; ++c) {
        // Chunks of other types are passed over.
        while (pos + 8 <= b.size() && std::memcmp(&b[pos], "MTrk", 4) != 0) pos += 8 + size_t(be(pos + 4, 4));
        // Reached when skipping has run out of file: a track chunk that the header announced is
        // missing, which fails the whole file.
        if (pos + 8 > b.size()) return std::nullopt;
        const uint32_t length = be(pos + 4, 4);
        pos += 8;
        if (length > 65534 || pos + length > b.size()) return std::nullopt;
        const uint8_t* p = &b[pos];
        const uint8_t* end = p + length;
        pos += length;
        // A new list of waiting notes for each chunk, so notes still held at its end are dropped
        // and cannot pair with a later chunk.
        RefTrack track, pending;
        uint32_t time = 0;
        while (p < end) {
            uint32_t delta;
            // A delta time must be followed by an event, so a chunk that ends right after one
            // fails.
            if (!RefVlq(p, end, delta) || p >= end) return std::nullopt;
            time += delta;
            // The running time keeps its full width and is cut to 24 bits for storing.
            const uint32_t tick = time & 0xFFFFFF;
            uint8_t first = *p++;
            if (first == 0xFF) {
                uint32_t n;
                if (p >= end) return std::nullopt;
                ++p;  // the type
                // The length is compared with the bytes left, instead of moving the pointer first,
                // so a huge value cannot carry it past the end.
                if (!RefVlq(p, end, n) || n > uint32_t(end - p)) return std::nullopt;
                p += n;
                continue;
            }
            // Statuses 0xF0 to 0xFE are passed over by their length. Like meta events they leave
            // the running status as it was.
            if (first >= 0xF0) {
                uint32_t n;
                if (!RefVlq(p, end, n) || n > uint32_t(end - p)) return std::nullopt;
                p += n;
                continue;
            }
            uint8_t status = running, d1;
            if (first & 0x80) {
                status = running = first;
                if (p >= end) return std::nullopt;
                d1 = *p++;
            } else {
                d1 = first;
            }
            uint8_t d2 = 0;
            // Program change and channel pressure (0xC0 to 0xDF) have one data byte. Status 0, for
            // no status yet, falls under two, so such an event still uses up both bytes before it
            // is dropped below.
            const bool two = status < 0xC0 || status >= 0xE0;
            if (two) {
                if (p >= end) return std::nullopt;
                d2 = *p++;
            }
            if (status == 0) continue;
            const uint8_t kind = status & 0xF0;
            const uint32_t message = MakeMessage(status, d1, d2);
            if (kind == 0x90 && d2 > 0) {
                RefInsert(pending, {tick, message, 0});
            } else if (kind == 0x80 || kind == 0x90) {
                // Note-offs 0x8n and velocity-0 note-ons 0x9n both look for status 0x9n: 0x83
                // searches for 0x93. In the message word the status is the lowest byte and the key
                // the next.
                const uint8_t on = uint8_t(0x90 | (status & 0x0F));
                auto it = std::find_if(pending.begin(), pending.end(), [&](const RefEvent& e) {
                    return uint8_t(e.message) == on && uint8_t(e.message >> 8) == d1;
                });
                if (it == pending.end()) continue;
                RefEvent note = *it;
                // Both ticks are already cut to 24 bits, and the difference is cut to 16, so this
                // is where long notes wrap just as in the reader.
                note.duration = uint16_t(tick - note.tick);
                pending.erase(it);
                RefInsert(track, note);
            } else {
                RefInsert(track, {tick, message, 0});
            }
        }
        tracks.push_back(std::move(track));
    }
    return tracks;
}

TEST_F(LessonReader, MutatedFilesNeverCrashAndReadAsAPlainReadingDoes) {
    // The base file has two track chunks with texts, special events, notes, controllers and system
    // exclusive data, so a random change can hit many kinds of field.
    smf::Track t0, t1;
    t0.Meta(0, 0x03, "Title").Meta(0, 0x01, "Text\n").Meta(0, 0x01, "more").Tempo(0, 500000);
    t0.Meta(0, 0x58, {4, 2, 24, 8}).Meta(0, 0x59, {1, 0}).Meta(0, 0x06, "{S1}").EndOfTrack();
    t1.RunningStatus(true).Meta(0, 0x03, "Piano").Meta(0, 0x20, {0});
    for (int i = 0; i < 40; ++i) {
        t1.On(uint32_t(i % 3 * 60), 0, uint8_t(60 + i % 7)).Channel(10, 0xB0, 64, uint8_t(i));
        t1.Off(200, 0, uint8_t(60 + i % 7));
        if (i % 10 == 0) t1.Sysex(0, 20).Meta(0, 0x06, "mark");
    }
    t1.EndOfTrack();
    const smf::Bytes base = smf::File(1, 96).Add(t0).Add(t1).Build();

    // The engine and its seed give the same numbers in each run, so the round printed on a failure
    // is enough to find the bytes again.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        smf::Bytes b = base;
        // The four kinds of damage take turns, 750 rounds each. The last kind leaves the 14 header
        // bytes alone, so that the large values reach the chunks instead of being refused with the
        // header.
        switch (round % 4) {
        case 0:  // flip a few bits
            for (int k = 1 + int(rng() % 4); k > 0; --k) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1:  // random bytes
            for (int k = 1 + int(rng() % 4); k > 0; --k) b[rng() % b.size()] = uint8_t(rng());
            break;
        case 2:  // truncate
            b.resize(rng() % b.size());
            break;
        case 3:  // mostly large values in the lengths and delta times
            for (int k = 1 + int(rng() % 3); k > 0; --k) b[14 + rng() % (b.size() - 14)] = uint8_t(0x80 | rng());
            break;
        }
        TrackList_Clear(&song);
        rec.Clear();
        const bool read = ReadLessonBytes(b.data(), b.size(), &song, 0);
        const auto expected = RefRead(b);
        // Both readings must agree on whether the file can be read. Tracks are compared only if it
        // can; the checks of the song's structure further down also run after a failure.
        ASSERT_EQ(read, expected.has_value()) << round;
        for (size_t n = 0; expected && n < expected->size(); ++n) {
            const Track* t = T(int32_t(n));
            ASSERT_NE(t, nullptr) << round;
            RefTrack got;
            for (uint32_t i = 0; i < t->Count; ++i)
                got.push_back({EventTime(t->Events[i]), t->Events[i].message, t->Events[i].duration});
            const RefTrack& want = (*expected)[n];
            ASSERT_EQ(got.size(), want.size()) << round << " track " << n;
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], want[i]) << round << " track " << n << " event " << i;
        }
        uint16_t linked = 0;
        // Whatever the bytes were, the song must stay usable: no track holds more events than it
        // has room for, ticks do not go backwards, each marker leads to a text, and the number of
        // linked tracks matches TrackCount.
        for (Track* t = song.Head; t; t = t->Next, ++linked) {
            ASSERT_LE(t->Count, t->Capacity) << round;
            for (uint32_t i = 1; i < t->Count; ++i)
                ASSERT_LE(EventTime(t->Events[i - 1]), EventTime(t->Events[i])) << round << " track " << t->Number;
            if (t->Type != MarkerTrack) continue;
            for (uint32_t i = 0; i < t->Count; ++i) {
                ASSERT_NE(MarkerText(t, t->Events[i]), nullptr) << round;
            }
        }
        ASSERT_EQ(linked, song.TrackCount) << round;
    }
}

}  // namespace

}  // namespace vexa
