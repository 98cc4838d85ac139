/*
 * Checks sorted event tracks and the numbered, doubly linked list that holds them, including
 * growth, deletion, seeking, merging and failed allocations. Small helpers build a track through
 * InsertEvent and read its ticks or keys back from the array, so results can be compared as plain
 * vectors. ReadIndex is the cursor shared by the track calls: inserts, seeks, walks and deletes
 * all move it, so many tests set it first and check where it rests. A scoped recorder captures
 * error messages, and FailAllocationAfter must be called just before the call meant to fail. The
 * list tests use a fixture that initialises a list and clears it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/recording_message_service.h"
#include "song/track_store.h"

namespace vexa {

namespace {

using vexa::MsgIcon;
using vexa::ScopedMessageRecorder;
using vexa::ShownMessage;

// Lets unique_ptr release a track through Track_Free, so a test that stops early at a failed
// ASSERT still gives the memory back.
struct TrackDeleter {
    void operator()(Track* t) const { Track_Free(t); }
};
using TrackPtr = std::unique_ptr<Track, TrackDeleter>;

constexpr uint32_t kNoteOn = 0x90;

// The defaults give a note-on with a nonzero velocity. Passing another status turns the same
// helper into a controller, program change or other message.
Event Note(uint32_t tick, uint8_t key, uint8_t status = kNoteOn, uint8_t velocity = 64) {
    return MakeEvent(tick, MakeMessage(status, key, velocity));
}

// Keys count up from 0 in insertion order, so events with equal ticks can still be told apart. The
// last insert leaves ReadIndex on the event it placed, and some tests rely on that starting
// position.
TrackPtr TrackOf(const std::vector<uint32_t>& ticks, uint32_t capacity = 32) {
    TrackPtr t(Track_Alloc(capacity));
    uint8_t key = 0;
    for (uint32_t tick : ticks) EXPECT_TRUE(InsertEvent(t.get(), Note(tick, key++)));
    return t;
}

// Reads the array directly, not through the walking calls, so looking at a track does not disturb
// ReadIndex.
std::vector<uint32_t> Ticks(const Track* t) {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < t->Count; ++i) v.push_back(EventTime(t->Events[i]));
    return v;
}

std::vector<uint8_t> Keys(const Track* t) {
    std::vector<uint8_t> v;
    for (uint32_t i = 0; i < t->Count; ++i) v.push_back(EventData1(t->Events[i]));
    return v;
}

ShownMessage Err(const char* text, const char* caption) {
    return {text, caption, MsgIcon::Error, vexa::MsgButtons::Ok};
}

// ---- Track life ----

TEST(TrackAlloc, StartsEmptyLockedWithProgramChangeTemplate) {
    TrackPtr t(Track_Alloc(40));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Capacity, 40u);
    EXPECT_EQ(t->Count, 0u);
    EXPECT_EQ(t->Locked, 1u);
    EXPECT_EQ(t->ReadIndex, 0u);
    EXPECT_EQ(t->SeqIndex.load(), 0u);
    // 0xC0 is a MIDI program change on the first channel with zero data bytes. DetectPrograms
    // later replaces this template when it finds a real one.
    EXPECT_EQ(t->ProgramEvent.message, 0xC0u);
    EXPECT_EQ(t->Program, 0);
    EXPECT_EQ(t->Next, nullptr);
    EXPECT_EQ(t->TrackName, nullptr);
    EXPECT_NE(t->Events, nullptr);
}

TEST(TrackAlloc, EachFailedAllocationReportsAndFreesWhatItHad) {
    struct Case {
        // Number of allocations that succeed before one fails: 0 fails the track header, 1 lets
        // the header through and fails the event array.
        int failAfter;
        const char* text;
    };
    for (Case c : {Case{0, "Track Alloc failed"}, Case{1, "Track Alloc - events alloc failed"}}) {
        // Created inside the loop so each case starts with no recorded messages and must produce
        // exactly one.
        ScopedMessageRecorder rec;
        vexa::FailAllocationAfter(c.failAfter);
        EXPECT_EQ(Track_Alloc(8), nullptr) << c.text;  // the leak check sees a kept header
        EXPECT_EQ(rec.shown, std::vector{Err(c.text, "Vexa: Error")});
    }
}

TEST(TrackLock, HeaderWithoutArrayFails) {
    ScopedMessageRecorder rec;
    // Value-initialised on the stack, so Events is null. It must not go through Track_Free, hence
    // no TrackPtr here.
    Track bare{};
    EXPECT_FALSE(Track_Lock(&bare));
    EXPECT_EQ(rec.shown, std::vector{Err("Track lock failed", "Vexa: Error")});
    TrackPtr t(Track_Alloc(1));
    t->Locked = 0;
    EXPECT_TRUE(Track_Lock(t.get()));
    EXPECT_EQ(t->Locked, 1u);
    // A null track also fails but adds no message, so the count below stays at the one from the
    // bare header.
    EXPECT_FALSE(Track_Lock(nullptr));
    EXPECT_EQ(rec.shown.size(), 1u);
}

TEST(TrackGrow, GrowsZeroedAndIgnoresSmallerSizes) {
    TrackPtr t = TrackOf({1, 2}, 2);
    // Asking for less than the present capacity counts as success and leaves the array alone.
    EXPECT_TRUE(Track_Grow(t.get(), 1));
    EXPECT_EQ(t->Capacity, 2u);
    EXPECT_TRUE(Track_Grow(t.get(), 10));
    EXPECT_EQ(t->Capacity, 10u);
    EXPECT_EQ(Ticks(t.get()), (std::vector<uint32_t>{1, 2}));
    // Slots past the two copied events must be zero after growing from 2 to 10.
    for (uint32_t i = 2; i < 10; ++i) EXPECT_EQ(t->Events[i].message, 0u);
}

TEST(TrackGrow, FailureKeepsTheOldArrayAndFailsTheInsert) {
    TrackPtr t = TrackOf({1, 2}, 2);
    ScopedMessageRecorder rec;
    // The track is full at 2 of 2, so the next insert has to grow and that allocation fails. Only
    // one allocation is refused, which is why the same insert succeeds at the end.
    vexa::FailAllocationAfter(0);
    EXPECT_FALSE(InsertEvent(t.get(), Note(3, 9)));
    EXPECT_EQ(rec.shown, std::vector{Err("Out of Memory", "Vexa: Error")});
    EXPECT_EQ(t->Capacity, 2u);
    EXPECT_EQ(Ticks(t.get()), (std::vector<uint32_t>{1, 2}));
    EXPECT_TRUE(InsertEvent(t.get(), Note(3, 9)));  // still usable afterwards
}

// ---- Insert ----

TEST(InsertEvent, EqualTicksKeepInsertionOrderAndEarlierGoesFirst) {
    TrackPtr t = TrackOf({});
    for (uint8_t key : {60, 61, 62}) ASSERT_TRUE(InsertEvent(t.get(), Note(10, key)));
    ASSERT_TRUE(InsertEvent(t.get(), Note(5, 50)));
    EXPECT_EQ(t->ReadIndex, 0u);
    ASSERT_TRUE(InsertEvent(t.get(), Note(10, 63)));
    // ReadIndex follows the inserted event: key 50 sits at 0 and the three older events of tick 10
    // at 1 to 3, so key 63 lands at 4.
    EXPECT_EQ(t->ReadIndex, 4u);
    ASSERT_TRUE(InsertEvent(t.get(), Note(7, 55)));
    EXPECT_EQ(t->ReadIndex, 1u);
    EXPECT_EQ(Keys(t.get()), (std::vector<uint8_t>{50, 55, 60, 61, 62, 63}));
}

TEST(InsertEvent, OrdersOnThe24BitTickAndClearsDone) {
    TrackPtr t = TrackOf({100});
    // Set by hand so that the check after the insert can show it was cleared.
    t->Done = 1;
    Event e = Note(0, 1);
    e.time = 0x01000050;  // reserved byte set: the tick is 0x50
    ASSERT_TRUE(InsertEvent(t.get(), e));
    EXPECT_EQ(t->Done.load(), 0u);
    // 0x50 is 80, which is below the existing tick 100, so the event goes first. Comparing the
    // whole 32-bit word would have put it last. The stored time has also lost its top byte.
    EXPECT_EQ(t->Events[0].time, 0x50u);
}

TEST(InsertEvent, FullTrackGrowsBy32KeepingEvents) {
    TrackPtr t = TrackOf({1, 2, 3}, 3);
    // The inserted event lives in the array that growing moves.
    ASSERT_TRUE(InsertEvent(t.get(), t->Events[1]));
    // Three slots were all in use, so the insert grows the array to 3 + 32 = 35. The copy of key 1
    // at tick 2 then goes behind its original.
    EXPECT_EQ(t->Capacity, 35u);
    EXPECT_EQ(Ticks(t.get()), (std::vector<uint32_t>{1, 2, 2, 3}));
    EXPECT_EQ(Keys(t.get()), (std::vector<uint8_t>{0, 1, 1, 2}));
}

// Null is an ordinary failure for these calls: they return false and show no message, unlike a bad
// index in DeleteEvent.
TEST(InsertEvent, NullTrackFailsQuietly) {
    ScopedMessageRecorder rec;
    EXPECT_FALSE(InsertEvent(nullptr, Note(0, 1)));
    EXPECT_FALSE(DeleteEvent(nullptr));
    EXPECT_FALSE(SeekFirstEvent(nullptr, 0, nullptr));
    EXPECT_TRUE(rec.shown.empty());
}

// ---- Delete ----

TEST(DeleteEvent, IndexRestsOnFollowerOrNewLast) {
    struct Case {
        std::vector<uint32_t> ticks;
        uint32_t index;
        std::vector<uint32_t> left;
        // Deleting index 1 of {1, 2, 3} leaves 1, now the event of tick 3. Deleting index 2 has no
        // follower, so the index drops to 1, the new last event. Deleting the only event gives 0.
        uint32_t after;
    };
    const Case cases[] = {
        {{7}, 0, {}, 0},
        {{1, 2, 3}, 2, {1, 2}, 1},
        {{1, 2, 3}, 1, {1, 3}, 1},
        {{1, 2, 3}, 0, {2, 3}, 0},
    };
    for (const Case& c : cases) {
        TrackPtr t = TrackOf(c.ticks);
        t->ReadIndex = c.index;
        EXPECT_TRUE(DeleteEvent(t.get()));
        EXPECT_EQ(Ticks(t.get()), c.left);
        EXPECT_EQ(t->ReadIndex, c.after);
    }
}

TEST(DeleteEvent, BadIndexReportsAndKeepsTrack) {
    struct Case {
        std::vector<uint32_t> ticks;
        uint32_t index;
        std::vector<ShownMessage> shown;
    };
    // An empty track with index 0 is its normal state and fails silently. An empty track with a
    // nonzero index, or an index equal to Count, is reported, each with its own text.
    const Case cases[] = {
        {{}, 0, {}},
        {{}, 2, {Err("Track index error 0 in DeleteEvent", "Error")}},
        {{1, 2}, 2, {Err("Track index error in DeleteEvent", "Error")}},
    };
    for (const Case& c : cases) {
        TrackPtr t = TrackOf(c.ticks);
        t->ReadIndex = c.index;
        // Starts after the track is built, so only messages from DeleteEvent are compared.
        ScopedMessageRecorder rec;
        EXPECT_FALSE(DeleteEvent(t.get()));
        EXPECT_EQ(rec.shown, c.shown);
        EXPECT_EQ(Ticks(t.get()), c.ticks);
    }
}

// ---- Seeks ----

// The seeks against their plain meaning, over tracks with runs of equal ticks.
TEST(Seek, MatchFirstAtOrAfterAndLastAtOrBefore) {
    // clang-format off
    const std::vector<std::vector<uint32_t>> tracks = {
        {5}, {0, 5, 5, 5, 10}, {0, 10}, {0, 10, 20}, {3, 3, 3}, {0, 0, 4, 8, 8, 8, 8, 12, 20, 20},
        {1, 2, 3, 4, 5, 6, 7, 8, 9}, {2, 4, 6, 8, 10, 12, 14, 16},
    };
    // clang-format on
    for (const auto& ticks : tracks) {
        TrackPtr t = TrackOf(ticks);
        // Runs two ticks past the last event, so every track is also queried beyond its end, and
        // tracks that start above 0 are queried before their first event.
        for (uint32_t q = 0; q <= ticks.back() + 2; ++q) {
            auto ge = std::lower_bound(ticks.begin(), ticks.end(), q);
            // With nothing at or after q the seek rests on the last event: for {0, 10} and q = 11
            // the expected index is 1.
            uint32_t first = ge == ticks.end() ? ticks.size() - 1 : ge - ticks.begin();
            auto gt = std::upper_bound(ticks.begin(), ticks.end(), q);
            // With nothing at or before q the seek rests on index 0. For {0, 5, 5, 5, 10} and q =
            // 5, upper_bound gives 4, so the last match is 3, while the first match is 1.
            uint32_t last = gt == ticks.begin() ? 0 : gt - ticks.begin() - 1;
            Event e{};
            ASSERT_TRUE(SeekFirstEvent(t.get(), q, &e));
            EXPECT_EQ(t->ReadIndex, first) << "first, t=" << q << " of " << ticks.size();
            // Each event carries its own key, so equal messages prove that the right one of
            // several equal ticks was returned.
            EXPECT_EQ(e.message, t->Events[first].message);
            ASSERT_TRUE(SeekLastEvent(t.get(), q, &e));
            EXPECT_EQ(t->ReadIndex, last) << "last, t=" << q << " of " << ticks.size();
            EXPECT_EQ(e.message, t->Events[last].message);
        }
    }
}

TEST(Seek, EmptyTrackFails) {
    TrackPtr t = TrackOf({});
    EXPECT_FALSE(SeekFirstEvent(t.get(), 0, nullptr));
    EXPECT_FALSE(SeekLastEvent(t.get(), 0, nullptr));
}

TEST(GetRange, ReportsBothSeeksAndRestoresReadIndex) {
    TrackPtr t = TrackOf({0, 5, 5, 5, 10, 15});
    t->ReadIndex = 4;
    uint32_t i1 = 99, i2 = 99;
    EXPECT_TRUE(GetRange(t.get(), 5, 12, &i1, &i2));
    // The start uses the last event at or before tick 5, index 3 of the run 1 to 3. The end uses
    // the first event at or after tick 12, which is tick 15 at index 5. The range can therefore
    // reach outside the asked ticks.
    EXPECT_EQ(i1, 3u);
    EXPECT_EQ(i2, 5u);
    EXPECT_EQ(t->ReadIndex, 4u);

    TrackPtr empty = TrackOf({});
    // Filled with 99 again to show that the failing call still writes 0 to both outputs.
    i1 = i2 = 99;
    EXPECT_FALSE(GetRange(empty.get(), 0, 10, &i1, &i2));
    EXPECT_EQ(i1, 0u);
    EXPECT_EQ(i2, 0u);
}

// ---- Walks ----

TEST(GetNextEvent, WalksToTheEndAndRepeatsTheLast) {
    TrackPtr t = TrackOf({1, 2, 3});
    Event e{};
    // Starts at -1 so that the 0 written by GetFirstEvent can be seen.
    int last = -1;
    ASSERT_TRUE(GetFirstEvent(t.get(), &e, &last));
    EXPECT_EQ(EventTime(e), 1u);
    EXPECT_EQ(last, 0);
    std::vector<std::pair<uint32_t, int>> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(GetNextEvent(t.get(), &e, &last));
        seen.push_back({EventTime(e), last});
    }
    // The flag turns 1 together with the last event, not one call later. Further calls still
    // return true and repeat tick 3, so a loop must stop on the flag, not on the result.
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, int>>{{2, 0}, {3, 1}, {3, 1}, {3, 1}}));
    EXPECT_EQ(t->ReadIndex, 2u);
}

TEST(GetNextEvent, SingleAndEmptyTracks) {
    TrackPtr one = TrackOf({4});
    Event e{};
    int last = 0;
    ASSERT_TRUE(GetFirstEvent(one.get(), &e, &last));
    EXPECT_EQ(last, 1);
    // An index past the only event is brought back to 0, and the call still delivers that event as
    // the last one.
    one->ReadIndex = 5;
    ASSERT_TRUE(GetNextEvent(one.get(), &e, &last));
    EXPECT_EQ(one->ReadIndex, 0u);
    EXPECT_EQ(last, 1);

    TrackPtr empty = TrackOf({});
    EXPECT_FALSE(GetFirstEvent(empty.get(), &e, &last));
    EXPECT_FALSE(GetNextEvent(empty.get(), &e, &last));
}

TEST(GetCurrentEvent, PastTheEndParksIndexAtCount) {
    TrackPtr t = TrackOf({1, 2, 3});
    Event e{};
    uint32_t index = 0;
    t->ReadIndex = 2;
    EXPECT_TRUE(GetCurrentEvent(t.get(), &e, &index));
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(EventTime(e), 3u);
    // Any position beyond the end is pulled back to Count, here from 7 to 3, so a later insert or
    // advance starts from a known place.
    t->ReadIndex = 7;
    EXPECT_FALSE(GetCurrentEvent(t.get(), &e));
    EXPECT_EQ(t->ReadIndex, 3u);
    EXPECT_FALSE(GetCurrentEvent(TrackOf({}).get(), &e));
}

TEST(GetEventAt, BoundsAndLeavesReadIndex) {
    TrackPtr t = TrackOf({1, 2});
    Event e{};
    EXPECT_TRUE(GetEventAt(t.get(), 0, &e));
    EXPECT_EQ(EventTime(e), 1u);
    EXPECT_FALSE(GetEventAt(t.get(), 2, &e));
    // Still 1 from the second insert: neither the successful nor the failed lookup moved the
    // cursor.
    EXPECT_EQ(t->ReadIndex, 1u);
}

TEST(AdvanceReadIndex, MayReachCountButNotPass) {
    TrackPtr t = TrackOf({1, 2});
    t->ReadIndex = 1;
    EXPECT_TRUE(AdvanceReadIndex(t.get()));
    // Count itself is a legal resting place meaning the end has been reached. Only the attempt to
    // go beyond it fails.
    EXPECT_EQ(t->ReadIndex, 2u);
    EXPECT_FALSE(AdvanceReadIndex(t.get()));
    EXPECT_EQ(t->ReadIndex, 2u);
}

// A note-on with velocity 0 acts as a note-off in MIDI, so it is skipped like the controller and
// the program change. Any channel counts, as status 0x91 shows.
TEST(NextSoundingNoteOn, SkipsSilentAndOtherEvents) {
    TrackPtr t(Track_Alloc(8));
    for (Event e : {Note(0, 60), Note(1, 60, 0x90, 0), Note(2, 7, 0xB0), Note(3, 62, 0x91), Note(4, 1, 0xC0)})
        InsertEvent(t.get(), e);
    t->ReadIndex = 0;
    EXPECT_TRUE(NextSoundingNoteOn(t.get()));
    // The search begins after the current event: index 0 holds a sounding note-on itself but is
    // passed over. When nothing is left the cursor parks at Count, here 5, and stays there.
    EXPECT_EQ(t->ReadIndex, 3u);
    EXPECT_FALSE(NextSoundingNoteOn(t.get()));
    EXPECT_EQ(t->ReadIndex, 5u);
    EXPECT_FALSE(NextSoundingNoteOn(t.get()));
}

TEST(FindNoteOn, MatchesExactStatusAndKey) {
    TrackPtr t(Track_Alloc(8));
    for (Event e : {Note(0, 60, 0x91), Note(1, 61), Note(2, 60), Note(3, 60)}) InsertEvent(t.get(), e);
    EXPECT_TRUE(FindNoteOn(t.get(), 0x90, 60));
    // The cursor stood at 3 after the inserts, so finding index 2 shows the search starts from the
    // beginning. Index 0 has the right key but another channel in its status.
    EXPECT_EQ(t->ReadIndex, 2u);
    EXPECT_FALSE(FindNoteOn(t.get(), 0x92, 60));
    // A miss leaves the cursor on the last event, not at Count as NextSoundingNoteOn does. On an
    // empty track it is reset to 0.
    EXPECT_EQ(t->ReadIndex, 3u);
    TrackPtr empty = TrackOf({});
    empty->ReadIndex = 4;
    EXPECT_FALSE(FindNoteOn(empty.get(), 0x90, 60));
    EXPECT_EQ(empty->ReadIndex, 0u);
}

TEST(Marks, SetOrsBitsAndClearSetsAll) {
    TrackPtr t = TrackOf({1, 2});
    EXPECT_TRUE(SetMarks(t.get(), 1, kMarkMatched));
    EXPECT_TRUE(SetMarks(t.get(), 1, 4));
    EXPECT_FALSE(SetMarks(t.get(), 2, 1));
    // The second call adds bit 4 to kMarkMatched instead of replacing it, which gives 5. Index 2
    // equals Count and is refused.
    EXPECT_EQ(t->Events[1].marks, 5);
    EXPECT_EQ(t->Events[0].marks, 0);
    EXPECT_TRUE(ClearMarks(t.get(), 0));
    EXPECT_EQ(t->Events[1].marks, 0);
}

// ---- Marker texts ----

TEST(MarkerTexts, CopiesUpToLengthOrNulAndResolvesReferences) {
    TrackPtr t(Track_Alloc(4));
    t->Type = MarkerTrack;
    // The length cuts the text to its first 4 characters. A NUL inside the length ends it sooner,
    // so the next text becomes "end".
    uint32_t a = Track_AddText(t.get(), "{S1} intro", 4);
    uint32_t b = Track_AddText(t.get(), "end\0junk", 8);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    std::vector<uint32_t> refs;
    // The source string dies at the end of each call, so the track must hold its own copy.
    // References go on from 3 to 22, which makes 23 the first invalid one.
    for (int i = 0; i < 20; ++i) refs.push_back(Track_AddText(t.get(), std::to_string(i).c_str(), 5));
    EXPECT_STREQ(MarkerText(t.get(), MakeEvent(0, a)), "{S1}");
    EXPECT_STREQ(MarkerText(t.get(), MakeEvent(0, b)), "end");
    EXPECT_STREQ(MarkerText(t.get(), MakeEvent(0, refs[19])), "19");
    // References count from 1, so 0 can stand for no text and for a failed Track_AddText.
    EXPECT_EQ(MarkerText(t.get(), MakeEvent(0, 0)), nullptr);
    EXPECT_EQ(MarkerText(t.get(), MakeEvent(0, 23)), nullptr);
    EXPECT_EQ(MarkerText(nullptr, MakeEvent(0, 1)), nullptr);
}

TEST(MarkerTexts, DeletedEventKeepsTextUntilTrackIsFreed) {
    TrackPtr t(Track_Alloc(4));
    t->Type = MarkerTrack;
    Event m = MakeEvent(0, Track_AddText(t.get(), "A", 1));
    InsertEvent(t.get(), m);
    ASSERT_TRUE(DeleteEvent(t.get()));
    // Only the event leaves the track. The text belongs to the track's table, so the copy in m,
    // whose message holds the reference, still resolves.
    EXPECT_STREQ(MarkerText(t.get(), m), "A");
    // Freeing the track (at scope end) frees the text: the leak check sees it.
}

TEST(MarkerTexts, FailedCopyReturnsZeroAndLeavesTheMessageToTheCaller) {
    for (int failAfter : {0, 1}) {  // the table, then the copy of a first text
        TrackPtr u(Track_Alloc(1));
        ScopedMessageRecorder rec;
        vexa::FailAllocationAfter(failAfter);
        EXPECT_EQ(Track_AddText(u.get(), "x", 1), 0u);
        EXPECT_TRUE(rec.shown.empty());
        // A failed copy must not count as an entry, or a later reference would resolve to a text
        // that was never stored.
        EXPECT_EQ(u->TextCount, 0u);
    }
}

}  // namespace

namespace {

// ---- List level ----

class SongList : public ::testing::Test {
protected:
    void SetUp() override { TrackList_Init(&list); }
    // Frees the tracks still linked at the end. A track taken out with TrackList_Remove is no
    // longer covered and must be freed by its test.
    void TearDown() override { TrackList_Clear(&list); }

    // Links a track directly, so several tracks may share a number. NewTrack would replace the
    // earlier one instead.
    Track* Add(int32_t number, int32_t type = MidiTrack) {
        Track* t = Track_Alloc(4);
        t->Number = number;
        t->Type = type;
        TrackList_Add(&list, t);
        return t;
    }
    // Also checks Prev, Tail and TrackCount during the walk, so each comparison of numbers tests
    // the whole linkage.
    std::vector<int32_t> Numbers() const {
        std::vector<int32_t> v;
        const Track* prev = nullptr;
        for (const Track* t = list.Head; t; prev = t, t = t->Next) {
            EXPECT_EQ(t->Prev, prev);
            v.push_back(t->Number);
        }
        EXPECT_EQ(list.Tail, prev);
        EXPECT_EQ(list.TrackCount, v.size());
        return v;
    }

    TrackList list{};
};

TEST_F(SongList, AddLinksInNumberOrderEqualBeforeExisting) {
    Track* first259 = Add(259);
    for (int32_t n : {3, 0, 256, 1}) Add(n);
    Track* second259 = Add(259);
    Add(260);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{0, 1, 3, 256, 259, 259, 260}));
    // The newer track goes in front of the one with the same number, the reverse of InsertEvent,
    // where equal ticks keep their insertion order.
    EXPECT_EQ(second259->Next, first259);
}

TEST_F(SongList, RemoveHeadMiddleTailAndLast) {
    Track* a = Add(0);
    Track* b = Add(1);
    Track* c = Add(2);
    Track* d = Add(3);
    // The result is the track before the removed one, or the one after it when the head was
    // removed: b gives a, then a gives c. Removing the only track gives null.
    EXPECT_EQ(TrackList_Remove(&list, b), a);
    EXPECT_EQ(TrackList_Remove(&list, a), c);
    EXPECT_EQ(TrackList_Remove(&list, d), c);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{2}));
    ScopedMessageRecorder rec;
    EXPECT_EQ(TrackList_Remove(&list, c), nullptr);
    EXPECT_EQ(list.Head, nullptr);
    EXPECT_EQ(list.Tail, nullptr);
    EXPECT_EQ(list.TrackCount, 0);
    EXPECT_TRUE(rec.shown.empty());
    // Removal unlinks without freeing, so the test still owns these four.
    for (Track* t : {a, b, c, d}) Track_Free(t);

    Track* e = Add(7);
    EXPECT_EQ(list.Head, e);
    EXPECT_EQ(list.Tail, e);
}

TEST_F(SongList, RemoveReportsAListShorterThanItsCount) {
    Track* t = Add(0);
    // The count is made wrong on purpose. Removing the only track empties the links while the
    // count still expects another, and that mismatch is reported.
    list.TrackCount = 2;
    ScopedMessageRecorder rec;
    TrackList_Remove(&list, t);
    EXPECT_EQ(rec.shown, std::vector{Err("Track count error", "Error")});
    Track_Free(t);
}

TEST_F(SongList, RemoveIgnoresATrackOutsideTheList) {
    Add(0);
    TrackPtr stray(Track_Alloc(1));
    TrackList_Remove(&list, stray.get());
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{0}));
}

TEST_F(SongList, NewTrackReplacesTheSameNumber) {
    Track* old = NewTrack(&list, 5, MidiTrack);
    InsertEvent(old, Note(0, 60));
    NewTrack(&list, 2, MidiTrack);
    Track* fresh = NewTrack(&list, 5, MarkerTrack);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{2, 5}));
    EXPECT_EQ(FindTrack(&list, 5), fresh);
    EXPECT_EQ(fresh->Count, 0u);
    EXPECT_EQ(fresh->Type, MarkerTrack);
    // NewTrack starts with room for 32 events, the figure the merge tests use for growth and for
    // filling a track.
    EXPECT_EQ(fresh->Capacity, 32u);
    EXPECT_EQ(FindTrack(&list, 4), nullptr);
}

TEST_F(SongList, ClearFreesEverythingAndCanRepeat) {
    Track* m = NewTrack(&list, TrackNo::Marker, MarkerTrack);
    // Text, names, title and list text are each given an allocation, so the leak check would
    // notice if TrackList_Clear missed one. The pointers must read null afterwards, or the second
    // clear would free them again.
    InsertEvent(m, MakeEvent(0, Track_AddText(m, "{S}", 3)));
    m->TrackName = vexa::CopyText("Markers", 7);
    NewTrack(&list, 0, MidiTrack)->InstrName = vexa::CopyText("Piano", 5);
    list.Title = vexa::CopyText("T", 1);
    list.Text = vexa::CopyText("X", 1);
    TrackList_Clear(&list);
    EXPECT_EQ(list.Head, nullptr);
    EXPECT_EQ(list.Tail, nullptr);
    EXPECT_EQ(list.TrackCount, 0);
    EXPECT_EQ(list.Title, nullptr);
    EXPECT_EQ(list.Text, nullptr);
    TrackList_Clear(&list);
}

TEST_F(SongList, MergeInterleavesIntoExistingTrack) {
    Track* dest = NewTrack(&list, 1, MidiTrack);
    for (Event e : {Note(0, 1), Note(10, 2), Note(20, 3)}) InsertEvent(dest, e);
    TrackPtr src(Track_Alloc(40));
    // One event at tick 10 and 39 at tick 30, all with key 100, so the merge has to place one
    // between existing events and append the rest.
    for (uint32_t i = 0; i < 40; ++i) InsertEvent(src.get(), Note(i == 0 ? 10 : 30, 100));
    src->ReadIndex = 3;
    ASSERT_TRUE(MergeTrack(&list, 1, src.get()));
    EXPECT_EQ(dest->Count, 43u);
    // Growth adds the source's 40 events and 32 spare slots to the old 32, giving 104, although
    // only 43 are used.
    EXPECT_EQ(dest->Capacity, 32u + 40 + 32);
    std::vector<uint8_t> keys = Keys(dest);
    keys.resize(4);
    EXPECT_EQ(keys, (std::vector<uint8_t>{1, 2, 100, 3}));  // equal ticks: source after
    std::vector<uint32_t> ticks = Ticks(dest);
    EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
    // The merge walks the source with its own cursor, starting at the first event despite the 3
    // set above and ending on the last. Callers that need the old position must save it.
    EXPECT_EQ(src->ReadIndex, 39u);
}

TEST_F(SongList, MergeCreatesTheTrackWhenMissing) {
    Add(0);
    Add(300);
    TrackPtr src = TrackOf({4, 8});
    ASSERT_TRUE(MergeTrack(&list, 256, src.get()));
    Track* t = FindTrack(&list, 256);
    ASSERT_TRUE(t);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{0, 256, 300}));
    EXPECT_EQ(Ticks(t), (std::vector<uint32_t>{4, 8}));
    // A track created by the merge gets the source's 2 events plus 32 spare slots.
    EXPECT_EQ(t->Capacity, 34u);

    TrackPtr empty = TrackOf({});
    // Merging an empty source succeeds and changes nothing.
    EXPECT_TRUE(MergeTrack(&list, 256, empty.get()));
    EXPECT_EQ(t->Count, 2u);
}

TEST_F(SongList, MergeOfATrackIntoItselfDoublesItsEvents) {
    Track* t = NewTrack(&list, 1, MidiTrack);
    // Fills all 32 slots, four events to a tick, so the self-merge must move the very array it is
    // reading. The keys then show each tick's originals followed by their copies.
    for (uint32_t i = 0; i < 32; ++i) InsertEvent(t, Note(i / 4, uint8_t(i)));
    ASSERT_TRUE(MergeTrack(&list, 1, t));
    EXPECT_EQ(t->Count, 64u);
    std::vector<uint8_t> keys = Keys(t);
    keys.resize(8);
    EXPECT_EQ(keys, (std::vector<uint8_t>{0, 1, 2, 3, 0, 1, 2, 3}));
}

TEST_F(SongList, MergeFailuresReport) {
    TrackPtr src = TrackOf({1, 2});
    {
        ScopedMessageRecorder rec;
        vexa::FailAllocationAfter(0);
        EXPECT_FALSE(MergeTrack(&list, 256, src.get()));
        EXPECT_EQ(rec.shown, std::vector{Err("Track Alloc failed", "Vexa: Error")});
        // A failed creation must not leave an empty track linked into the list.
        EXPECT_EQ(list.Head, nullptr);
    }
    Track* full = NewTrack(&list, 1, MidiTrack);
    // Uses up the initial 32 slots so that merging two more events has to allocate. When that
    // fails, the destination keeps its 32 events with none of the source added.
    for (uint32_t i = 0; i < 32; ++i) InsertEvent(full, Note(i, 1));
    ScopedMessageRecorder rec;
    vexa::FailAllocationAfter(0);
    EXPECT_FALSE(MergeTrack(&list, 1, src.get()));
    EXPECT_EQ(rec.shown, std::vector{Err("Out of Memory", "Vexa: Error")});
    EXPECT_EQ(full->Count, 32u);
}

TEST_F(SongList, CountTracksCountsNumberedMusicTracksOnRecount) {
    Add(0);
    Add(1);
    Add(2);
    Add(TrackNo::Tempo, TempoTrack);
    list.TicksPerQuarter = 480;
    uint32_t tpq = 0, music = 9;
    // With 0 as the last argument the stored count is reported, still 0 here. With 1 the list is
    // counted again and the result stored. Number 0 and the tempo track are left out, so four
    // tracks give 2.
    EXPECT_TRUE(CountTracks(&list, &tpq, &music, 0));
    EXPECT_EQ(music, 0u);
    EXPECT_TRUE(CountTracks(&list, &tpq, &music, 1));
    EXPECT_EQ(tpq, 480u);
    EXPECT_EQ(music, 2u);
    EXPECT_EQ(list.MusicTrackCount, 2u);
}

TEST_F(SongList, PlayStateChannelAndPort) {
    Track* a = Add(0);
    Track* fixed = Add(1);
    Track* tempo = Add(TrackNo::Tempo, TempoTrack);
    // State 2 is sticky: SetPlayState returns true but leaves it, and MuteMusicTracks passes over
    // it too.
    fixed->PlayState = 2;
    EXPECT_TRUE(SetPlayState(&list, 0, 1));
    EXPECT_TRUE(SetPlayState(&list, 1, 1));
    EXPECT_EQ(a->PlayState.load(), 1);
    EXPECT_EQ(fixed->PlayState.load(), 2);
    EXPECT_TRUE(SetPlayState(&list, 0, 0));
    EXPECT_TRUE(SetPlayState(&list, 1, 0));
    EXPECT_EQ(a->PlayState.load(), 0);
    EXPECT_EQ(fixed->PlayState.load(), 2);
    EXPECT_FALSE(SetPlayState(&list, 9, 1));

    MuteMusicTracks(&list);
    EXPECT_EQ(a->PlayState.load(), 1);
    EXPECT_EQ(fixed->PlayState.load(), 2);
    EXPECT_EQ(tempo->PlayState.load(), 0);

    EXPECT_TRUE(SetTrackChannel(&list, 0, 17));
    // Channels run up to 16, so 17 is held at 16 instead of being refused.
    EXPECT_EQ(a->Channel.load(), 16);
    EXPECT_TRUE(SetTrackChannel(&list, 0, 3));
    EXPECT_EQ(a->Channel.load(), 3);
    EXPECT_TRUE(SetTrackPort(&list, 0, 2));
    EXPECT_EQ(a->Port.load(), 2);
    EXPECT_FALSE(SetTrackPort(&list, 9, 2));
}

TEST_F(SongList, SeekAllThenSavePlayPositions) {
    Track* a = Add(0);
    Track* b = Add(1);
    for (Event e : {Note(0, 1), Note(10, 1), Note(20, 1)}) InsertEvent(a, e);
    InsertEvent(b, Note(5, 1));
    Add(2);  // empty: no position to find
    SeekAllTracks(&list, 10);
    EXPECT_EQ(a->ReadIndex, 1u);
    // The only event of b, at tick 5, lies before tick 10, so the seek rests on it as the last
    // event.
    EXPECT_EQ(b->ReadIndex, 0u);
    EXPECT_EQ(a->SeqIndex.load(), 0u);
    SavePlayPositions(&list);
    // Seeking moves only ReadIndex. SeqIndex changes when SavePlayPositions copies it, so the save
    // has to come after the seek.
    EXPECT_EQ(a->SeqIndex.load(), 1u);
    EXPECT_EQ(b->SeqIndex.load(), 0u);
}

TEST_F(SongList, DetectChannelsFromChannelMessages) {
    struct Case {
        std::vector<uint8_t> statuses;
        uint8_t before;
        uint8_t after;
    };
    // clang-format off
    const Case cases[] = {
        {{}, 5, 1},
        {{0xF0, 0x80, 0xFF}, 5, 1},  // nothing from 0x90 to 0xEF
        {{0x93, 0xB3, 0xE3, 0x81}, 0, 4},
        {{0x9F}, 0, 16},
        {{0x90, 0x91}, 7, 7},
    };
    // clang-format on
    int32_t n = 0;
    // Kept in the order of the cases, so the same index finds a track and its expected channel.
    std::vector<Track*> tracks;
    for (const Case& c : cases) {
        Track* t = Add(n++);
        t->Channel = c.before;
        for (uint8_t s : c.statuses) InsertEvent(t, Note(0, 60, s));
        tracks.push_back(t);
    }
    Track* meta = Add(TrackNo::Tempo, TempoTrack);
    meta->Channel = 9;
    // The channel is the low four bits of the status plus 1, so 0x93 gives 4. Note-offs such as
    // 0x81 do not count. A track without a counted message gets 1, and one that mixes channels
    // keeps its old value, here 7.
    DetectChannels(&list);
    for (size_t i = 0; i < tracks.size(); ++i) EXPECT_EQ(tracks[i]->Channel.load(), cases[i].after) << i;
    EXPECT_EQ(meta->Channel.load(), 9);
}

TEST_F(SongList, DetectProgramsTakesTheFirstAtTickZero) {
    Track* t = Add(0);
    for (Event e : {Note(0, 60), Note(0, 5, 0xC2), Note(0, 9, 0xC2), Note(1, 60)}) InsertEvent(t, e);
    Track* late = Add(1);
    for (Event e : {Note(0, 60), Note(1, 5, 0xC0)}) InsertEvent(late, e);
    DetectPrograms(&list);
    // Programs are stored from 1, so data byte 5 becomes 6 and 0 means none was found. The second
    // change at tick 0 is ignored, as is the one at tick 1 in the other track, which keeps its
    // template.
    EXPECT_EQ(t->Program, 6);
    EXPECT_EQ(t->ProgramEvent.message, MakeMessage(0xC2, 5, 64));
    EXPECT_EQ(late->Program, 0);
    EXPECT_EQ(late->ProgramEvent.message, 0xC0u);
}

}  // namespace

}  // namespace vexa
