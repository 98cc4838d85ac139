// Through-routing and recording against a real JACK server: jack_midiseq
// plays a loop into our input, jack_midi_dump shows what our output sent.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "jack_processes.h"
#include "platform/device_dialog.h"
#include "platform/recording_message_service.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "seq_settings_file.h"
#include "song/capture_queue.h"
#include "song/track_store.h"

namespace vexa {

namespace {

using namespace std::chrono_literals;

// jack_lsp prints one port per line. The newline added to each name keeps "dump:input" from
// matching a longer name such as "dump:input_2". A failing jack_lsp, as while the server is still
// starting, counts as "not there yet", so this can be polled.
bool HasPorts(const std::vector<std::string>& ports) {
    int status = 0;
    std::string out = CommandOutput("jack_lsp", &status);
    if (status != 0) return false;
    for (const auto& p : ports)
        if (out.find(p + "\n") == std::string::npos) return false;
    return true;
}

// Whether `port` has a connection to one of our own ports ("Vexa...").
bool ConnectedToUs(const std::string& port) {
    // With -c, jack_lsp lists the connections of a port below it, each indented by three spaces,
    // so the pattern cannot match the port's own line.
    std::string out = CommandOutput("jack_lsp -c " + port);
    return out.find("\n   Vexa") != std::string::npos;
}

// Lines of jack_midi_dump of note-ons ("  t: 94 3c 40 note on ...").
std::vector<std::string> DumpedNoteOns(const std::string& log) {
    std::vector<std::string> found;
    // The group holds just the three message bytes: "94 3c 40" from the line above. The status
    // range 90 to 9f takes in every channel, so a note on the wrong channel is found too.
    static const std::regex line(R"(: (9[0-9a-f] [0-9a-f]{2} [0-9a-f]{2}) note on)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

// Gives each test a server name and a log folder of its own; the server itself is started in the
// test body.
class JackThruTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid keeps test processes that run at the same time on different servers.
        server = "vexa-test-" + std::to_string(getpid());
        // Our clients and the example clients find this server only, and
        // none of them starts one of its own.
        setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        // The logs share the folder of the private settings file, so they are removed together
        // with it.
        logs = settings.path().substr(0, settings.path().rfind('/'));
    }
    void TearDown() override { unsetenv("JACK_DEFAULT_SERVER"); }

    SeqSettingsFile settings;
    std::string server, logs;
};

TEST_F(JackThruTest, NotesPlayedIntoOurInputLeaveOnTheForcedChannelAndAreRecorded) {
    ChildProcess jackd({"jackd", "-n", server, "-r", "-t", "5000", "-d", "dummy", "-r", "48000", "-p", "256"},
                       logs + "/jackd.log");
    ASSERT_TRUE(PollUntil([] { return HasPorts({"system:playback_1"}); }, 20s))
        << "no JACK server: " << ReadFile(logs + "/jackd.log");

    // C4 at the start of a half-second loop, E4 at its middle.
    ChildProcess seq({"jack_midiseq", "seq", "24000", "0", "60", "8000", "12000", "64", "8000"}, logs + "/seq.log");
    ChildProcess dump({"stdbuf", "-oL", "jack_midi_dump", "dump"}, logs + "/dump.log");
    ASSERT_TRUE(PollUntil([] { return HasPorts({"seq:out", "dump:input"}); }, 20s)) << CommandOutput("jack_lsp");

    ASSERT_TRUE(vexa::mm::SelectMidiBackend(vexa::mm::MidiBackend::Jack));
    vexa::ScopedMessageRecorder messages;
    vexa::ScopedDeviceDialog dialog;
    settings.Write({}, {});
    dialog.ChooseNames({"seq:out"}, {"dump:input"});
    struct Closer {
        ~Closer() { SeqCloseMidi(); }  // before the server goes
    } closer;
    // The input delivers, and thru sends on, from the opening: the forced
    // channel is set first (with no output open it takes the first).
    ASSERT_EQ(SeqSetMidiThru(1, 1, 5), 1u);
    ASSERT_EQ(SeqInitMidi(1), 1u) << ::testing::PrintToString(messages.Texts());
    ASSERT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.Texts());
    ASSERT_TRUE(PollUntil([] { return ConnectedToUs("seq:out") && ConnectedToUs("dump:input"); }, 10s))
        << CommandOutput("jack_lsp -c");

    SeqInit();
    SeqClearTimers();
    SeqMetronome quiet{0, 0, 0, 1, 42, 42, 10, 10, {}, 1, 1, 120, 60, {}, 0, 0};
    SeqSetMetronome(&quiet);
    TrackList song{};
    TrackList_Init(&song);
    SeqRegisterTrackList(&song);
    SeqSetTicksPerQ(480.0f);
    SeqSetTempo(120.0f);
    SeqSetTime(0);
    SeqCaptureQueue* queue = CaptureQueue_Create(24000);
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(SeqStartRecord(0, queue), 1u);

    std::vector<SeqCaptureRecord> records;
    auto noteOns = [&] {
        SeqCaptureRecord r;
        while (CaptureQueue_Read(queue, &r)) records.push_back(r);
        size_t n = 0;
        for (const auto& rec : records) n += (rec.message & 0xF0) == 0x90 && (rec.message >> 16 & 0x7F) != 0;
        return n;
    };
    bool enough = PollUntil([&] { return noteOns() >= 4; }, 20s);
    uint32_t clock = SeqGetTime();
    SeqStopRecord();
    SeqSetMidiThru(0, 1, 0);
    CaptureQueue_Free(queue);
    TrackList_Clear(&song);
    ASSERT_TRUE(enough) << records.size() << " records";

    // Recorded as played (channel 1), stamped with a running song clock.
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        uint32_t kind = records[i].message & 0xF0, key = records[i].message >> 8 & 0x7F;
        EXPECT_TRUE(kind == 0x80 || kind == 0x90);
        EXPECT_EQ(records[i].message & 0x0F, 0u);
        EXPECT_TRUE(key == 60 || key == 64);
        if (i > 0) {
            EXPECT_GE(records[i].tick, records[i - 1].tick);
        }
        EXPECT_LE(records[i].tick, clock);
    }
    EXPECT_GT(records.back().tick, records.front().tick);

    // Echoed on channel 5, nothing on the channel played.
    ASSERT_TRUE(PollUntil([&] { return DumpedNoteOns(ReadFile(logs + "/dump.log")).size() >= 4; }, 10s))
        << ReadFile(logs + "/dump.log");
    for (const std::string& on : DumpedNoteOns(ReadFile(logs + "/dump.log")))
        EXPECT_TRUE(on == "94 3c 40" || on == "94 40 40") << on;
}

}  // namespace

}  // namespace vexa
