// MIDI input through the library's callback, fed by the virtual input:
// through-routing, capture for a window, recording into a capture queue.
#include <functional>
#include <thread>

#include "platform/recording_message_service.h"
#include "seq_fixture.h"
#include "song/capture_queue.h"

namespace vexa {

namespace {

namespace virt = vexa::mm::virt;

// Holds one capture queue for the length of a test: made in the constructor with room for n
// records and freed in the destructor, so whatever a test wants to see must be read before its
// body ends.
struct Queue {
    explicit Queue(uint32_t n) : q(CaptureQueue_Create(n)) {}
    ~Queue() { CaptureQueue_Free(q); }
    // Reads until CaptureQueue_Read finds nothing more, which leaves the queue empty; a second
    // call returns only what has arrived since.
    std::vector<SeqCaptureRecord> Drain() {
        std::vector<SeqCaptureRecord> r;
        SeqCaptureRecord rec;
        while (CaptureQueue_Read(q, &rec)) r.push_back(rec);
        return r;
    }
    SeqCaptureQueue* q;
};

// Keeps the messages in their order and drops tick and device, for tests that compare content
// alone.
std::vector<uint32_t> Messages(const std::vector<SeqCaptureRecord>& records) {
    std::vector<uint32_t> m;
    for (const auto& r : records) m.push_back(r.message);
    return m;
}

class InputTest : public SeqTest {
protected:
    void SetUp() override {
        SeqTest::SetUp();
        capture = vexa::RegisterWindow(&captured);
    }
    void TearDown() override {
        // Recording and capture end first, then pending posts are delivered while the window still
        // exists to take them. Only after that is the window unregistered and the base fixture
        // torn down.
        SeqStopRecord();
        SeqCaptureOff();
        vexa::DeliverPosted();
        vexa::UnregisterWindow(capture);
        SeqTest::TearDown();
    }
    // Delivers pending posts into the log, then swaps the log out, so each call returns only the
    // messages since the last one.
    std::vector<Posted> Captured() {
        vexa::DeliverPosted();
        std::vector<Posted> m;
        m.swap(captured.messages);
        return m;
    }
    // Recording from tick 0 with the count-in off unless asked for.
    void Record(TestSong& song, SeqCaptureQueue* q, uint32_t recordOn = 0) {
        SeqMetronome m = DefaultMetronome(0);
        m.RecordOn = recordOn;
        SeqSetMetronome(&m);
        SeekAllTracks(song.song(), 0);
        SavePlayPositions(song.song());
        // Must come before SeqStartRecord, because registering a new song would end a recording
        // already under way.
        SeqRegisterTrackList(song.song());
        SeqSetTime(0);
        ASSERT_EQ(SeqStartRecord(0, q), 1u);
    }

    PostedLog captured;
    vexa::WindowHandle capture = 0;
};

TEST_F(InputTest, ThruSendsToItsDeviceAndForcesOnlyChannelMessages) {
    struct Case {
        uint32_t device, channel, in, out, outDevice;
        // clang-format off
    } cases[] = {
        {1, 0, Msg(0x90, 0x3C, 0x40), Msg(0x90, 0x3C, 0x40), 0},
        {1, 5, Msg(0x90, 0x3C, 0x40), Msg(0x94, 0x3C, 0x40), 0},
        {2, 16, Msg(0xB3, 64, 127), Msg(0xBF, 64, 127), 1},
        {2, 5, Msg(0xF8), Msg(0xF8), 1},  // a clock tick keeps its status
    };
    // clang-format on
    ASSERT_EQ(SeqCaptureOn(capture), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.in << " channel " << std::dec << c.channel);
        ASSERT_EQ(SeqSetMidiThru(1, c.device, c.channel), 1u);
        TakeSent();  // the release of the previous case's key
        ASSERT_TRUE(virt::FeedInput(0, c.in));
        EXPECT_EQ(TakeSent(), (std::vector<SentAt>{{c.outDevice, 0, c.out}}));
        // The window gets the message as played.
        EXPECT_EQ(Captured(), (std::vector<Posted>{{vexa::WM_USER, 0, int32_t(c.in)}}));
    }
    ASSERT_EQ(SeqSetMidiThru(0, 1, 0), 1u);
    ASSERT_TRUE(virt::FeedInput(0, Msg(0x90, 60, 1)));
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(InputTest, ThruDeviceIsCheckedAgainstTheOpenOutputs) {
    vexa::ScopedMessageRecorder messages;
    EXPECT_EQ(SeqSetMidiThru(1, 3, 0), 0u);
    EXPECT_EQ(messages.shown,
              (std::vector<vexa::ShownMessage>{{"Invalid MIDI Device for Through-routing", "Vexa Sequencer",
                                                vexa::MsgIcon::Information, vexa::MsgButtons::Ok}}));
    // Routing stays off until a valid device is set.
    ASSERT_EQ(SeqCaptureOn(capture), 1u);
    virt::FeedInput(0, Msg(0x90, 60, 1));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(SeqSetMidiThru(1, 0, 0), 0u);

    // Without an open output any device is taken, as index 0.
    SeqSuspendMidi(1, nullptr);
    messages.Clear();
    EXPECT_EQ(SeqSetMidiThru(1, 2, 0), 1u);
    EXPECT_TRUE(messages.shown.empty());
    SeqSuspendMidi(0, nullptr);
    SeqCaptureOn(capture);
    virt::FeedInput(0, Msg(0x90, 60, 1));
    EXPECT_EQ(TakeSent(), (std::vector<SentAt>{{0, 0, Msg(0x90, 60, 1)}}));
}

TEST_F(InputTest, ActiveSensingIsNeitherEchoedNorPostedNorRecorded) {
    TestSong song;
    Queue queue(8);
    Record(song, queue.q);
    ASSERT_EQ(SeqCaptureOn(capture), 1u);
    // The feed succeeds, so the empty results below come from filtering and not from a closed
    // input.
    ASSERT_TRUE(virt::FeedInput(0, Msg(0xFE)));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_TRUE(Captured().empty());
    EXPECT_EQ(queue.q->count.load(), 0u);
}

// What is played is heard in every state, as on a digital piano; capture
// and recording only add where else it goes, and ending either leaves the
// keys held to be released through thru as played.
TEST_F(InputTest, InputsDeliverFromOpeningToClosingAndThruSoundsInEveryState) {
    TestSong song;
    song.Note(100000, 1);
    Queue queue(16);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool posted, recorded;
    } steps[] = {
        {"idle", [] {}, false, false},
        {"capturing", [this] { SeqCaptureOn(capture); }, true, false},
        {"capturing and recording", [&] { Record(song, queue.q); }, true, true},
        {"recording after capture off", [] { SeqCaptureOff(); }, false, true},
        {"idle after the recording", [] { SeqStopRecord(); }, false, false},
    };
    uint8_t key = 60;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        TakeSent();
        Captured();
        queue.Drain();
        ASSERT_TRUE(virt::FeedInput(0, Msg(0x90, key, 100)));
        EXPECT_EQ(TakeSent(), (std::vector<SentAt>{{0, 0, Msg(0x90, key, 100)}}));
        EXPECT_EQ(Captured().size(), step.posted ? 1u : 0u);
        EXPECT_EQ(Messages(queue.Drain()),
                  step.recorded ? std::vector<uint32_t>{Msg(0x90, key, 100)} : std::vector<uint32_t>{});
        ++key;
    }
    // Nothing was released when capture and the recording ended: the keys
    // are still held.
    EXPECT_EQ(TakeSent(), std::vector<SentAt>{});
    EXPECT_EQ(SeqCaptureOn(0), 0u);
}

TEST_F(InputTest, CapturingAndRecordingAtOnceKeepEveryMessageInOrder) {
    TestSong song;
    // Six keys with a press and a release each make 12 messages, so 16 places hold them all
    // without a drop.
    Queue queue(16);
    Record(song, queue.q);
    ASSERT_EQ(SeqCaptureOn(capture), 1u);
    std::vector<uint32_t> played;
    for (uint8_t k = 60; k < 66; ++k) {
        played.push_back(Msg(0x90, k, 100));
        played.push_back(Msg(0x80, k, 0));
    }
    for (uint32_t m : played) ASSERT_TRUE(virt::FeedInput(0, m));
    std::vector<Posted> expected;
    for (uint32_t m : played) expected.push_back({vexa::WM_USER, 0, int32_t(m)});
    EXPECT_EQ(Captured(), expected);
    auto records = queue.Drain();
    EXPECT_EQ(Messages(records), played);
    EXPECT_EQ(records[0].device, 0);  // the system's number of "Virtual In"
}

TEST_F(InputTest, RecordedTicksStandStillDuringTheCountInThenFollowTheClock) {
    Tempo(480, 100.0f);  // 0.8 ticks per step
    TestSong song(480);
    song.Metre(0, 4, 2);
    Queue queue(16);
    Record(song, queue.q, 1);  // two 4/4 count-in measures: 3840 ticks of its own clock

    // 100 and 4700 steps make the 4800 that the count-in takes (3840 / 0.8). The first two
    // messages thus arrive while the song clock is still at 0.
    vexa::mm::StepManualTimers(100);
    ASSERT_TRUE(virt::FeedInput(0, Msg(0x90, 60, 90)));
    vexa::mm::StepManualTimers(4700);  // the count-in is over after 4800 steps
    ASSERT_TRUE(virt::FeedInput(0, Msg(0x80, 60, 0)));
    vexa::mm::StepManualTimers(200);
    ASSERT_TRUE(virt::FeedInput(0, Msg(0x90, 62, 90)));
    // No step lies between the last message and this reading, so its record must carry exactly
    // this tick. 200 steps at 0.8 give about 160 ticks, well above the 100 asked for.
    uint32_t now = SeqGetTime();
    ASSERT_GT(now, 100u);

    auto records = queue.Drain();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].tick, 0u);
    EXPECT_EQ(records[1].tick, 0u);
    EXPECT_EQ(records[2].tick, now);
}

TEST_F(InputTest, FullQueueDropsAndFlagsThenTakesRecordsAtTheStartAgain) {
    TestSong song;
    Queue queue(3);
    Record(song, queue.q);
    for (uint8_t k = 1; k <= 5; ++k) ASSERT_TRUE(virt::FeedInput(0, Msg(0x90, k, 1)));
    EXPECT_EQ(CaptureQueue_Lost(queue.q), 2u);
    EXPECT_EQ(Messages(queue.Drain()), (std::vector<uint32_t>{Msg(0x90, 1, 1), Msg(0x90, 2, 1), Msg(0x90, 3, 1)}));
    ASSERT_TRUE(virt::FeedInput(0, Msg(0x90, 6, 1)));
    EXPECT_EQ(queue.q->start->message, Msg(0x90, 6, 1));
    EXPECT_EQ(Messages(queue.Drain()), std::vector<uint32_t>{Msg(0x90, 6, 1)});
}

TEST_F(InputTest, StartRecordRefusesANullQueue) {
    EXPECT_EQ(SeqStartRecord(100, nullptr), 0u);
    EXPECT_EQ(SeqGetState(), 0u);
    ASSERT_TRUE(virt::FeedInput(0, Msg(0x90, 60, 1)));
    EXPECT_EQ(TakeSent(), (std::vector<SentAt>{{0, 0, Msg(0x90, 60, 1)}}));  // only heard
}

// The input thread fills the ring while this thread drains it: every
// message arrives once, in order, and the count ends at 0.
TEST_F(InputTest, ProducerThreadThroughTheInputPathLosesAndDuplicatesNothing) {
    constexpr uint32_t kMessages = 60000;
    SeqSetMidiThru(0, 1, 0);
    TestSong song;
    Queue queue(64);  // small, so the ring wraps many times
    Record(song, queue.q);
    auto nth = [](uint32_t i) {
        return Msg(uint8_t(0x90 | (i >> 14 & 0x0F)), uint8_t(i >> 7 & 0x7F), uint8_t(i & 0x7F));
    };
    std::thread producer([&] {
        for (uint32_t i = 0; i < kMessages; ++i) {
            // Never more than the ring holds, so that nothing is dropped.
            while (queue.q->count.load() >= queue.q->capacity) std::this_thread::yield();
            virt::FeedInput(0, nth(i));
        }
    });
    std::vector<uint32_t> got;
    got.reserve(kMessages);
    SeqCaptureRecord r;
    while (got.size() < kMessages) {
        if (CaptureQueue_Read(queue.q, &r)) got.push_back(r.message);
        else std::this_thread::yield();
    }
    producer.join();
    EXPECT_EQ(queue.q->count.load(), 0u);
    EXPECT_EQ(CaptureQueue_Lost(queue.q), 0u);
    EXPECT_FALSE(CaptureQueue_Read(queue.q, &r));
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < kMessages; ++i) wrong += got[i] != nth(i);
    EXPECT_EQ(wrong, 0u);
}

}  // namespace

}  // namespace vexa
