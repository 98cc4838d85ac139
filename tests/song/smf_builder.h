// Builds Standard MIDI File bytes for tests: a header, chunks of events
// with delta times, running status and raw bytes, so that a case reads as a
// short table of what the file holds.
//
//   smf::Track t;
//   t.Meta(0, 0x03, "Piano").On(0, 0, 60).Off(96, 0, 60);
//   auto bytes = smf::File(1, 96).Add(t).Build();
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace smf {

using Bytes = std::vector<uint8_t>;

// Variable-length quantity, most significant group first.
inline Bytes Vlq(uint32_t v) {
    Bytes out;
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n--) out.push_back(uint8_t(groups[n] | (n ? 0x80 : 0)));
    return out;
}

inline void PutBigEndian(Bytes& out, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}

// The data of one track chunk.
class Track {
public:
    // With running status on, a channel status equal to the previous one is
    // left out; meta and system exclusive events do not change it.
    Track& RunningStatus(bool on) {
        running_ = on;
        return *this;
    }

    // A channel message; program change and channel pressure take one data byte.
    Track& Channel(uint32_t delta, uint8_t status, uint8_t d1, uint8_t d2 = 0) {
        Delta(delta);
        if (!running_ || status != last_) data_.push_back(status);
        last_ = status;
        data_.push_back(d1);
        uint8_t kind = status & 0xF0;
        if (kind != 0xC0 && kind != 0xD0) data_.push_back(d2);
        return *this;
    }
    Track& On(uint32_t delta, uint8_t channel, uint8_t key, uint8_t velocity = 64) {
        return Channel(delta, uint8_t(0x90 | channel), key, velocity);
    }
    Track& Off(uint32_t delta, uint8_t channel, uint8_t key, uint8_t velocity = 64) {
        return Channel(delta, uint8_t(0x80 | channel), key, velocity);
    }

    Track& Meta(uint32_t delta, uint8_t type, std::initializer_list<uint8_t> bytes) {
        return Meta(delta, type, Bytes(bytes));
    }
    Track& Meta(uint32_t delta, uint8_t type, std::string_view text) {
        return Meta(delta, type, Bytes(text.begin(), text.end()));
    }
    Track& Meta(uint32_t delta, uint8_t type, const Bytes& bytes) {
        Delta(delta);
        data_.push_back(0xFF);
        data_.push_back(type);
        Append(Vlq(uint32_t(bytes.size())));
        Append(bytes);
        return *this;
    }
    Track& Tempo(uint32_t delta, uint32_t usPerQuarter) {
        return Meta(delta, 0x51, {uint8_t(usPerQuarter >> 16), uint8_t(usPerQuarter >> 8), uint8_t(usPerQuarter)});
    }
    Track& EndOfTrack(uint32_t delta = 0) { return Meta(delta, 0x2F, Bytes{}); }

    // A system exclusive event of `length` data bytes (0xF7 closes it).
    Track& Sysex(uint32_t delta, uint32_t length, uint8_t status = 0xF0) {
        Delta(delta);
        data_.push_back(status);
        Append(Vlq(length));
        for (uint32_t i = 0; i + 1 < length; ++i) data_.push_back(uint8_t(i & 0x7F));
        if (length) data_.push_back(0xF7);
        return *this;
    }

    Track& Delta(uint32_t delta) { return Append(Vlq(delta)); }
    Track& Raw(std::initializer_list<uint8_t> bytes) { return Append(Bytes(bytes)); }
    Track& Append(const Bytes& bytes) {
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return *this;
    }

    const Bytes& Data() const { return data_; }
    std::size_t Size() const { return data_.size(); }

private:
    Bytes data_;
    bool running_ = false;
    uint8_t last_ = 0;
};

// A note of a one-voice track: start, key, length in ticks (channel 1).
struct TrackNote {
    uint32_t tick;
    uint8_t key;
    uint32_t length;
};

// A named track of notes that follow one another (none overlaps the next).
inline Track NamedNoteTrack(const char* name, const std::vector<TrackNote>& notes) {
    Track t;
    t.Meta(0, 0x03, name);
    uint32_t at = 0;
    for (const TrackNote& n : notes) {
        t.On(n.tick - at, 0, n.key).Off(n.length, 0, n.key);
        at = n.tick + n.length;
    }
    t.EndOfTrack();
    return t;
}

// A whole file: header plus chunks. The header's track count is the number
// of chunks added unless DeclareTracks overrides it.
class File {
public:
    explicit File(uint16_t format = 1, uint16_t division = 96) : format_(format), division_(division) {}

    File& Add(const Track& t) { return Chunk("MTrk", t.Data()); }
    File& Chunk(std::string_view id, const Bytes& data) { return Chunk(id, data, uint32_t(data.size())); }
    // A chunk whose length field says `declared`, whatever its data.
    File& Chunk(std::string_view id, const Bytes& data, uint32_t declared) {
        chunks_.insert(chunks_.end(), id.begin(), id.end());
        PutBigEndian(chunks_, declared, 4);
        chunks_.insert(chunks_.end(), data.begin(), data.end());
        ++count_;
        return *this;
    }
    File& DeclareTracks(uint16_t n) {
        declared_ = n;
        return *this;
    }

    Bytes Build() const {
        Bytes out{'M', 'T', 'h', 'd'};
        PutBigEndian(out, 6, 4);
        PutBigEndian(out, format_, 2);
        PutBigEndian(out, declared_ >= 0 ? uint32_t(declared_) : count_, 2);
        PutBigEndian(out, division_, 2);
        out.insert(out.end(), chunks_.begin(), chunks_.end());
        return out;
    }

private:
    uint16_t format_;
    uint16_t division_;
    Bytes chunks_;
    uint32_t count_ = 0;
    int declared_ = -1;
};

}  // namespace smf
