/*
 * Collects the events of a track in whatever order they come and turns them into a chunk, then
 * joins chunks behind a file header. Add stores finished event bytes with an absolute tick; Chunk
 * sorts them and writes the gaps between ticks, leaving the stored events as they are.
 */
#include "tools/compiler/tool_smf_writer.h"

#include <algorithm>

namespace vexa::tool {

// Highest byte first, as MIDI files store their numbers.
static void AppendBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

// Seven bits per byte, highest group first, with the top bit set on each byte but the last: 480
// becomes 0x83 0x60. Zero still gives one byte, and five groups hold 32 bits.
void AppendVarLen(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (n > 1) out.push_back(uint8_t(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

void SmfTrackWriter::Add(uint32_t tick, int order, std::vector<uint8_t> bytes) {
    items_.push_back({tick, order, uint32_t(items_.size()), std::move(bytes)});
}

void SmfTrackWriter::AddChannel(uint32_t tick, int order, uint8_t status, uint8_t d1) {
    Add(tick, order, {status, d1});
}

void SmfTrackWriter::AddChannel(uint32_t tick, int order, uint8_t status, uint8_t d1, uint8_t d2) {
    Add(tick, order, {status, d1, d2});
}

void SmfTrackWriter::AddMeta(uint32_t tick, int order, uint8_t type, std::string_view data) {
    std::vector<uint8_t> bytes{0xFF, type};
    AppendVarLen(bytes, uint32_t(data.size()));
    bytes.insert(bytes.end(), data.begin(), data.end());
    Add(tick, order, std::move(bytes));
}

std::vector<uint8_t> SmfTrackWriter::Chunk(uint32_t endTick) const {
    std::vector<const Item*> sorted;
    sorted.reserve(items_.size());
    for (const auto& item : items_) sorted.push_back(&item);
    // std::sort doesn't keep equal items in order, so seq has to settle ties.
    std::sort(sorted.begin(), sorted.end(), [](const Item* a, const Item* b) {
        if (a->tick != b->tick) return a->tick < b->tick;
        if (a->order != b->order) return a->order < b->order;
        return a->seq < b->seq;
    });
    std::vector<uint8_t> data;
    uint32_t now = 0;
    for (const Item* item : sorted) {
        AppendVarLen(data, item->tick - now);
        now = item->tick;
        data.insert(data.end(), item->bytes.begin(), item->bytes.end());
    }
    // The max keeps the unsigned difference from wrapping when the last event lies after endTick.
    AppendVarLen(data, std::max(endTick, now) - now);
    data.insert(data.end(), {0xFF, 0x2F, 0x00});

    std::vector<uint8_t> chunk{'M', 'T', 'r', 'k'};
    AppendBig(chunk, uint32_t(data.size()), 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    return chunk;
}

std::vector<uint8_t> SmfFile(uint16_t format, uint16_t division, const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> file{'M', 'T', 'h', 'd'};
    // The header's data length: three fields of two bytes.
    AppendBig(file, 6, 4);
    AppendBig(file, format, 2);
    AppendBig(file, uint32_t(chunks.size()), 2);
    AppendBig(file, division, 2);
    for (const auto& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

}  // namespace vexa::tool
