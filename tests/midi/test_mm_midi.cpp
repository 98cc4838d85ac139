/*
 * Checks the winmm-style MIDI calls against the virtual backend, where a test plays the part of
 * the hardware. Input goes from virt::FeedInput through the message classifier to the callback
 * given to midiInOpen, which writes into a Recorder reached through the instance value; output
 * goes from midiOutShortMsg into a log for each device that virt::Sent returns. Messages are
 * packed with the status in the lowest byte, so 0x403C90 is note on, note 0x3C, velocity 0x40.
 * Device numbers index the lists set by the fixture, and handles are closed before it puts other
 * lists in place.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "midi/midi_message.h"
#include "ritmo32/mm_midi.h"

using namespace vexa::mm;

namespace {

struct Call {
    uint32_t kind;
    uintptr_t instance, p1;
    bool operator==(const Call&) const = default;
};

// The vector has no lock of its own: it relies on callbacks being delivered one at a time, which
// the overlaps counter checks. The counters are atomic so that they stay exact even if two
// callbacks do meet.
struct Recorder {
    std::vector<Call> calls;
    std::atomic<int> inside{0}, overlaps{0}, data{0};
};

void RecordProc(HMIDIIN, uint32_t kind, uintptr_t instance, uintptr_t p1, uintptr_t) {
    auto* r = reinterpret_cast<Recorder*>(instance);
    // fetch_add returns the value before the addition, so anything but 0 means another callback is
    // still in here.
    if (r->inside.fetch_add(1) != 0) ++r->overlaps;
    r->calls.push_back({kind, instance, p1});
    if (kind == MIM_DATA) ++r->data;
    r->inside.fetch_sub(1);
}

// Stops its own input at the first data: the delivery lock is taken again.
void StopOnData(HMIDIIN in, uint32_t kind, uintptr_t instance, uintptr_t p1, uintptr_t p2) {
    // Recorded before the stop, so the message that triggers the stop is counted too.
    RecordProc(in, kind, instance, p1, p2);
    if (kind == MIM_DATA) {
        EXPECT_EQ(midiInStop(in), MMSYSERR_NOERROR);
    }
}

// Two keyboards and two synthesisers of the virtual backend.
class VirtualMidi : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend comes first, since the device numbers and counts below are those of the
        // selected backend.
        ASSERT_TRUE(SelectMidiBackend(MidiBackend::Virtual));
        ASSERT_TRUE(virt::SetDevices({"Keys A", "Keys B"}, {"Synth", "Drums"}));
        ASSERT_EQ(midiInGetNumDevs(), 2u);
        ASSERT_EQ(midiOutGetNumDevs(), 2u);
    }
    // Leaves one device each way for whatever runs next. SetDevices refuses while devices are
    // open, so each test closes its handles before it ends.
    void TearDown() override { virt::SetDevices({"Virtual In"}, {"Virtual Out"}); }

    // Drops the send times, which differ from run to run, and keeps the order.
    static std::vector<uint32_t> SentMessages(uint32_t device) {
        std::vector<uint32_t> m;
        for (const auto& s : virt::Sent(device)) m.push_back(s.message);
        return m;
    }
};

}  // namespace

TEST(MidiMessage, ClassifiesReceivedBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        InputKind kind;
        uint32_t packed;
        // clang-format off
    } cases[] = {
        {{0x90, 0x3C, 0x40}, InputKind::Data, 0x403C90},
        {{0xC5, 0x07}, InputKind::Data, 0x07C5},
        {{0xFE}, InputKind::Data, 0xFE},  // active sensing is the library's to drop
        {{0xF8}, InputKind::Data, 0xF8},
        {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, InputKind::Ignore, 0},
        {{0xF0, 0xF7}, InputKind::Ignore, 0},
        {{}, InputKind::Ignore, 0},
        {{0x3C, 0x40}, InputKind::Error, 0x403C},  // no status byte
        {{0x90, 0x3C}, InputKind::Error, 0x3C90},  // too short
        {{0xC0, 0x07, 0x01}, InputKind::Error, 0x0107C0},
        {{0x90, 0x80, 0x40}, InputKind::Error, 0x408090},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Errors carry their bytes packed just like data, so {0x90, 0x3C} is an Error with 0x3C90,
        // while ignored input packs to 0. A data byte with its top bit set, as in {0x90, 0x80,
        // 0x40}, is an error as well.
        InputEvent ev = ClassifyInput(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(ev.kind, c.kind) << std::hex << c.packed;
        EXPECT_EQ(ev.packed, c.packed);
    }
    EXPECT_EQ(ClassifyPacked(0xFF403C90).packed, 0x403C90u);  // bytes past the message dropped
    // A packed value has no length of its own, so the status decides it: 0xC0 takes one data byte
    // and the 0x01 above is cut off. As three separate bytes the same message is an Error in the
    // table.
    EXPECT_EQ(ClassifyPacked(0x0107C0).packed, 0x07C0u);
    EXPECT_EQ(ClassifyPacked(0x403C).kind, InputKind::Error);
    EXPECT_EQ(ClassifyPacked(0xF0).kind, InputKind::Ignore);
}

TEST(MidiBackendChoice, ParsesNames) {
    MidiBackend b = MidiBackend::Virtual;
    EXPECT_TRUE(ParseMidiBackend("alsa", &b));
    EXPECT_EQ(b, MidiBackend::Alsa);
    EXPECT_TRUE(ParseMidiBackend("JACK", &b));
    EXPECT_EQ(b, MidiBackend::Jack);
    EXPECT_TRUE(ParseMidiBackend("virtual", &b));
    EXPECT_EQ(b, MidiBackend::Virtual);
    EXPECT_FALSE(ParseMidiBackend("coreaudio", &b));
    EXPECT_FALSE(ParseMidiBackend("", &b));
    // A name that is refused leaves the earlier value in place.
    EXPECT_EQ(b, MidiBackend::Virtual);
    for (MidiBackend k : {MidiBackend::Alsa, MidiBackend::Jack, MidiBackend::Virtual}) {
        EXPECT_TRUE(ParseMidiBackend(MidiBackendName(k), &b));
        EXPECT_EQ(b, k);
    }
}

TEST_F(VirtualMidi, NamesDevicesAndRefusesUnknownNumbers) {
    // Starts with text in it to show that each call overwrites it, and that a refused device
    // number clears it.
    std::string name = "stale";
    EXPECT_EQ(midiInGetDevCaps(1, &name), MMSYSERR_NOERROR);
    EXPECT_EQ(name, "Keys B");
    EXPECT_EQ(midiOutGetDevCaps(0, &name), MMSYSERR_NOERROR);
    EXPECT_EQ(name, "Synth");
    EXPECT_EQ(midiOutGetDevCaps(2, &name), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(name, "");
    HMIDIIN in = nullptr;
    EXPECT_EQ(midiInOpen(&in, 2, RecordProc, 0), MMSYSERR_BADDEVICEID);
    EXPECT_EQ(in, nullptr);
    HMIDIOUT out = nullptr;
    EXPECT_EQ(midiOutOpen(&out, 7), MMSYSERR_BADDEVICEID);
    EXPECT_FALSE(midiInGetErrorText(MMSYSERR_BADDEVICEID).empty());
    EXPECT_NE(midiInGetErrorText(MMSYSERR_ALLOCATED), midiOutGetErrorText(MMSYSERR_NODRIVER));
}

// FeedInput returns true when the callback got something, and that includes MIM_ERROR for a
// message without a status byte. Opening and closing are reported to the callback too; start, stop
// and reset are not.
TEST_F(VirtualMidi, InputDeliversOnlyWhileStarted) {
    Recorder rec;
    uintptr_t inst = uintptr_t(&rec);
    HMIDIIN in = nullptr;
    ASSERT_EQ(midiInOpen(&in, 1, RecordProc, inst), MMSYSERR_NOERROR);
    EXPECT_FALSE(virt::FeedInput(1, 0x403C90));  // not started
    EXPECT_FALSE(virt::FeedInput(0, 0x403C90));  // not open
    EXPECT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    EXPECT_TRUE(virt::FeedInput(1, 0x403C90));
    EXPECT_TRUE(virt::FeedInput(1, 0x3C));   // no status byte
    EXPECT_FALSE(virt::FeedInput(1, 0xF0));  // system exclusive
    EXPECT_EQ(midiInStop(in), MMSYSERR_NOERROR);
    EXPECT_FALSE(virt::FeedInput(1, 0x003C80));
    EXPECT_EQ(midiInStart(in), MMSYSERR_NOERROR);
    EXPECT_TRUE(virt::FeedInput(1, 0x003C80));
    // Reset ends delivery just as stop does, so the next message is refused.
    EXPECT_EQ(midiInReset(in), MMSYSERR_NOERROR);
    EXPECT_FALSE(virt::FeedInput(1, 0x003C80));
    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_FALSE(virt::FeedInput(1, 0x003C80));
    EXPECT_EQ(rec.calls, (std::vector<Call>{{MIM_OPEN, inst, 0},
                                            {MIM_DATA, inst, 0x403C90},
                                            {MIM_ERROR, inst, 0x3C},
                                            {MIM_DATA, inst, 0x003C80},
                                            {MIM_CLOSE, inst, 0}}));
}

TEST_F(VirtualMidi, ClosedAndDoubleOpenedDevicesRefuse) {
    HMIDIIN in = nullptr, in2 = nullptr;
    HMIDIOUT out = nullptr, out2 = nullptr;
    ASSERT_EQ(midiInOpen(&in, 0, nullptr, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutOpen(&out, 1), MMSYSERR_NOERROR);
    // A device has one handle at a time, for input and output alike.
    EXPECT_EQ(midiInOpen(&in2, 0, nullptr, 0), MMSYSERR_ALLOCATED);
    EXPECT_EQ(midiOutOpen(&out2, 1), MMSYSERR_ALLOCATED);
    // Neither the device list nor the backend can change under open handles; a refused switch
    // keeps the current backend.
    EXPECT_FALSE(virt::SetDevices({}, {}));
    EXPECT_FALSE(SelectMidiBackend(MidiBackend::Alsa));
    EXPECT_EQ(CurrentMidiBackend(), MidiBackend::Virtual);

    EXPECT_EQ(midiInClose(in), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
    // The variables still hold the old handle values after closing. Every call with them must
    // answer MMSYSERR_INVALHANDLE, and nothing may reach the device's log.
    EXPECT_EQ(midiInStart(in), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiInClose(in), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiOutShortMsg(out, 0x403C90), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiOutReset(out), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(midiOutShortMsg(nullptr, 0x403C90), MMSYSERR_INVALHANDLE);
    EXPECT_TRUE(SentMessages(1).empty());

    // Closed, the device can be opened again.
    ASSERT_EQ(midiOutOpen(&out, 1), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(VirtualMidi, OutputLogsMessagesInCallOrderWithTheirBytesOnly) {
    HMIDIOUT synth = nullptr, drums = nullptr;
    ASSERT_EQ(midiOutOpen(&synth, 0), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutOpen(&drums, 1), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutShortMsg(synth, 0x403C90), MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutShortMsg(drums, 0x782A99), MMSYSERR_NOERROR);
    // Only the bytes the status calls for are logged: 0xAB0005C0 becomes 0x05C0. The two messages
    // refused below leave no entry.
    EXPECT_EQ(midiOutShortMsg(synth, 0xAB0005C0), MMSYSERR_NOERROR);  // program change: 2 bytes
    EXPECT_EQ(midiOutShortMsg(synth, 0x3C), MMSYSERR_ERROR);          // no status byte
    EXPECT_EQ(midiOutShortMsg(synth, 0xF0), MMSYSERR_ERROR);          // system exclusive
    EXPECT_EQ(midiOutShortMsg(synth, 0x003C80), MMSYSERR_NOERROR);
    EXPECT_EQ(SentMessages(0), (std::vector<uint32_t>{0x403C90, 0x05C0, 0x003C80}));
    EXPECT_EQ(SentMessages(1), (std::vector<uint32_t>{0x782A99}));
    auto log = virt::Sent(0);
    EXPECT_LE(log[0].nanos, log[1].nanos);
    EXPECT_LE(log[1].nanos, log[2].nanos);
    virt::ClearSent(0);
    EXPECT_TRUE(virt::Sent(0).empty());
    midiOutClose(synth);
    midiOutClose(drums);
}

TEST_F(VirtualMidi, ResetReleasesSoundingNotesThenAllNotesOffOnEveryChannel) {
    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiOutOpen(&out, 0), MMSYSERR_NOERROR);
    midiOutShortMsg(out, 0x403C90);  // sounding
    midiOutShortMsg(out, 0x403E90);
    midiOutShortMsg(out, 0x003E90);  // released by velocity 0
    midiOutShortMsg(out, 0x502A99);  // sounding, channel 10
    midiOutShortMsg(out, 0x404090);
    midiOutShortMsg(out, 0x004080);  // released
    // Empties the log but not the record of sounding notes, so what follows is the reset's own
    // output.
    virt::ClearSent(0);
    EXPECT_EQ(midiOutReset(out), MMSYSERR_NOERROR);
    // Notes 0x3C on channel 1 and 0x2A on channel 10 still sound and get a note off each. Then
    // controller 0x7B, all notes off, goes to the 16 channels in order, for example 0x7BB9 for
    // channel 10: 18 messages in all. The second reset sends just those 16.
    std::vector<uint32_t> want = {0x003C80, 0x002A89};
    for (uint32_t ch = 0; ch < 16; ++ch) want.push_back(0x7BB0 | ch);
    EXPECT_EQ(SentMessages(0), want);
    virt::ClearSent(0);
    EXPECT_EQ(midiOutReset(out), MMSYSERR_NOERROR);  // nothing sounds any more
    EXPECT_EQ(SentMessages(0).size(), 16u);
    midiOutClose(out);
}

// Both inputs share one recorder, so a callback of one that ran during a callback of the other
// would show in overlaps. The data count shows that waiting for each other loses no message.
TEST_F(VirtualMidi, InputsFedFromTwoThreadsAreDeliveredOneAtATime) {
    Recorder rec;
    HMIDIIN a = nullptr, b = nullptr;
    ASSERT_EQ(midiInOpen(&a, 0, RecordProc, uintptr_t(&rec)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInOpen(&b, 1, RecordProc, uintptr_t(&rec)), MMSYSERR_NOERROR);
    midiInStart(a);
    midiInStart(b);
    constexpr int kEach = 2000;
    auto feed = [](uint32_t device) {
        // Varies the note number: i = 60 gives 0x403C90.
        for (int i = 0; i < kEach; ++i) virt::FeedInput(device, 0x400090 | uint32_t(i % 128) << 8);
    };
    std::thread t1(feed, 0), t2(feed, 1);
    t1.join();
    t2.join();
    EXPECT_EQ(rec.data, 2 * kEach);
    EXPECT_EQ(rec.overlaps, 0);
    midiInClose(a);
    midiInClose(b);
}

TEST_F(VirtualMidi, ACallbackMayStopItsOwnInput) {
    Recorder rec;
    HMIDIIN in = nullptr;
    ASSERT_EQ(midiInOpen(&in, 0, StopOnData, uintptr_t(&rec)), MMSYSERR_NOERROR);
    midiInStart(in);
    // The message counts as delivered although its callback stopped the input; the next one finds
    // the input stopped.
    EXPECT_TRUE(virt::FeedInput(0, 0x403C90));
    EXPECT_FALSE(virt::FeedInput(0, 0x403E90));
    EXPECT_EQ(rec.data, 1);
    midiInClose(in);
}

TEST_F(VirtualMidi, SendsFromTwoThreadsKeepEachThreadsOrder) {
    HMIDIOUT out = nullptr;
    ASSERT_EQ(midiOutOpen(&out, 0), MMSYSERR_NOERROR);
    constexpr uint32_t kEach = 1000;
    auto send = [out](uint32_t channel) {
        // Data bytes hold 7 bits, so the counter is split over two: i = 300 sends 44 and 2, read
        // back below as 44 + 2 * 128 = 300. The channel tells which thread sent it.
        for (uint32_t i = 0; i < kEach; ++i) midiOutShortMsg(out, 0xB0 | channel | (i % 128) << 8 | (i / 128) << 16);
    };
    std::thread t1(send, 0), t2(send, 1);
    t1.join();
    t2.join();
    uint32_t next[2] = {0, 0};
    for (uint32_t m : SentMessages(0)) {
        uint32_t ch = m & 0x0F;
        ASSERT_LT(ch, 2u);
        // The threads may interleave freely, but each channel's counter must rise by one with no
        // gap or repeat. The check before it keeps ch within next.
        EXPECT_EQ((m >> 8 & 0x7F) + (m >> 16 & 0x7F) * 128, next[ch]++);
    }
    EXPECT_EQ(next[0], kEach);
    EXPECT_EQ(next[1], kEach);
    midiOutClose(out);
}
