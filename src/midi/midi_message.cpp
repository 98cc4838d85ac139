/*
 * Derives a message's length from its status byte and judges received messages by it. Packed
 * messages are unpacked, cut to that length and sent through the same check as raw bytes.
 */
#include "midi/midi_message.h"

namespace vexa::mm {

int ShortMessageLength(uint8_t status) {
    if (status < 0x80) return 0;
    if (status < 0xF0) {
        uint8_t kind = status & 0xF0;
        return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
    }
    switch (status) {
    case 0xF0:
    case 0xF7: return 0;
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    default: return 1;
    }
}

static uint32_t Pack(const uint8_t* bytes, size_t size) {
    uint32_t packed = 0;
    // The first byte lands lowest: 0x90, 0x3C, 0x64 give 0x643C90.
    for (size_t i = 0; i < size && i < 3; ++i) packed |= uint32_t(bytes[i]) << (8 * i);
    return packed;
}

InputEvent ClassifyInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return {InputKind::Ignore, 0};
    uint8_t status = bytes[0];
    if (status == 0xF0 || status == 0xF7 || size > 3) return {InputKind::Ignore, 0};
    int want = ShortMessageLength(status);
    // A note-on cut to 0x90 0x3C has two bytes where three are due, so it becomes an error with
    // 0x3C90 packed.
    bool ok = want == int(size);
    for (size_t i = 1; ok && i < size; ++i) ok = bytes[i] < 0x80;
    return {ok ? InputKind::Data : InputKind::Error, Pack(bytes, size)};
}

InputEvent ClassifyPacked(uint32_t message) {
    uint8_t bytes[3] = {uint8_t(message), uint8_t(message >> 8), uint8_t(message >> 16)};
    if (bytes[0] == 0xF0 || bytes[0] == 0xF7) return {InputKind::Ignore, 0};
    int want = ShortMessageLength(bytes[0]);
    // Caught here because ClassifyInput would ignore a size of 0.
    if (want == 0) return {InputKind::Error, message & 0xFFFFFF};
    return ClassifyInput(bytes, size_t(want));
}

}  // namespace vexa::mm
