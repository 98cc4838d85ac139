// The records the application shares with the sequencer library: the
// metronome record and the device table come from ritmo32/seq_shared.h, so
// both sides build against one layout; the MIDI device record
// is the application's device table followed by its "MIDI" settings.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ritmo32/seq_shared.h"

namespace vexa {

static_assert(sizeof(SeqMetronome) == 40, "the metronome record is 40 bytes");
static_assert(offsetof(SeqMetronome, Port) == 12 && offsetof(SeqMetronome, AccentDur) == 20 &&
              offsetof(SeqMetronome, AccentVel) == 28 && offsetof(SeqMetronome, ShowBeatCount) == 32);
static_assert(sizeof(SeqDeviceEntry) == 288);

struct MidiDeviceRecord {
    SeqDeviceTable Devices;  // filled by SeqGetMidiDevices
    uint32_t ShareMidiDevs;
    uint8_t PortTarget, ChanTarget, PortResult, ChanResult;
    uint32_t ThruOn;
    uint8_t PortThru, ChanThru;
    uint8_t Spare[2];
    uint32_t TargetOn;   // the toolbar's "Target" box
    uint32_t ResultsOn;  // the toolbar's "Results" box
    uint32_t AccompOn;   // the accompaniment switch, off unless set
};
static_assert(offsetof(MidiDeviceRecord, ShareMidiDevs) == sizeof(SeqDeviceTable));
static_assert(offsetof(MidiDeviceRecord, TargetOn) - offsetof(MidiDeviceRecord, ShareMidiDevs) == 16 &&
              offsetof(MidiDeviceRecord, AccompOn) - offsetof(MidiDeviceRecord, ShareMidiDevs) == 24);

}  // namespace vexa
