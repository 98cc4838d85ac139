// Short MIDI messages as bytes: how long a status byte's message is, and how
// received bytes become an input callback's call.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vexa::mm {

// Bytes of the short message that starts with `status` (1 to 3), or 0 when
// it is no status byte or starts a system-exclusive message (0xF0, 0xF7).
int ShortMessageLength(uint8_t status);

enum class InputKind { Ignore, Data, Error };
struct InputEvent {
    InputKind kind;
    uint32_t packed;  // status | d1 << 8 | d2 << 16
};

// A received message: system-exclusive and other long messages are ignored,
// a well-formed short message is data, anything else an error (its first
// three bytes packed).
InputEvent ClassifyInput(const uint8_t* bytes, size_t size);
// The same for a message already packed (the virtual inputs).
InputEvent ClassifyPacked(uint32_t message);

}  // namespace vexa::mm
