// No note left sounding: what the virtual outputs actually sent, read back
// from their logs, must release every note it started (and lift the sustain
// pedal) by the time an output closes or a run is replaced.
#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "seq_fixture.h"
#include "song/capture_queue.h"

namespace vexa {

namespace {

namespace virt = vexa::mm::virt;

// The note-ons (status and key) and held pedals (status, 64) that a log
// leaves sounding, in channel and key order.
std::set<uint32_t> LeftSounding(uint32_t device) {
    std::set<uint32_t> on;
    for (const auto& s : virt::Sent(device)) {
        uint32_t kind = s.message & 0xF0, channel = s.message & 0x0F;
        uint32_t key = s.message >> 8 & 0x7F, value = s.message >> 16 & 0x7F;
        if (kind == 0x90 || kind == 0x80) {
            uint32_t note = (0x90 | channel) | key << 8;
            if (kind == 0x90 && value) on.insert(note);
            else on.erase(note);
        } else if (kind == 0xB0 && key == 64) {
            uint32_t pedal = (0xB0 | channel) | 64 << 8;
            if (value >= 64) on.insert(pedal);
            else on.erase(pedal);
        }
    }
    return on;
}

bool WaitFor(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class SoundingTest : public SeqTest {
protected:
    void SetUp() override {
        SeqTest::SetUp();
        virt::ClearSent(0);
        virt::ClearSent(1);
    }
    void TearDown() override {
        SeqStopRecord();
        SeqCaptureOff();
        SeqTest::TearDown();
    }
};

// Sent by an output's reset when the devices open again.
bool IsAllNotesOff(uint32_t message) { return (message & 0xFFF0) == (0xB0 | 123 << 8); }

void SuspendDevices() {
    SeqDeviceTable t{};
    SeqGetMidiDevices(&t);
    SeqSuspendMidi(1, &t);
}

// Positions a song at 0 and registers it, as the application does.
void Register(TestSong& song) {
    SeekAllTracks(song.song(), 0);
    SavePlayPositions(song.song());
    SeqRegisterTrackList(song.song());
    SeqSetTime(0);
}

// Keys held on the keyboard when the inputs close or the routing changes
// never see their release through it.
TEST_F(SoundingTest, KeysHeldThroughThruAreReleasedWhenTheRoutingChangesOrTheDevicesClose) {
    struct Case {
        const char* what;
        bool record;
        void (*end)();
        bool inputsRun;  // after it
    } cases[] = {
        {"through-routing off", false, [] { SeqSetMidiThru(0, 2, 3); }, true},
        {"another through device", true, [] { SeqSetMidiThru(1, 1, 3); }, true},
        {"another through channel", false, [] { SeqSetMidiThru(1, 2, 4); }, true},
        {"losing the focus", false, SuspendDevices, false},
        {"Select MIDI Devices", false, [] { SeqInitMidi(0); }, true},
        {"closing the devices", false, [] { SeqCloseMidi(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SeqInitMidi(0), 1u);  // open again after the previous case
        virt::ClearSent(0);
        virt::ClearSent(1);
        TestSong song;
        song.Note(100000, 1);
        SeqCaptureQueue* q = CaptureQueue_Create(16);
        SeqCaptureOn(window);
        if (c.record) {
            Register(song);
            ASSERT_EQ(SeqStartRecord(0, q), 1u);
        }
        ASSERT_EQ(SeqSetMidiThru(1, 2, 3), 1u);  // the second output, channel 3
        for (uint32_t m : {Msg(0x90, 60, 100), Msg(0x90, 64, 100), Msg(0x91, 67, 90), Msg(0xB0, 64, 127),
                           Msg(0x90, 64, 0), Msg(0x90, 72, 80), Msg(0x80, 72, 40)})
            ASSERT_TRUE(virt::FeedInput(0, m));
        ASSERT_EQ(LeftSounding(1), (std::set<uint32_t>{Msg(0x92, 60), Msg(0x92, 67), Msg(0xB2, 64)}));
        size_t before = virt::Sent(1).size();

        c.end();
        EXPECT_EQ(LeftSounding(1), std::set<uint32_t>{});
        // The releases owed, once each, and nothing else.
        auto sent = virt::Sent(1);
        std::vector<uint32_t> releases;
        for (size_t i = before; i < sent.size(); ++i)
            if (!IsAllNotesOff(sent[i].message)) releases.push_back(sent[i].message);
        EXPECT_EQ(releases, (std::vector<uint32_t>{Msg(0x82, 60), Msg(0x82, 67), Msg(0xB2, 64)}));
        for (const auto& m : virt::Sent(0)) EXPECT_TRUE(IsAllNotesOff(m.message));
        EXPECT_EQ(virt::FeedInput(0, Msg(0x90, 48, 100)), c.inputsRun);
        SeqStopRecord();
        SeqCaptureOff();
        CaptureQueue_Free(q);
        SeqSetMidiThru(1, 1, 0);
    }
}

// A long note on each output, played on the real timer thread, is sounding
// when its run is replaced or its outputs go.
TEST_F(SoundingTest, ARunReleasesItsNotesWhenItIsReplacedOrItsOutputsClose) {
    static TestSong* other = nullptr;
    struct Case {
        const char* what;
        bool runGoesOn;
        void (*end)();
    } cases[] = {
        {"SeqStartPlay during the run", true, [] { SeqStartPlay(50000, 60000, 0); }},
        {"another song registered", false, [] { SeqRegisterTrackList(other->song()); }},
        {"losing the focus", false, SuspendDevices},
        {"Select MIDI Devices", false, [] { SeqInitMidi(0); }},
    };
    for (bool recording : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (recording ? ", recording" : ", playing"));
            ASSERT_EQ(SeqInitMidi(0), 1u);
            vexa::mm::SetManualTimers(false);
            virt::ClearSent(0);
            virt::ClearSent(1);
            Tempo(480, 600.0f);  // 4.8 ticks per millisecond: the notes last 12 seconds
            TestSong song(480), next(480);
            other = &next;
            next.Note(0, 1, 40);
            song.Note(0, 60000, 60).Note(2, 60000, 64, 1).Note(55000, 100, 72);
            song.track(1)->Port = 1;
            Register(song);
            SeqCaptureQueue* q = CaptureQueue_Create(16);
            if (recording) ASSERT_EQ(SeqStartRecord(0, q), 1u);
            else ASSERT_EQ(SeqStartPlay(0, 100000, 0), 1u);
            ASSERT_TRUE(WaitFor([] { return LeftSounding(0).size() == 1 && LeftSounding(1).size() == 1; }));

            c.end();
            EXPECT_EQ(LeftSounding(0), std::set<uint32_t>{});
            EXPECT_EQ(LeftSounding(1), std::set<uint32_t>{});
            if (!c.runGoesOn) {
                // Nothing plays on and the recording has ended.
                EXPECT_EQ(SeqGetState() & (kSeqPlaying | kSeqRecording), 0u);
                EXPECT_EQ(vexa::mm::LiveTimerCount(), 0u);
            }
            SeqStopRecord();
            SeqStopPlay();
            CaptureQueue_Free(q);
        }
    }
}

}  // namespace

}  // namespace vexa
