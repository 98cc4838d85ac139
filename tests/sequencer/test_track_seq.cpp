/*
 * Checks the calls that walk and edit a track through SeqIndex, the sequencer's own position, and
 * that they leave the separate ReadIndex alone. TrackOf builds a small track, a test places
 * SeqIndex directly or lets a call move it, and then compares the event, the last-event flag and
 * both indices. Where a call must fail, a message recorder is put in place first, so that the
 * exact error box can be compared with Err.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/recording_message_service.h"
#include "sequencer/track_seq.h"
#include "song/track_store.h"

namespace vexa {

namespace {

using vexa::MsgButtons;
using vexa::MsgIcon;
using vexa::ScopedMessageRecorder;
using vexa::ShownMessage;

// Tracks come from Track_Alloc and must go back through Track_Free, not delete.
struct TrackDeleter {
    void operator()(Track* t) const { Track_Free(t); }
};
using TrackPtr = std::unique_ptr<Track, TrackDeleter>;

TrackPtr TrackOf(const std::vector<uint32_t>& ticks) {
    TrackPtr t(Track_Alloc(4));
    uint8_t key = 0;
    // The key rises with each event, so that no two events carry the same note.
    for (uint32_t tick : ticks) InsertEvent(t.get(), MakeEvent(tick, MakeMessage(0x90, key++, 64)));
    return t;
}

ShownMessage Err(const char* text) { return {text, "Error", MsgIcon::Error, MsgButtons::Ok}; }

TEST(SeqWalk, WalksOnSeqIndexOnly) {
    TrackPtr t = TrackOf({1, 2, 3});
    t->ReadIndex = 1;
    Event e{};
    int last = -1;
    ASSERT_TRUE(SeqGetFirstEvent(t.get(), &e, &last));
    EXPECT_EQ(last, 0);
    // Two steps reach tick 3; the third finds no further event, yet succeeds and stays on the last
    // one with the flag set.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(SeqGetNextEvent(t.get(), &e, &last));
    EXPECT_EQ(EventTime(e), 3u);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(t->SeqIndex.load(), 2u);
    EXPECT_EQ(t->ReadIndex, 1u);
}

TEST(SeqCurrentEvent, CurrentAndPreviousWithinTrack) {
    TrackPtr t = TrackOf({1, 2, 3});
    Event e{};
    int last = -1;
    t->SeqIndex = 0;
    // At index 0 there is nothing earlier, so the call yields the first event itself.
    ASSERT_TRUE(Track_SeqGetPrevEvent(t.get(), &e));
    EXPECT_EQ(EventTime(e), 1u);
    t->SeqIndex = 2;
    ASSERT_TRUE(SeqGetCurrentEvent(t.get(), &e, &last));
    EXPECT_EQ(EventTime(e), 3u);
    EXPECT_EQ(last, 1);
    ASSERT_TRUE(Track_SeqGetPrevEvent(t.get(), &e));
    EXPECT_EQ(EventTime(e), 2u);
    EXPECT_EQ(t->SeqIndex.load(), 2u);
}

TEST(SeqCurrentEvent, IndexPastTheEndReports) {
    TrackPtr t = TrackOf({1, 2});
    // With two events, index 2 is the first position past the end.
    t->SeqIndex = 2;
    ScopedMessageRecorder rec;
    Event e{};
    int last = 0;
    EXPECT_FALSE(SeqGetCurrentEvent(t.get(), &e, &last));
    EXPECT_FALSE(Track_SeqGetPrevEvent(t.get(), &e));
    EXPECT_EQ(rec.shown, (std::vector{Err("Track SeqIndex error in SeqGetCurrentEvent"),
                                      Err("Track SeqIndex error in Track_SeqGetPrevEvent")}));
    rec.Clear();
    TrackPtr empty = TrackOf({});
    // An empty track fails too, but silently, since having no events is not an index error here.
    EXPECT_FALSE(SeqGetCurrentEvent(empty.get(), &e, &last));
    EXPECT_FALSE(Track_SeqGetPrevEvent(empty.get(), &e));
    EXPECT_TRUE(rec.shown.empty());
}

TEST(SeqEdit, InsertAndDeleteMoveSeqIndexNotReadIndex) {
    TrackPtr t = TrackOf({10, 20, 30});
    t->ReadIndex = 2;
    t->Done = 1;
    // Tick 15 sorts between 10 and 20, so SeqIndex lands on 1, and Done is cleared because there
    // is something to play again.
    ASSERT_TRUE(SeqInsertEvent(t.get(), MakeEvent(15, MakeMessage(0x80, 60))));
    EXPECT_EQ(t->SeqIndex.load(), 1u);
    EXPECT_EQ(t->Done.load(), 0u);
    // Removes the event at SeqIndex, the 15 just inserted; 20 slides back into slot 1 and the
    // index stays put.
    ASSERT_TRUE(SeqDeleteEvent(t.get()));
    EXPECT_EQ(t->Count, 3u);
    EXPECT_EQ(EventTime(t->Events[1]), 20u);
    EXPECT_EQ(t->SeqIndex.load(), 1u);
    EXPECT_EQ(t->ReadIndex, 2u);
}

TEST(SeqEdit, DeleteWithBadIndexReports) {
    struct Case {
        std::vector<uint32_t> ticks;
        uint32_t index;
        const char* text;
    };
    for (Case c :
         {Case{{}, 1, "Track index error 0 in SeqDeleteEvent"}, Case{{5}, 1, "Track index error in SeqDeleteEvent"}}) {
        TrackPtr t = TrackOf(c.ticks);
        t->SeqIndex = c.index;
        ScopedMessageRecorder rec;
        EXPECT_FALSE(SeqDeleteEvent(t.get()));
        EXPECT_EQ(rec.shown, std::vector{Err(c.text)});
        EXPECT_EQ(t->Count, c.ticks.size());
    }
}

}  // namespace

}  // namespace vexa
