// The metronome settings and its prepared clicks.
#include <cstring>

#include "ritmo32/ritmo32.h"
#include "sequencer/seq_presets.h"
#include "sequencer/seq_releases.h"
#include "sequencer/seq_state.h"

namespace vexa::seq {
namespace {

// Packs a note-on with the status in the low byte: channel 10, pitch 76 and velocity 127 give
// 0x7F4C99.
void Prepare(Click& click, uint8_t channel, uint8_t pitch, uint8_t velocity, uint32_t duration) {
    uint32_t status = 0x90u | (uint32_t(channel - 1) & 0x0Fu);  // channel 0 gives the sixteenth
    // Data bytes above 127 would read as a status byte on the wire.
    click.message.store(status | uint32_t(pitch & 0x7F) << 8 | uint32_t(velocity & 0x7F) << 16);
    click.duration.store(duration & 0xFFFF);
}

}  // namespace

// Only a click that was sent gets a release: sent at tick 480 with duration 60, it is due at 540.
void SendClick(uint32_t beatNumber, uint32_t atTick) {
    if (!g.metronomeOn) return;
    const Click& c = beatNumber == 0 ? g.accent : g.normal;
    uint32_t message = c.message.load(), duration = c.duration.load();
    uint32_t device = g.clickDevice;
    if (!Send(device, message)) return;
    ScheduleRelease(device, ReleaseOf(message), atTick + duration, duration);
}

}  // namespace vexa::seq

using vexa::SeqMetronome;
using vexa::seq::g;

// New pitches, velocities and durations reach the next click even during a run; SeqStartPlay takes
// up the on switches and the device.
uint32_t SeqSetMetronome(const SeqMetronome* metronome) {
    if (!metronome) return 0;
    std::memcpy(&g.metronome, metronome, sizeof(SeqMetronome));
    const SeqMetronome& m = g.metronome;
    // Ports count from 1, devices from 0: port 3 gives device 2, while 0 or anything above 7 falls
    // back to device 0.
    g.metronomeDevice.store(m.Port >= 1 && m.Port <= 7 ? m.Port - 1u : 0u);
    g.countInMeasures.store(m.CountIn);
    vexa::seq::Prepare(g.accent, m.AccentChan, m.AccentPitch, m.AccentVel, m.AccentDur);
    vexa::seq::Prepare(g.normal, m.NormalChan, m.NormalPitch, m.NormalVel, m.NormalDur);
    if (g.metronomeMessages.load()) vexa::seq::PrepareClicks(m, true);
    return 1;
}
