// Writes Standard MIDI Files: events are collected per track with absolute
// ticks and turned into delta-timed chunks when the file is assembled.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vexa::tool {

class SmfTrackWriter {
public:
    // Events of one tick are written in ascending `order`, then in the order
    // they were added; the compiler uses the order to put note-offs first.
    void Add(uint32_t tick, int order, std::vector<uint8_t> bytes);
    void AddChannel(uint32_t tick, int order, uint8_t status, uint8_t d1);
    void AddChannel(uint32_t tick, int order, uint8_t status, uint8_t d1, uint8_t d2);
    void AddMeta(uint32_t tick, int order, uint8_t type, std::string_view data);

    // The "MTrk" chunk with an end-of-track event at the last tick (or at
    // `endTick` when that is later).
    std::vector<uint8_t> Chunk(uint32_t endTick = 0) const;

private:
    struct Item {
        uint32_t tick;
        int order;
        uint32_t seq;
        std::vector<uint8_t> bytes;
    };
    std::vector<Item> items_;
};

void AppendVarLen(std::vector<uint8_t>& out, uint32_t value);

// The whole file: "MThd" header and the given chunks.
std::vector<uint8_t> SmfFile(uint16_t format, uint16_t division, const std::vector<std::vector<uint8_t>>& chunks);

}  // namespace vexa::tool
