// The song records shared by the program and the sequencer library.
// Both deliverables build against this one header: the library walks the
// program's song in place, so the layouts below must never diverge.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

namespace vexa {

static_assert(std::endian::native == std::endian::little, "the event layout assumes a little-endian machine");

// One musical event: 24-bit tick, MIDI short message, duration, marks.
struct Event {
    uint32_t time;      // bits 0-23 the tick, bits 24-31 reserved (always 0)
    uint32_t message;   // status | data1 << 8 | data2 << 16 (special tracks reuse it)
    uint16_t duration;  // note-on length in ticks
    uint16_t marks;     // bit 0: target note matched
};
static_assert(sizeof(Event) == 12, "Event must be exactly 12 bytes");

constexpr uint32_t kTickMask = 0xFFFFFF;
constexpr uint16_t kMarkMatched = 1;
// The longest note length an event holds: longer notes are kept at it.
constexpr uint16_t kLongestDuration = 0xFFFF;

inline uint32_t EventTime(const Event& e) { return e.time & kTickMask; }
inline void SetEventTime(Event& e, uint32_t tick) { e.time = tick & kTickMask; }
inline uint8_t EventStatus(const Event& e) { return uint8_t(e.message); }
inline uint8_t EventData1(const Event& e) { return uint8_t(e.message >> 8); }
inline uint8_t EventData2(const Event& e) { return uint8_t(e.message >> 16); }
inline uint8_t EventData3(const Event& e) { return uint8_t(e.message >> 24); }
inline uint32_t MakeMessage(uint8_t status, uint8_t d1 = 0, uint8_t d2 = 0, uint8_t d3 = 0) {
    return uint32_t(status) | uint32_t(d1) << 8 | uint32_t(d2) << 16 | uint32_t(d3) << 24;
}
inline Event MakeEvent(uint32_t tick, uint32_t message, uint16_t duration = 0, uint16_t marks = 0) {
    return Event{tick & kTickMask, message, duration, marks};
}
inline bool IsNoteOn(const Event& e) { return (EventStatus(e) & 0xF0) == 0x90 && EventData2(e) > 0; }
// In the metre and marker tracks bytes 8-11 hold a measure number.
inline uint32_t EventMeasure(const Event& e) { return uint32_t(e.duration) | uint32_t(e.marks) << 16; }
inline void SetEventMeasure(Event& e, uint32_t m) {
    e.duration = uint16_t(m);
    e.marks = uint16_t(m >> 16);
}

enum TrackType : int32_t {
    MidiTrack = 0,
    RecordTrack = 1,
    NoteOffTrack = 2,
    TempoTrack = 3,
    MetreTrack = 4,
    MarkerTrack = 5,
    KeySigTrack = 6,
};

// Track numbers of the special tracks.
namespace TrackNo {
constexpr int32_t WrongUpper = 254;
constexpr int32_t WrongLower = 255;
constexpr int32_t Performance = 256;
constexpr int32_t KeySig = 257;
constexpr int32_t Metre = 258;
constexpr int32_t Marker = 259;
constexpr int32_t Tempo = 260;
constexpr int32_t Record1 = 261;
constexpr int32_t Record2 = 262;      // also the reader's pending note-ons
constexpr int32_t NoteOffBase = 263;  // + output device index, up to 270
}  // namespace TrackNo

// The track header. Fields that the sequencer's timer thread writes, or
// that the application changes while the track plays, are atomic; they keep
// the size of the plain field they stand for.
struct Track {
    int32_t Type;
    int32_t Number;
    char* TrackName;
    char* InstrName;
    uint32_t ReadIndex;
    std::atomic<uint32_t> SeqIndex;
    std::atomic<uint32_t> Done;
    uint32_t Count;
    uint32_t Capacity;
    uint32_t Locked;
    std::atomic<uint8_t> PlayState;  // 0 sounds, 1 muted, 2 fixed
    std::atomic<uint8_t> Port;
    std::atomic<uint8_t> Channel;  // 0 keeps the events' channels, 1-16 forces one
    uint8_t Program;               // 0 none, else program + 1
    Event ProgramEvent;
    Track* Next;
    Track* Prev;
    Event* Events;
    // A marker event's message holds a 1-based reference into this table of
    // texts owned by the track (a pointer does not fit in 32 bits here).
    char** Texts;
    uint32_t TextCount;
    uint32_t TextCapacity;
};
static_assert(sizeof(std::atomic<uint32_t>) == 4 && sizeof(std::atomic<uint8_t>) == 1);
static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<uint8_t>::is_always_lock_free);

// The song header. The document embeds further lesson settings behind it.
struct TrackList {
    Track* Head;
    Track* Tail;
    uint16_t TrackCount;
    uint32_t TicksPerQuarter;
    uint32_t MusicTrackCount;
    char* Title;
    char* SubTitle;
    char* Copyright;
    char* Text;
};

}  // namespace vexa
