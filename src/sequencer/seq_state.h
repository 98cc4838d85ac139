// The library's module-wide state and the helpers its parts share. One
// application at a time: a single instance, values at load as below.
// Fields the timer or input thread touches while the user-interface thread
// may too are atomic; the rest belong to whichever thread runs playback
// (handed over when the timer starts).
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/mm_timer.h"
#include "ritmo32/mm_midi.h"
#include "ritmo32/ritmo32.h"
#include "ritmo32/song.h"
#include "ritmo32/window_post.h"

namespace vexa::seq {

constexpr uint32_t kNever = 0xFFFFFFFF;

// A time signature prepared for beat arithmetic.
struct Metre {
    uint32_t tick = 0;  // where it takes effect
    uint32_t numerator = 0;
    uint32_t measure = 0;  // measure length in ticks
    uint32_t beat = 0;     // beat length in ticks
    bool usable = false;
};

struct Beat {
    uint32_t tick;
    uint32_t number;  // within the measure, 0 = first beat
};

// A prepared metronome click: note-on message and duration in ticks.
struct Click {
    constexpr Click(uint32_t m, uint32_t d) : message(m), duration(d) {}
    std::atomic<uint32_t> message;
    std::atomic<uint32_t> duration;
};

// Callback data of an opened input, handed to the driver with it; the
// input thread reads the device identifier and the capture queue.
struct InputData {
    void* handle;                         // its own memory block
    uint16_t id;                          // the device number it was opened with
    std::atomic<SeqCaptureQueue*> queue;  // null until a recording
    uint32_t reserved;
};

struct OutputData {
    void* handle;
    uint16_t id;
    uint32_t reserved;
};

struct Engine {
    // Clock and state bits.
    std::atomic<uint8_t> state{0};
    std::atomic<uint32_t> time{0};
    std::atomic<double> accumulator{0.0};
    std::atomic<TrackList*> song{nullptr};

    // Tempo.
    std::atomic<float> tempo{100.0f};
    std::atomic<uint16_t> factor{100};
    std::atomic<float> ticksPerQuarter{120.0f};
    std::atomic<float> ticksPerMs{0.2f};
    std::atomic<uint16_t> period{2};
    std::atomic<float> ticksPerPeriod{0.0f};
    std::atomic<uint32_t> capsMin{1};
    std::atomic<uint32_t> capsMax{1000000};

    // Timer.
    std::atomic<uint32_t> timerId{0};
    std::atomic<mm::TimerProc> timerProc{nullptr};  // the callback of timerId
    std::atomic<uint32_t> periodBegun{0};           // resolution raised for it, 0 none
    std::atomic<uint32_t> timersStarting{0};        // timers made but not yet current

    uint32_t user = 0;
    std::atomic<WindowHandle> captureWindow{0};
    std::atomic<WindowHandle> metronomeWindow{0};
    std::atomic<uint32_t> metronomeMessages{0};

    // Devices: the opened outputs and inputs, in device-index order.
    std::atomic<mm::HMIDIOUT> outputs[kSeqMaxDevices]{};
    std::atomic<uint32_t> outputCount{0};
    std::atomic<mm::HMIDIIN> inputs[kSeqMaxDevices]{};
    std::atomic<uint32_t> inputCount{0};
    bool midiInitialised = false;
    InputData* inputData[kSeqMaxDevices]{};  // kept while suspended
    OutputData* outputData[kSeqMaxDevices]{};

    // Input: through-routing and the queue of the last recording.
    std::atomic<uint32_t> thruOn{1};
    std::atomic<uint32_t> thruDevice{0};   // device index
    std::atomic<uint32_t> thruChannel{0};  // 0 keeps, 1-16 forces
    SeqCaptureQueue* captureQueue = nullptr;

    // Metronome settings.
    SeqMetronome metronome{1, 1, 2, 1, 42, 42, 10, 10, {}, 1, 1, 120, 60, {}, 0, 0};
    std::atomic<uint32_t> metronomeDevice{0};
    std::atomic<uint32_t> countInMeasures{2};
    // The clicks the settings at load give (channel 10, key 42).
    Click accent{0x99u | 42u << 8 | 120u << 16, 1};
    Click normal{0x99u | 42u << 8 | 60u << 16, 1};

    // Playback (owned by the thread that plays).
    uint32_t endTick = 0;
    uint32_t nextEventTick = 0;
    bool moreToPlay = false;
    bool releasesPending = false;
    uint32_t nextReleaseTick = 0;
    Track* noteOff[kSeqMaxDevices]{};
    bool metronomeOn = false;
    uint32_t clickDevice = 0;      // the metronome device of this run
    Metre current, next, countIn;  // in force, the following change, the count-in's
    uint32_t nextMetreTick = kNever;
    uint32_t nextBeatTick = kNever;
    uint32_t beatNumber = 0;
    uint32_t countInLength = 0;
    uint32_t countInClock = 0;
    double countInAccumulator = 0.0;
    std::atomic<int32_t> countInMeasure{0};
};

extern Engine g;

inline uint32_t State() { return g.state.load(); }

// Tempo arithmetic.
void RefreshTimerCaps();
float ComputeTicksPerMs();
float FactoredTempo();  // factor x tempo x 0.01
// A tempo factor as the clock takes it: 1 to 250 percent.
uint16_t ClampFactor(uint32_t percent);

// Timer control.
bool TimerStart(mm::TimerProc callback);
void TimerStop(uint32_t stray);
// Whether a callback belongs to the current timer. A timer that has just
// been made may call before its identifier is stored: such a call waits
// for the next period instead of being taken for a stray.
enum class TimerCheck { Current, NotYet, Stray };
TimerCheck CheckTimer(uint32_t id);
// From inside callback `self`: replaces its timer by one with the current
// period and `callback`. Fails (and makes none) when the timer was stopped
// meanwhile by another thread.
bool TimerRestartFromCallback(uint32_t self, mm::TimerProc callback);

// Output: sends to an opened output device; false when it has none.
mm::HMIDIOUT Output(uint32_t device);
bool Send(uint32_t device, uint32_t message);
// The outputs that opened: those from index 0 up to the first that did not.
// An awaited one (not there at start) keeps its place among them.
uint32_t OpenOutputCount();

// Notes held through thru: the input callback notes what it sent on (keys
// and the sustain pedal); once the inputs have closed, or thru goes to
// another device or channel (or off), the releases of those still sounding
// are sent, before any output closes.
void NoteThru(uint32_t device, uint32_t message);
void ReleaseThruNotes();

// Beat arithmetic.
Metre MakeMetre(const Event& timeSignature, uint32_t ticksPerQuarter);
Beat NextBeat(uint32_t t, const Metre& m);
Beat FirstBeat(uint32_t t, const Metre& m);

// Playback pieces shared by the playback and count-in steps.
void SendClick(uint32_t beatNumber, uint32_t atTick);
void Post(uint32_t message, uint32_t wParam, int32_t lParam);
void CountInStep(uint32_t id, uint32_t message, uintptr_t user, uintptr_t r1, uintptr_t r2);
void FreeNoteOffTracks();

// A track's channel override: 1-16 replaces the channel of channel messages.
inline uint32_t ApplyChannel(uint32_t message, uint32_t channel) {
    uint32_t kind = message & 0xF0;
    if (channel == 0 || kind < 0x80 || kind == 0xF0) return message;
    return (message & ~0x0Fu) | ((channel - 1) & 0x0Fu);
}

// The release of a sent note-on: note-off on its channel, velocity 0.
inline uint32_t ReleaseOf(uint32_t noteOn) { return (0x80u | (noteOn & 0x0Fu)) | (noteOn & 0xFF00u); }

}  // namespace vexa::seq
