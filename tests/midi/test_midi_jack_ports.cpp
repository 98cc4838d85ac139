// Vexa's own ports and devices that come and go, on a JACK server of the
// test's own: jack_midiseq plays into "Vexa input", thru sends it on to
// jack_midi_dump, which is stopped and started again while Vexa runs.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "midi/midi_builtin_fixture.h"
#include "midi/midi_reconnect.h"
#include "midi/midi_synth.h"
#include "platform/recording_message_service.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "ritmo32/window_post.h"
#include "sequencer/jack/jack_processes.h"
#include "sequencer/seq_settings_file.h"

namespace vexa {

namespace {

using namespace std::chrono_literals;
namespace mm = vexa::mm;

std::string Ports() { return CommandOutput("jack_lsp"); }
bool HasPort(const std::string& port) { return Ports().find(port + "\n") != std::string::npos; }
// jack_lsp -c: the port's line, then one indented line per connection.
std::string Connections(const std::string& port) { return CommandOutput("jack_lsp -c '" + port + "'"); }

size_t DumpedNoteOns(const std::string& log) {
    static const std::regex line(R"(: 9[0-9a-f] [0-9a-f]{2} [1-9a-f][0-9a-f] note on)");
    return size_t(std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()));
}

// Every client that registers on the server while it watches, by name.
class ClientWatch {
public:
    ClientWatch() {
        client_ = jack_client_open("watch", JackNoStartServer, nullptr);
        if (!client_) return;
        jack_set_client_registration_callback(client_, &ClientWatch::Registered, this);
        if (jack_activate(client_) != 0) {
            jack_client_close(client_);
            client_ = nullptr;
        }
    }
    ~ClientWatch() {
        if (client_) jack_client_close(client_);
    }
    bool Watching() const { return client_ != nullptr; }
    std::vector<std::string> Registered() {
        std::lock_guard lock(m_);
        return names_;
    }
    void Clear() {
        std::lock_guard lock(m_);
        names_.clear();
    }

private:
    static void Registered(const char* name, int registered, void* arg) {
        auto* self = static_cast<ClientWatch*>(arg);
        std::lock_guard lock(self->m_);
        if (registered) self->names_.push_back(name);
    }
    jack_client_t* client_ = nullptr;
    std::mutex m_;
    std::vector<std::string> names_;
};

std::string ToolDir() {
    std::string tool = VEXA_TOOL_PATH;
    return tool.substr(0, tool.rfind('/'));
}

struct Sink : vexa::WindowMessageSink {
    void OnMessage(uint32_t, uint32_t, int32_t) override {}
};

class JackPortsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = "vexa-ports-" + std::to_string(getpid());
        setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        logs = settings.path().substr(0, settings.path().rfind('/'));
    }
    void TearDown() override {
        mm::SelectMidiBackend(mm::MidiBackend::Virtual);
        unsetenv("JACK_DEFAULT_SERVER");
    }
    // The test's own server; the caller stops on a failure.
    std::unique_ptr<ChildProcess> StartServer(const char* rate, const char* period) {
        auto jackd = std::make_unique<ChildProcess>(std::vector<std::string>{"jackd", "-n", server, "-r", "-t", "5000",
                                                                             "-d", "dummy", "-r", rate, "-p", period},
                                                    logs + "/jackd.log");
        EXPECT_TRUE(PollUntil([] { return HasPort("system:playback_1"); }, 20s))
            << "no JACK server: " << ReadFile(logs + "/jackd.log");
        return jackd;
    }
    // C4 at the start of a quarter-second loop.
    std::unique_ptr<ChildProcess> StartSeq() {
        auto seq = std::make_unique<ChildProcess>(
            std::vector<std::string>{"jack_midiseq", "seq", "12000", "0", "60", "4000"}, logs + "/seq.log");
        EXPECT_TRUE(PollUntil([] { return HasPort("seq:out"); }, 20s)) << Ports();
        return seq;
    }
    // jack_midiseq plays into our input; thru sends it to output 1.
    void ThruFromSeq() {
        ASSERT_TRUE(PollUntil([] { return HasPort("Vexa:Vexa input"); }, 10s)) << Ports();
        ASSERT_EQ(std::system("jack_connect seq:out 'Vexa:Vexa input'"), 0);
        SeqInit();
        window = vexa::RegisterWindow(&sink);
        ASSERT_EQ(SeqSetMidiThru(1, 1, 0), 1u);
        ASSERT_EQ(SeqCaptureOn(window), 1u);
    }
    void EndThru() {
        SeqCaptureOff();
        SeqSetMidiThru(0, 1, 0);
        vexa::UnregisterWindow(window);
    }
    std::unique_ptr<ChildProcess> StartDump(const std::string& log) {
        auto dump = std::make_unique<ChildProcess>(std::vector<std::string>{"stdbuf", "-oL", "jack_midi_dump", "dump"},
                                                   log);
        EXPECT_TRUE(PollUntil([] { return HasPort("dump:input"); }, 20s)) << Ports();
        return dump;
    }

    SeqSettingsFile settings;
    std::string server, logs;
    Sink sink;
    vexa::WindowHandle window = 0;
};

TEST_F(JackPortsTest, OwnPortsUnderOurNameAndAPeerReconnectedByName) {
    std::unique_ptr<ChildProcess> jackd = StartServer("48000", "256");
    ASSERT_FALSE(HasFailure());
    std::unique_ptr<ChildProcess> seq = StartSeq();
    std::unique_ptr<ChildProcess> dump = StartDump(logs + "/dump1.log");
    ASSERT_FALSE(HasFailure());

    ASSERT_TRUE(mm::SelectMidiBackend(mm::MidiBackend::Jack));
    std::vector<std::string> ins = MidiDeviceNames(true), outs = MidiDeviceNames(false);
    EXPECT_NE(std::find(ins.begin(), ins.end(), "Vexa input"), ins.end()) << ::testing::PrintToString(ins);
    EXPECT_NE(std::find(outs.begin(), outs.end(), "Vexa output"), outs.end()) << ::testing::PrintToString(outs);
    EXPECT_NE(std::find(outs.begin(), outs.end(), "dump:input"), outs.end()) << ::testing::PrintToString(outs);

    vexa::ScopedMessageRecorder messages;
    settings.Write({"Vexa input"}, {"dump:input", "Vexa output"});
    struct Closer {
        ~Closer() { SeqCloseMidi(); }  // before the server goes
    } closer;
    ASSERT_EQ(SeqInitMidi(0), 1u) << ::testing::PrintToString(messages.Texts());
    ASSERT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.Texts());
    // Our ports under our client's name, for patchbays to connect.
    ThruFromSeq();
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(HasPort("Vexa:Vexa output")) << Ports();
    // What comes in at our own port reaches jack_midi_dump through thru.
    EXPECT_TRUE(PollUntil([&] { return DumpedNoteOns(ReadFile(logs + "/dump1.log")) >= 2; }, 10s))
        << ReadFile(logs + "/dump1.log");
    EXPECT_EQ(mm::ReconnectMidiDevices(), 0);

    // The peer goes: the output is lost, and the lamp can say which.
    dump.reset();
    ASSERT_TRUE(PollUntil([] { return !HasPort("dump:input"); }, 10s));
    EXPECT_EQ(mm::ReconnectMidiDevices(), 1);
    EXPECT_EQ(mm::LostMidiDevices(), (std::vector<mm::LostMidiDevice>{{false, "dump:input"}}));
    // It comes back: connected again by its name within a few checks.
    dump = StartDump(logs + "/dump2.log");
    EXPECT_TRUE(PollUntil([] { return mm::ReconnectMidiDevices() == 0; }, 6s));
    EXPECT_TRUE(mm::LostMidiDevices().empty());
    EXPECT_TRUE(PollUntil([&] { return DumpedNoteOns(ReadFile(logs + "/dump2.log")) >= 2; }, 10s))
        << ReadFile(logs + "/dump2.log");
    // Our own output, connected by a patchbay, carries what Vexa plays.
    ASSERT_EQ(SeqSetMidiThru(1, 2, 0), 1u);
    ASSERT_EQ(std::system("jack_connect 'Vexa:Vexa output' dump:input"), 0);
    size_t before = DumpedNoteOns(ReadFile(logs + "/dump2.log"));
    EXPECT_TRUE(PollUntil([&] { return DumpedNoteOns(ReadFile(logs + "/dump2.log")) >= before + 2; }, 10s))
        << ReadFile(logs + "/dump2.log");
    EndThru();
}

// A remembered peer that is not running when Vexa starts: no word at
// start, and it is taken into use by name once it runs.
TEST_F(JackPortsTest, APeerMissingAtStartIsOpenedWhenItComes) {
    std::unique_ptr<ChildProcess> jackd = StartServer("48000", "256");
    ASSERT_FALSE(HasFailure());
    std::unique_ptr<ChildProcess> seq = StartSeq();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(mm::SelectMidiBackend(mm::MidiBackend::Jack));

    vexa::ScopedMessageRecorder messages;
    settings.Write({"Vexa input"}, {"dump:input"});
    struct Closer {
        ~Closer() { SeqCloseMidi(); }  // before the server goes
    } closer;
    ASSERT_EQ(SeqInitMidi(0), 1u);
    EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.Texts());
    ThruFromSeq();
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(mm::ReconnectMidiDevices(), 1);
    EXPECT_EQ(mm::LostMidiDevices(), (std::vector<mm::LostMidiDevice>{{false, "dump:input"}}));

    std::unique_ptr<ChildProcess> dump = StartDump(logs + "/dump.log");
    EXPECT_TRUE(PollUntil([] { return mm::ReconnectMidiDevices() == 0; }, 6s));
    SeqDeviceTable t{};
    ASSERT_EQ(SeqGetMidiDevices(&t), 1u);
    EXPECT_EQ(t.outputs[0].state, 1u);
    EXPECT_TRUE(PollUntil([&] { return DumpedNoteOns(ReadFile(logs + "/dump.log")) >= 2; }, 10s))
        << ReadFile(logs + "/dump.log");
    EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.Texts());
    EndThru();
}

// Every port of ours in one client named Vexa: our own two, the link to a
// system port and the synthesizer's audio, which sounds in that client's
// callback (jack_rec records its left output while the Computer Keyboard
// plays it), linked to the system's playback unless [Synth] AutoConnect=0.
TEST_F(JackPortsTest, OneClientHoldsEveryPortAndTheSynthesizerSoundsInIt) {
    std::unique_ptr<ChildProcess> jackd = StartServer("44100", "128");
    ASSERT_FALSE(HasFailure());
    std::unique_ptr<ChildProcess> dump = StartDump(logs + "/dump.log");
    ASSERT_FALSE(HasFailure());
    ClientWatch watch;
    ASSERT_TRUE(watch.Watching());
    for (bool autoConnect : {true, false}) {
        SCOPED_TRACE(autoConnect);
        ASSERT_TRUE(mm::SelectMidiBackend(mm::MidiBackend::Jack));
        mm::SetBuiltInMidiDevices(true);
        mm::SynthConfig synth;
        synth.audioDriver = "jack";
        synth.autoConnect = autoConnect;
        mm::SetSynthConfig(synth);
        vexa::ScopedMessageRecorder messages;
        settings.Write({"Computer Keyboard", "Vexa input"}, {"Vexa Synthesizer", "dump:input", "Vexa output"});
        struct Closer {
            ~Closer() {
                SeqCloseMidi();
                mm::SelectMidiBackend(mm::MidiBackend::Virtual);
                mm::SetBuiltInMidiDevices(false);
            }
        } closer;
        ASSERT_EQ(SeqInitMidi(0), 1u) << ::testing::PrintToString(messages.Texts());
        ASSERT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.Texts());
        ASSERT_TRUE(PollUntil([] { return HasPort("Vexa:Synthesizer left"); }, 10s)) << Ports();
        for (const char* port : {"Vexa:Synthesizer right", "Vexa:Vexa input", "Vexa:Vexa output", "Vexa:Vexa Out"})
            EXPECT_TRUE(HasPort(port)) << port << "\n" << Ports();
        EXPECT_EQ(CommandOutput("jack_lsp -c dump:input").find("\n   Vexa:Vexa Out") != std::string::npos, true)
            << CommandOutput("jack_lsp -c");
        // Every port of ours is of the client Vexa, and no other client of
        // ours came meanwhile (one without ports included).
        std::set<std::string> owners;
        std::istringstream ports(Ports());
        for (std::string port; std::getline(ports, port);)
            if (port.rfind("Vexa", 0) == 0) owners.insert(port.substr(0, port.find(':')));
        EXPECT_EQ(owners, std::set<std::string>{"Vexa"}) << Ports();
        for (const std::string& c : watch.Registered()) EXPECT_EQ(c.rfind("Vexa", 0) != 0 || c == "Vexa", true) << c;
        for (const char* side : {"left", "right"}) {
            const bool linked =
                Connections(std::string("Vexa:Synthesizer ") + side).find("   system:playback_") != std::string::npos;
            EXPECT_EQ(linked, autoConnect) << side << "\n" << CommandOutput("jack_lsp -c");
        }
        if (!autoConnect) break;

        std::string wav = logs + "/synth.wav";
        ChildProcess rec({"jack_rec", "-f", wav, "-d", "2", "Vexa:Synthesizer left"}, logs + "/rec.log");
        ASSERT_TRUE(PollUntil([] { return Ports().find("jackrec") != std::string::npos; }, 10s)) << Ports();
        SeqInit();
        window = vexa::RegisterWindow(&sink);
        ASSERT_EQ(SeqSetMidiThru(1, 1, 0), 1u);
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(mm::ComputerKeyboardSend(0x90 | 60 << 8 | 100 << 16));
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(mm::ComputerKeyboardSend(0x80 | 60 << 8));
        vexa::UnregisterWindow(window);
        ASSERT_TRUE(PollUntil([&] { return !rec.Running(); }, 10s));

        // Somewhere in the file's data, the note: samples far above silence.
        std::string bytes = ReadFile(wav);
        size_t data = bytes.find("data");
        ASSERT_NE(data, std::string::npos) << ReadFile(logs + "/rec.log");
        // Mono 16-bit at 44.1 kHz. The note was played 300 ms after the
        // recorder's port came, but a busy machine may start the recording
        // late: the note is found where it begins, and silence is asked for
        // in the (up to) 100 ms before its attack.
        const size_t first = data + 8;
        auto sample = [&](size_t n) {
            return std::abs(int(int16_t(uint8_t(bytes[first + 2 * n]) | uint8_t(bytes[first + 2 * n + 1]) << 8)));
        };
        const size_t samples = bytes.size() > first ? (bytes.size() - first) / 2 : 0;
        size_t onset = 0;
        while (onset < samples && sample(onset) <= 300) ++onset;
        ASSERT_LT(onset, samples) << "no note in the recording";
        // The 20 ms before the onset are the note's own attack.
        const size_t attack = 882;
        int before = 0;
        for (size_t n = onset > 4410 + attack ? onset - 4410 - attack : 0; n + attack < onset; ++n)
            before = std::max(before, sample(n));
        EXPECT_LT(before, 8) << "noise before the note";
    }
}

// Rendering a WAV file needs no live device: with a JACK server running
// (and JACK named as the backend) the tool makes no client on it, while a
// run that lists the devices does make some (the watch sees them).
TEST_F(JackPortsTest, PlayWavMakesNoClientOnARunningServer) {
    std::unique_ptr<ChildProcess> jackd = StartServer("44100", "128");
    ASSERT_FALSE(HasFailure());
    ClientWatch watch;
    ASSERT_TRUE(watch.Watching());
    const std::string tool = std::string(VEXA_TOOL_PATH) + " play " + ToolDir() + "/Lessons/Begin01.vex --midi jack";
    ASSERT_EQ(std::system((tool + " --list-devices >/dev/null 2>&1").c_str()), 0);
    EXPECT_TRUE(PollUntil([&] { return !watch.Registered().empty(); }, 5s));
    watch.Clear();
    ASSERT_EQ(std::system((tool + " --wav " + logs + "/offline.wav >/dev/null").c_str()), 0);
    std::this_thread::sleep_for(200ms);  // a registration would be reported by now
    EXPECT_TRUE(watch.Registered().empty()) << ::testing::PrintToString(watch.Registered());
    EXPECT_GT(ReadFile(logs + "/offline.wav").size(), 44u);
}

}  // namespace

}  // namespace vexa
