// vexa-lesson play --wav: a lesson played by the library on a clock that the
// rendering drives, into the synthesizer, written as a WAV file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "tools/tool_runner.h"

namespace vexa::tool {
namespace {

using nlohmann::json;

struct Wav {
    uint32_t rate = 0;
    uint16_t channels = 0, bits = 0;
    std::vector<int16_t> samples;  // interleaved stereo
    size_t Frames() const { return samples.size() / 2; }
    // Mean square of both channels over [from, to) milliseconds.
    double Energy(double fromMs, double toMs) const {
        size_t a = size_t(std::max(0.0, fromMs) * rate / 1000), b = std::min(Frames(), size_t(toMs * rate / 1000));
        if (b <= a) return 0;
        double sum = 0;
        for (size_t i = 2 * a; i < 2 * b; ++i) sum += double(samples[i]) * samples[i];
        return sum / double(2 * (b - a));
    }
};

Wav ReadWav(const std::string& bytes) {
    Wav w;
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt ") ||
        bytes.compare(36, 4, "data"))
        return w;
    w.channels = u16(22);
    w.rate = u32(24);
    w.bits = u16(34);
    w.samples.resize(std::min<size_t>(u32(40), bytes.size() - 44) / 2);
    std::memcpy(w.samples.data(), bytes.data() + 44, w.samples.size() * 2);
    return w;
}

struct Sent {
    double ms;
    uint32_t tick;
    int status, key, velocity;
};

std::vector<Sent> ReadLog(const std::string& out) {
    std::vector<Sent> sent;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.contains("bytes"))
            sent.push_back({j["ms"], j["tick"], j["bytes"][0], j["bytes"][1], j["bytes"][2]});
    }
    return sent;
}

bool IsOn(const Sent& s) { return (s.status & 0xF0) == 0x90 && s.velocity > 0; }
bool IsOff(const Sent& s) { return (s.status & 0xF0) == 0x80 || ((s.status & 0xF0) == 0x90 && s.velocity == 0); }

class PlayWavTest : public ToolTest {
protected:
    std::string Lesson() {
        std::string tool = VEXA_TOOL_PATH;
        return tool.substr(0, tool.rfind('/')) + "/Lessons/Begin01.vex";
    }
};

// Begin01: 80 quarters a minute, 480 ticks a quarter; the timer's period is
// one millisecond at that tempo.
constexpr double kMsPerTick = 60000.0 / (80 * 480);
constexpr double kPeriodMs = 1.0;
constexpr double kWindowMs = 5.0;
// The synthesizer dithers its 16-bit output: silence is a sample or two.
constexpr double kSilence = 4.0;

TEST_F(PlayWavTest, SoundStartsAtEachNoteAndEndsAfterTheLastRelease) {
    std::string file = Path("begin01.wav");
    ToolRun run = Run({"play", Lesson(), "--wav", file, "--log"});
    ASSERT_EQ(run.status, 0) << run.err;
    Wav wav = ReadWav(ReadFile(file));
    ASSERT_EQ(wav.rate, 44100u);
    ASSERT_EQ(wav.channels, 2u);
    ASSERT_EQ(wav.bits, 16u);
    std::vector<Sent> sent = ReadLog(run.out);
    std::vector<Sent> ons, offs;
    for (const Sent& s : sent) {
        if (IsOn(s)) ons.push_back(s);
        if (IsOff(s)) offs.push_back(s);
    }
    ASSERT_EQ(ons.size(), 22u);  // the right hand's tune
    ASSERT_EQ(offs.size(), ons.size());

    // Every note and release leaves at its tick's time on the song clock,
    // which starts with the timer's first call, within a period.
    const double origin = ons.front().ms;
    EXPECT_LE(origin, 2 * kPeriodMs);
    for (const Sent& s : sent) EXPECT_NEAR(s.ms - origin, s.tick * kMsPerTick, kPeriodMs) << s.tick;
    // Silence until the first note, its sound within a period of it.
    EXPECT_LT(wav.Energy(0, ons.front().ms), kSilence);
    EXPECT_GT(wav.Energy(ons.front().ms, ons.front().ms + kPeriodMs), 0.0);
    // Sound in every 5 ms window from each note on until the last release
    // (the lesson is legato), and a fresh note heard within its window.
    double lastOff = offs.back().ms;
    for (const Sent& on : ons) EXPECT_GT(wav.Energy(on.ms, on.ms + kWindowMs), 300.0) << on.ms;
    for (double t = ons.front().ms; t + kWindowMs <= lastOff; t += kWindowMs)
        ASSERT_GT(wav.Energy(t, t + kWindowMs), 10 * kSilence) << t;
    // After the last release the sound dies away, and the file ends once
    // it is silent.
    double before = wav.Energy(lastOff - 50, lastOff);
    EXPECT_LT(wav.Energy(lastOff + 300, lastOff + 300 + kWindowMs), before / 100);
    double end = 1000.0 * double(wav.Frames()) / wav.rate;
    EXPECT_GT(end, lastOff + 200);
    EXPECT_LT(end, lastOff + 5000);
    EXPECT_LT(wav.Energy(end - 100, end), kSilence);
}

TEST_F(PlayWavTest, TempoFactorAndMeasuresShapeTheRendering) {
    std::string file = Path("part.wav");
    // Measures 5 to 8 (counted from 1) at twice the tempo: 4 measures of 4
    // quarters at 160 a minute.
    ToolRun run = Run(
        {"play", Lesson(), "--wav", file, "--log", "--from", "5", "--to", "8", "--tempo-factor", "200", "--metronome"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Sent> sent = ReadLog(run.out);
    ASSERT_FALSE(sent.empty());
    double lastOff = 0;
    size_t clicks = 0;
    for (const Sent& s : sent) {
        if (IsOff(s)) lastOff = std::max(lastOff, s.ms);
        clicks += IsOn(s) && (s.status & 0x0F) == 9;
    }
    EXPECT_NEAR(lastOff, 16 * 60000.0 / 160, 2 * kPeriodMs);
    EXPECT_EQ(clicks, 16u);
    Wav wav = ReadWav(ReadFile(file));
    EXPECT_GT(wav.Energy(0, lastOff), 1e3);
}

// The synthesizer loads a preset's samples only when a channel takes it: a
// lesson that changes program before each note (piano, strings, flute,
// brass, guitar), each after a rest, sounds every one of them.
TEST_F(PlayWavTest, EveryNoteSoundsWhenTheProgramChangesMidway) {
    WriteFile(Path("programs.txt"),
              "division 480\ntitle \"Programs\"\nconductor\n  tempo 120\n  time 4/4\n  R | R | R | R | R |\n"
              "track 1 \"Melody\"\n  channel 1\n  velocity 100\n"
              "  program 0 c4 q r h. |\n  program 40 e4 q r h. |\n  program 73 g4 q r h. |\n"
              "  program 56 c5 q r h. |\n  program 24 e4 q r h. |\n");
    ASSERT_EQ(Run({"compile", Path("programs.txt"), Path("programs.vex")}).status, 0);
    std::string file = Path("programs.wav");
    ToolRun run = Run({"play", Path("programs.vex"), "--wav", file, "--log"});
    ASSERT_EQ(run.status, 0) << run.err;
    Wav wav = ReadWav(ReadFile(file));
    std::vector<int> programs;
    size_t notes = 0;
    for (const Sent& s : ReadLog(run.out)) {
        if ((s.status & 0xF0) == 0xC0) programs.push_back(s.key);
        if (!IsOn(s)) continue;
        ++notes;
        SCOPED_TRACE(programs.empty() ? -1 : programs.back());
        const double during = wav.Energy(s.ms, s.ms + 20);
        EXPECT_GT(during, 300.0) << s.ms;
        EXPECT_GT(during, 4 * wav.Energy(s.ms - 20, s.ms)) << s.ms;
    }
    EXPECT_EQ(notes, 5u);
    EXPECT_NE(std::find(programs.begin(), programs.end(), 24), programs.end());
}

TEST_F(PlayWavTest, AFileThatCannotBeWrittenFails) {
    ToolRun run = Run({"play", Lesson(), "--wav", Path("missing-folder/x/out.wav")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vexa::tool
