// The records the application and the sequencer library hand each other
// by pointer: tempo settings, the metronome record, the device table and the
// capture queue. Defined once here, so both sides build against one layout
// without either depending on the other.
#pragma once

#include <atomic>
#include <cstdint>

namespace vexa {

// Argument of SeqRegisterUser.
struct SeqTempoSettings {
    float tempo;
    uint32_t factor;  // low 16 bits used
    float ticksPerQuarter;
    float ticksPerMs;  // recomputed on use
};

// Argument of SeqSetMetronome; owned by the application, copied on the call.
struct SeqMetronome {
    uint32_t PlaybackOn;
    uint32_t RecordOn;  // also enables the count-in
    uint32_t CountIn;   // measures
    uint8_t Port;       // 1-based output device of the clicks
    uint8_t AccentPitch, NormalPitch;
    uint8_t AccentChan, NormalChan;  // 1-based
    uint8_t spare1[3];
    uint32_t AccentDur, NormalDur;  // ticks, low 16 bits used
    uint8_t AccentVel, NormalVel;
    uint8_t spare2[2];
    uint32_t ShowBeatCount, ShowBeatFlash;  // the application's own
};
static_assert(sizeof(SeqMetronome) == 40);

// One device of a device table.
struct SeqDeviceEntry {
    uint32_t selected;
    uint16_t id;  // 0xFFFF when the system could not describe it
    char name[34];
    uint32_t state;  // 0 closed, 1 open, 3 failed to open
    uint32_t error;
    char status[240];
};
static_assert(sizeof(SeqDeviceEntry) == 288);

constexpr uint32_t kSeqMaxDevices = 8;

struct SeqDeviceTable {
    void* handle;
    uint16_t inputCount;
    uint16_t outputCount;
    SeqDeviceEntry inputs[kSeqMaxDevices];
    SeqDeviceEntry outputs[kSeqMaxDevices];
};

// The capture queue: a single-producer (the library's input callback),
// single-consumer (the application) ring of 12-byte records.
struct SeqCaptureRecord {
    uint16_t device;
    uint16_t spare;
    uint32_t tick;
    uint32_t message;
};
static_assert(sizeof(SeqCaptureRecord) == 12);

struct SeqCaptureQueue {
    void* handle;
    void* recordsHandle;
    // Records dropped because the ring was full; only the producer adds,
    // the consumer may read it at any time.
    std::atomic<uint32_t> lost;
    uint32_t capacity;
    std::atomic<uint32_t> count;  // both sides change it atomically
    SeqCaptureRecord* start;
    SeqCaptureRecord* end;
    SeqCaptureRecord* write;
    SeqCaptureRecord* read;
};

}  // namespace vexa
