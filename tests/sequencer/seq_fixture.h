// The sequencer under test: manual timers (a step runs when the test says
// so), two virtual outputs and one input opened by the library, every sent
// message recorded with the song clock at sending, and a metronome window
// whose posted messages the test collects. Each test starts from the
// library's settings at load.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "../song/song_fixture.h"
#include "platform/mm_timer.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "ritmo32/seq_send_hook.h"
#include "ritmo32/window_post.h"
#include "seq_settings_file.h"
#include "song/track_store.h"

namespace vexa {

struct SentAt {
    uint32_t device;
    uint32_t tick;
    uint32_t message;
    bool operator==(const SentAt&) const = default;
};

// Everything the library sent, through its send hook.
std::vector<SentAt> TakeSent();
// Called (on the sending thread) after each message is logged, while set:
// lets a test hold a timer callback at the moment it sends.
extern std::atomic<void (*)()> gAfterSend;

struct Posted {
    uint32_t msg;
    uint32_t wParam;
    int32_t lParam;
    bool operator==(const Posted&) const = default;
};

class PostedLog : public vexa::WindowMessageSink {
public:
    void OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) override {
        messages.push_back({msg, wParam, lParam});
    }
    std::vector<Posted> messages;
};

inline uint32_t Msg(uint8_t status, uint8_t d1 = 0, uint8_t d2 = 0) { return MakeMessage(status, d1, d2); }

// Metronome settings at load, with the playback switch given.
inline SeqMetronome DefaultMetronome(uint32_t playbackOn) {
    return SeqMetronome{playbackOn, 1, 2, 1, 42, 42, 10, 10, {}, 1, 1, 120, 60, {}, 0, 0};
}

class SeqTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Positions every track at `start` (as the application does), then starts.
    uint32_t Play(TestSong& song, uint32_t start = 0, uint32_t end = UINT32_MAX);
    // Steps the timer until playback ends; returns the number of steps.
    uint32_t RunToEnd(uint32_t maxSteps = 100000);
    std::vector<Posted> Delivered();
    static void Tempo(uint32_t ticksPerQuarter, float tempo) {
        SeqSetTicksPerQ(float(ticksPerQuarter));
        SeqSetTempo(tempo);
    }

    SeqSettingsFile settings;
    PostedLog posted;
    vexa::WindowHandle window = 0;
};

}  // namespace vexa
