// The built-in devices through the sequencer library: the synthesizer
// rendered offline (no audio driver), the Computer Keyboard's notes on the
// input path of any MIDI input, and the lists that offer them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/midi_builtin_fixture.h"
#include "midi/midi_input_observer.h"
#include "ritmo32/song.h"
#include "ritmo32/window_post.h"
#include "song/capture_queue.h"
#include "song/song_fixture.h"

namespace vexa {

namespace {

namespace mm = vexa::mm;

// Sound of the open offline synthesizer, `frames` stereo frames.
std::vector<int16_t> Render(size_t frames) {
    std::vector<int16_t> s(2 * frames);
    EXPECT_TRUE(mm::RenderSynth(s.data(), frames));
    return s;
}

constexpr int kDither = 2;

// Index of the first frame louder than `level`, or -1.
long FirstLoud(const std::vector<int16_t>& s, int level = 16) {
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(int(s[i])) > level) return long(i / 2);
    return -1;
}

// The process's private resident memory, in kB (RssAnon).
long PrivateKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
    return -1;
}

struct Observed {
    std::mutex m;
    std::vector<uint32_t> messages;
    static void Take(uint32_t message, void* user) {
        auto* o = static_cast<Observed*>(user);
        std::lock_guard lock(o->m);
        o->messages.push_back(message);
    }
};

struct PostedSink : vexa::WindowMessageSink {
    void OnMessage(uint32_t, uint32_t, int32_t lParam) override { lParams.push_back(lParam); }
    std::vector<int32_t> lParams;
};

using BuiltInTest = BuiltInLibraryTest;

TEST_F(BuiltInTest, EveryListOffersThemAfterTheSystemsPortsWithinTheFirstEight) {
    EXPECT_EQ(MidiDeviceNames(true), (std::vector<std::string>{"Virtual In", "Computer Keyboard"}));
    EXPECT_EQ(MidiDeviceNames(false), (std::vector<std::string>{"Virtual Out", "Vexa Synthesizer"}));
    std::vector<std::string> many;
    for (int i = 0; i < 9; ++i) many.push_back("Out " + std::to_string(i));
    ASSERT_TRUE(mm::virt::SetDevices({}, many));
    std::vector<std::string> outs = MidiDeviceNames(false);
    ASSERT_EQ(outs.size(), 10u);
    EXPECT_EQ(outs[7], "Vexa Synthesizer");
    EXPECT_EQ(outs[8], "Out 7");
    mm::SetBuiltInMidiDevices(false);
    EXPECT_EQ(MidiDeviceNames(true), std::vector<std::string>{});
    EXPECT_EQ(MidiDeviceNames(false), many);
}

TEST_F(BuiltInTest, TheKeyboardPlaysThroughTheSynthesizerAtOnceAndStopsAtTheRelease) {
    Open({"Computer Keyboard"}, {"Vexa Synthesizer"});
    ASSERT_TRUE(messages.shown.empty());
    PostedSink sink;
    vexa::WindowHandle window = vexa::RegisterWindow(&sink);
    ASSERT_EQ(SeqSetMidiThru(1, 1, 0), 1u);
    ASSERT_EQ(SeqCaptureOn(window), 1u);
    Render(4410);  // the program changes of the reset, nothing sounding
    // Silence is the dither of the 16-bit output, a step or two.
    EXPECT_EQ(FirstLoud(Render(4410), kDither), -1);

    // Note-in to audio-out: the thru path hands the note to the synthesizer
    // before the next rendered frame; FluidSynth starts it within its block.
    ASSERT_TRUE(mm::ComputerKeyboardSend(MakeMessage(0x90, 60, 100)));
    std::vector<int16_t> on = Render(4410);
    long latency = FirstLoud(on, kDither);
    ASSERT_GE(latency, 0);
    EXPECT_LT(latency, 64) << "frames from the note to its sound";
    RecordProperty("note_to_sound_frames", int(latency));
    std::printf("note-in to audio-out, offline: %ld frames (%.2f ms at 44.1 kHz)\n", latency,
                double(latency) * 1000.0 / 44100.0);
    EXPECT_GE(FirstLoud(Render(44100)), 0);  // still sounding a second later

    ASSERT_TRUE(mm::ComputerKeyboardSend(MakeMessage(0x80, 60, 0)));
    Render(44100);  // the release rings out
    EXPECT_EQ(FirstLoud(Render(4410), 2), -1);
    SeqCaptureOff();
    vexa::DeliverPosted();
    vexa::UnregisterWindow(window);
    EXPECT_EQ(sink.lParams,
              (std::vector<int32_t>{int32_t(MakeMessage(0x90, 60, 100)), int32_t(MakeMessage(0x80, 60, 0))}));
}

TEST_F(BuiltInTest, KeyboardNotesAreRecordedWithRisingSongTicksAndEchoed) {
    Open({"Computer Keyboard"}, {"Virtual Out"});
    Observed observed;
    mm::SetMidiInputObserver(&Observed::Take, &observed);
    // Opened by the library: the input takes it at once, the observer sees it.
    ASSERT_EQ(SeqSetMidiThru(1, 1, 0), 1u);
    mm::virt::ClearSent(0);
    EXPECT_TRUE(mm::ComputerKeyboardSend(MakeMessage(0x90, 62, 90)));
    EXPECT_TRUE(mm::ComputerKeyboardSend(MakeMessage(0x80, 62, 0)));
    EXPECT_EQ(observed.messages, (std::vector<uint32_t>{MakeMessage(0x90, 62, 90), MakeMessage(0x80, 62, 0)}));
    observed.messages.clear();
    mm::virt::ClearSent(0);
    SeqCaptureQueue* queue = CaptureQueue_Create(100);
    ASSERT_EQ(SeqStartRecord(0, queue), 1u);
    std::vector<uint32_t> played;
    for (uint8_t key : {60, 64, 67}) {
        mm::StepManualTimers(100);
        played.push_back(MakeMessage(0x90, key, 80));
        EXPECT_TRUE(mm::ComputerKeyboardSend(played.back()));
        mm::StepManualTimers(100);
        played.push_back(MakeMessage(0x80, key, 0));
        EXPECT_TRUE(mm::ComputerKeyboardSend(played.back()));
    }
    SeqStopRecord();
    std::vector<SeqCaptureRecord> records;
    SeqCaptureRecord r;
    while (CaptureQueue_Read(queue, &r)) records.push_back(r);
    CaptureQueue_Free(queue);

    ASSERT_EQ(records.size(), played.size());
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].message, played[i]);
        if (i > 0) {
            EXPECT_GT(records[i].tick, records[i - 1].tick);
        }
    }
    EXPECT_GT(records.front().tick, 0u);
    std::vector<uint32_t> echoed;
    for (const auto& s : mm::virt::Sent(0))
        if ((s.message & 0xE0) == 0x80) echoed.push_back(s.message);
    EXPECT_EQ(echoed, played);
    EXPECT_EQ(observed.messages, played);
}

// The keyboard delivers on its caller's thread, a virtual input on its
// feeder's: still one delivery at a time, as from one driver thread.
TEST_F(BuiltInTest, TheKeyboardAndAVirtualInputAreDeliveredOneAtATime) {
    struct Count {
        std::atomic<int> inside{0}, overlaps{0}, data{0};
    } count;
    auto proc = [](mm::HMIDIIN, uint32_t kind, uintptr_t instance, uintptr_t, uintptr_t) {
        auto* c = reinterpret_cast<Count*>(instance);
        c->inside.fetch_add(1);
        // Stays a while, so that an overlapping delivery shows.
        for (int i = 0; i < 20; ++i) {
            std::this_thread::yield();
            if (c->inside.load() != 1) {
                ++c->overlaps;
                break;
            }
        }
        if (kind == mm::MIM_DATA) ++c->data;
        c->inside.fetch_sub(1);
    };
    mm::HMIDIIN virtualIn = nullptr, keyboard = nullptr;
    ASSERT_EQ(mm::midiInOpen(&virtualIn, 0, proc, uintptr_t(&count)), mm::MMSYSERR_NOERROR);
    ASSERT_EQ(mm::midiInOpen(&keyboard, 1, proc, uintptr_t(&count)), mm::MMSYSERR_NOERROR);
    mm::midiInStart(virtualIn);
    mm::midiInStart(keyboard);
    constexpr int kEach = 2000;
    std::atomic<bool> go{false};
    std::thread feeder([&go] {
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kEach; ++i) mm::virt::FeedInput(0, MakeMessage(0x90, uint8_t(i % 128), 64));
    });
    go = true;
    for (int i = 0; i < kEach; ++i) mm::ComputerKeyboardSend(MakeMessage(0x90, uint8_t(i % 128), 64));
    feeder.join();
    EXPECT_EQ(count.data, 2 * kEach);
    EXPECT_EQ(count.overlaps, 0);
    mm::midiInClose(virtualIn);
    mm::midiInClose(keyboard);
}

TEST_F(BuiltInTest, AMissingSoundFontSaysWhatToInstallAndTheRestGoesOn) {
    mm::SynthConfig synth;
    synth.offline = true;
    synth.soundFont = settings.path() + ".missing.sf2";
    mm::SetSynthConfig(synth);
    Open({"Computer Keyboard"}, {"Virtual Out", "Vexa Synthesizer"});
    const std::string text = mm::midiOutGetErrorText(mm::kSynthNoSoundFont);
    EXPECT_NE(text.find("fluid-soundfont-gm"), std::string::npos);
    EXPECT_NE(text.find("[Synth] section of vexa.INI"), std::string::npos);
    ASSERT_EQ(messages.shown,
              (std::vector<vexa::ShownMessage>{{text, "Vexa Sequencer", vexa::MsgIcon::None, vexa::MsgButtons::Ok}}));
    SeqDeviceTable table{};
    ASSERT_EQ(SeqGetMidiDevices(&table), 1u);
    EXPECT_EQ(table.outputs[0].state, 1u);
    EXPECT_EQ(table.outputs[1].state, 3u);
    EXPECT_EQ(table.outputs[1].error, mm::kSynthNoSoundFont);
    // The keyboard and the other output still work; the missing one is mute.
    ASSERT_EQ(SeqSetMidiThru(1, 1, 0), 1u);
    mm::virt::ClearSent(0);
    SeqCaptureQueue* queue = CaptureQueue_Create(10);
    ASSERT_EQ(SeqStartRecord(0, queue), 1u);
    EXPECT_TRUE(mm::ComputerKeyboardSend(MakeMessage(0x90, 60, 80)));
    SeqStopRecord();
    CaptureQueue_Free(queue);
    EXPECT_FALSE(mm::RenderSynth(nullptr, 0));
    std::vector<uint32_t> notes;
    for (const auto& sent : mm::virt::Sent(0))
        if ((sent.message & 0xE0) == 0x80) notes.push_back(sent.message);
    // Echoed, and still held after the recording: the key was not released.
    EXPECT_EQ(notes, (std::vector<uint32_t>{MakeMessage(0x90, 60, 80)}));
    SeqCloseMidi();
    notes.clear();
    for (const auto& sent : mm::virt::Sent(0))
        if ((sent.message & 0xE0) == 0x80) notes.push_back(sent.message);
    // Released when the devices closed.
    EXPECT_EQ(notes, (std::vector<uint32_t>{MakeMessage(0x90, 60, 80), MakeMessage(0x80, 60, 0)}));
}

// The drum kit, the biggest preset of a General MIDI soundfont, is asked
// for ahead only when something will sound it: the song's drum notes or kit
// changes (on the channel a track is forced to), or the metronome's clicks
// on channel 10 once a window shows them (the Phrase view as it opens) or a
// run with them starts; setting the metronome at start-up does not.
TEST(SynthPresetsTest, TheDrumKitIsAskedForOnlyWhenSomethingWillSoundIt) {
    constexpr uint16_t kKit = 128 << 7;
    struct Case {
        const char* what;
        std::vector<uint32_t> events;  // of one music track
        uint8_t forcedChannel;
        std::vector<uint16_t> presets;
    };
    const Case cases[] = {
        {"piano notes", {MakeMessage(0x90, 60, 64)}, 0, {}},
        {"a program change", {MakeMessage(0xC0, 40), MakeMessage(0x90, 60, 64)}, 0, {40}},
        {"drum notes", {MakeMessage(0x99, 42, 64)}, 0, {kKit}},
        {"drum notes of velocity 0 only", {MakeMessage(0x99, 42, 0)}, 0, {}},
        {"a kit change", {MakeMessage(0xC9, 25), MakeMessage(0x99, 42, 64)}, 0, {kKit | 25}},
        {"notes forced to channel 10", {MakeMessage(0x90, 60, 64)}, 10, {kKit}},
        {"notes of channel 10 forced to 1", {MakeMessage(0x99, 60, 64)}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSong song;
        for (uint32_t i = 0; i < c.events.size(); ++i) song.Add(0, MidiTrack, MakeEvent(i * 10, c.events[i], 5));
        song.track(0)->Channel.store(c.forcedChannel);
        ASSERT_EQ(SeqRegisterTrackList(song.song()), 1u);
        EXPECT_EQ(mm::PreloadedSynthPresets(), c.presets);
    }

    // Note Mode: the metronome set at start-up, no view of its clicks.
    TestSong song;
    song.Add(0, MidiTrack, MakeEvent(0, MakeMessage(0xC0, 40), 0));
    ASSERT_EQ(SeqRegisterTrackList(song.song()), 1u);
    SeqMetronome m{1, 1, 1, 1, 37, 42, 10, 10, {}, 120, 60, 120, 60, {}, 0, 0};
    ASSERT_EQ(SeqSetMetronome(&m), 1u);
    EXPECT_EQ(mm::PreloadedSynthPresets(), std::vector<uint16_t>{40});
    // Clicks on another channel sound with its program, already there.
    SeqMetronome piano = m;
    piano.AccentChan = piano.NormalChan = 2;
    ASSERT_EQ(SeqSetMetronome(&piano), 1u);
    PostedSink sink;
    vexa::WindowHandle window = vexa::RegisterWindow(&sink);
    ASSERT_EQ(SeqRegisterMetronomeWnd(window, 1), 1u);
    EXPECT_EQ(mm::PreloadedSynthPresets(), std::vector<uint16_t>{40});
    // Drum clicks with a view of them: the kit, kept for the next lesson.
    ASSERT_EQ(SeqSetMetronome(&m), 1u);
    EXPECT_EQ(mm::PreloadedSynthPresets(), (std::vector<uint16_t>{40, kKit}));
    TestSong next;
    next.Note(0, 100);
    ASSERT_EQ(SeqRegisterTrackList(next.song()), 1u);
    EXPECT_EQ(mm::PreloadedSynthPresets(), std::vector<uint16_t>{kKit});
    SeqRegisterMetronomeWnd(0, 0);
    vexa::UnregisterWindow(window);
}

// The synthesizer opens with no kit on the drum channel (the soundfont's
// loading selects none), so that its samples take no memory in Note Mode;
// the first click of a count-in still sounds at its tick, the kit selected
// for it.
TEST_F(BuiltInTest, TheFirstClickOfACountInSoundsAtItsTick) {
    TestSong lesson(480);
    lesson.Metre(0, 4, 2).Note(0, 480);
    ASSERT_EQ(SeqRegisterTrackList(lesson.song()), 1u);
    Open({}, {"Vexa Synthesizer"});
    const long opened = PrivateKb();
    ASSERT_TRUE(messages.shown.empty());
    EXPECT_EQ(mm::PreloadedSynthPresets(), std::vector<uint16_t>{});
    SeqMetronome m{0, 1, 1, 1, 37, 42, 10, 10, {}, 120, 60, 120, 120, {}, 0, 0};
    ASSERT_EQ(SeqSetMetronome(&m), 1u);
    Render(4410);
    EXPECT_EQ(FirstLoud(Render(4410), kDither), -1);
    PostedSink sink;
    vexa::WindowHandle window = vexa::RegisterWindow(&sink);
    ASSERT_EQ(SeqRegisterMetronomeWnd(window, 1), 1u);
    SeqCaptureQueue* queue = CaptureQueue_Create(10);
    SeqModState(kSeqRecording, 1);
    ASSERT_EQ(SeqStartRecord(0, queue), 1u);
    mm::StepManualTimers(1);
    const std::vector<int16_t> accent = Render(2205);
    const long first = FirstLoud(accent, kDither);
    EXPECT_GE(first, 0) << "the first click is silent";
    EXPECT_LT(first, 128) << "frames from the first click to its sound";
    // The kit's samples (some 11 MB of FluidR3) came with the click, not
    // with the opening.
    EXPECT_GT(PrivateKb() - opened, 4 * 1024);
    // 120 quarters a minute: the next click half a second later, standing
    // out of what is left of the first.
    std::vector<uint32_t> timers = mm::LiveTimerIds();
    ASSERT_EQ(timers.size(), 1u);
    const uint32_t period = mm::TimerPeriodMs(timers[0]);
    ASSERT_GT(period, 0u);
    Render(22050 - 2 * 2205);
    const std::vector<int16_t> before = Render(2205);
    mm::StepManualTimers(510 / period);
    const std::vector<int16_t> second = Render(2205);
    auto peak = [](const std::vector<int16_t>& s) {
        int p = 0;
        for (int16_t v : s) p = std::max(p, std::abs(int(v)));
        return p;
    };
    EXPECT_GT(peak(second), 3 * peak(before) + 100) << "the second click is faint";
    SeqStopRecord();
    CaptureQueue_Free(queue);
    SeqRegisterMetronomeWnd(0, 0);
    vexa::UnregisterWindow(window);
    SeqRegisterTrackList(&song);
}

// The [Synth] section as a user writes it; what is missing or out of range
// takes the default.
TEST(SynthConfigTest, TheSynthSectionIsReadWithItsDefaults) {
    struct Case {
        const char* section;
        int periodFrames;
        bool autoConnect;
    } cases[] = {
        {"", 128, true},
        {"AutoConnect=0\n", 128, false},
        {"AutoConnect=1\nPeriodFrames=64\n", 64, true},
        {"PeriodFrames=4096\nAutoConnect=no\n", 256, false},
    };
    char dir[] = "/tmp/vexa-synth-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string ini = std::string(dir) + "/vexa.INI";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        std::ofstream(ini) << "[Synth]\n" << c.section;
        const mm::SynthConfig config = mm::ReadSynthConfig(ini);
        EXPECT_EQ(config.periodFrames, c.periodFrames);
        EXPECT_EQ(config.autoConnect, c.autoConnect);
    }
    std::remove(ini.c_str());
    rmdir(dir);
}

}  // namespace

}  // namespace vexa
