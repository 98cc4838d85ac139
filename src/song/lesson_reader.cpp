#include "song/lesson_reader.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/memory.h"
#include "platform/message_service.h"
#include "song/track_store.h"

namespace {

constexpr uint32_t kMaxChunkLength = 65534;
constexpr uint32_t kLongMeta = 128;     // from this length on a meta event is "too big"
constexpr uint32_t kKeptTextBytes = 126;  // what is kept of a long name or marker

void FileError(std::string_view text) {
    vexa::ShowMessage(text, "File: Error", vexa::MsgIcon::Error, vexa::MsgButtons::Ok);
}

void FileWarning(std::string_view text) {
    vexa::ShowMessage(text, "File: Warning", vexa::MsgIcon::Information, vexa::MsgButtons::Ok);
}

// Where the bytes come from: a file read piece by piece, or a buffer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t Read(void* dst, std::size_t n) = 0;  // bytes actually read
};

class MemorySource final : public ByteSource {
public:
    MemorySource(const uint8_t* data, std::size_t size) : data_(data), left_(data ? size : 0) {}
    std::size_t Read(void* dst, std::size_t n) override {
        if (n > left_) n = left_;
        if (n) std::memcpy(dst, data_, n);
        data_ += n;
        left_ -= n;
        return n;
    }

private:
    const uint8_t* data_;
    std::size_t left_;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(std::FILE* f) : f_(f) {}
    std::size_t Read(void* dst, std::size_t n) override { return n ? std::fread(dst, 1, n, f_) : 0; }

private:
    std::FILE* f_;
};

uint32_t BigEndian(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

int ReadExact(ByteSource& src, void* dst, std::size_t n) { return src.Read(dst, n) == n; }

// Appends in O(1) when the event belongs at the end, which is the common
// case while a chunk is read in time order; otherwise the ordered insert.
// Growth is geometric so a long chunk does not copy its array over and over.
int AddEvent(Track* t, const Event& e) {
    uint32_t n = t->Count;
    if (n >= t->Capacity && !Track_Grow(t, t->Capacity + t->Capacity / 2 + 32)) return 0;
    if (n == 0 || EventTime(t->Events[n - 1]) <= EventTime(e)) {
        t->Events[n] = e;
        t->ReadIndex = n;
        t->Count = n + 1;
        t->Done.store(0, std::memory_order_relaxed);
        return 1;
    }
    return InsertEvent(t, e);
}

// Variable-length quantity of at most 4 bytes, inside [p, end).
inline bool ReadVlq(const uint8_t*& p, const uint8_t* end, uint32_t& out) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && p < end; ++i) {
        uint8_t b = *p++;
        v = v << 7 | (b & 0x7F);
        if (!(b & 0x80)) {
            out = v;
            return true;
        }
    }
    return false;
}

// Length of a text up to its first NUL.
uint32_t TextLength(const uint8_t* data, uint32_t len) {
    const void* nul = std::memchr(data, 0, len);
    return nul ? uint32_t(static_cast<const uint8_t*>(nul) - data) : len;
}

char* CopyMetaText(const uint8_t* data, uint32_t len, const char* failure) {
    char* copy = vexa::CopyText(reinterpret_cast<const char*>(data), TextLength(data, len));
    if (!copy) FileError(failure);
    return copy;
}

// One reading of one file: the song, its special tracks and the running
// status, which starts at 0 for every file so that no file's meaning
// depends on what was read before it.
struct FileReader {
    TrackList* song;
    Track* tempo = nullptr;
    Track* metre = nullptr;
    Track* marker = nullptr;
    Track* keySig = nullptr;
    uint8_t running = 0;

    int ReadFile(ByteSource& src, int32_t firstNumber);
    int ReadChunk(ByteSource& src, Track* track);
    int ParseEvents(const uint8_t* p, const uint8_t* end, Track* track, Track* pending);
    int ChannelEvent(Track* track, Track* pending, uint32_t t, uint8_t status, uint8_t d1,
                     uint8_t d2);
    int MetaEvent(Track* track, uint32_t t, uint8_t type, const uint8_t* data, uint32_t len);
    int AppendText(const uint8_t* data, uint32_t len);
};

Track* SpecialTrack(TrackList* song, int32_t number, int32_t type) {
    Track* t = FindTrack(song, number);
    return t ? t : NewTrack(song, number, type);
}

int FileReader::ReadFile(ByteSource& src, int32_t firstNumber) {
    uint8_t id[4], len[4], header[6];
    if (!ReadExact(src, id, 4) || std::memcmp(id, "MThd", 4) != 0) return 0;
    if (!ReadExact(src, len, 4) || BigEndian(len, 4) != 6) return 0;
    if (!ReadExact(src, header, 6)) return 0;
    uint32_t format = BigEndian(header, 2);
    uint32_t chunks = BigEndian(header + 2, 2);
    uint32_t division = BigEndian(header + 4, 2);
    // Format 2 is read like format 1; anything else is no MIDI file we know.
    if (format > 2 || (format == 0 && chunks != 1)) return 0;
    if (division & 0x8000) {
        FileError("Cannot Read Time Code / SMPTE file");
        return 0;
    }
    // Zero ticks per quarter would make every tick-to-beat conversion divide by zero.
    if (division == 0) return 0;
    // More chunks would take the numbers of the special tracks.
    if (chunks > kMaxTrackChunks) {
        char text[80];
        std::snprintf(text, sizeof text, "File has too many tracks: %u (at most %u can be read)",
                      chunks, kMaxTrackChunks);
        FileError(text);
        return 0;
    }
    song->TicksPerQuarter = division;

    tempo = SpecialTrack(song, TrackNo::Tempo, TempoTrack);
    if (!tempo) return 0;
    metre = SpecialTrack(song, TrackNo::Metre, MetreTrack);
    if (!metre) return 0;
    marker = SpecialTrack(song, TrackNo::Marker, MarkerTrack);
    if (!marker) return 0;
    keySig = SpecialTrack(song, TrackNo::KeySig, KeySigTrack);
    if (!keySig) return 0;

    for (uint32_t i = 0; i < chunks; ++i) {
        Track* track = NewTrack(song, int32_t(uint32_t(firstNumber) + i), MidiTrack);
        if (!track || !ReadChunk(src, track)) return 0;
    }
    return 1;
}

int FileReader::ReadChunk(ByteSource& src, Track* track) {
    uint8_t id[4], len[4];
    if (!ReadExact(src, id, 4) || std::memcmp(id, "MTrk", 4) != 0) return 0;
    if (!ReadExact(src, len, 4)) return 0;
    uint32_t length = BigEndian(len, 4);
    // Checked before allocating: a bogus length must not cost a huge block.
    if (length > kMaxChunkLength) {
        FileError("File Chunk Data too big");
        return 0;
    }
    auto* data = static_cast<uint8_t*>(vexa::MemAlloc(length));
    if (!data) {
        vexa::Beep();
        FileError("File Data MemoryAlloc Failed");
        return 0;
    }
    int ok = ReadExact(src, data, length);
    if (ok) {
        Track* pending = Track_Alloc(64);
        ok = pending != nullptr;
        if (ok) {
            pending->Type = RecordTrack;
            pending->Number = TrackNo::Record2;
            ok = ParseEvents(data, data + length, track, pending);
            // Note-ons still waiting for their note-off are dropped with it.
            Track_Free(pending);
        }
    }
    vexa::MemFree(data);
    return ok;
}

int FileReader::ParseEvents(const uint8_t* p, const uint8_t* end, Track* track, Track* pending) {
    uint32_t time = 0;
    while (p < end) {
        uint32_t delta;
        if (*p < 0x80) {
            delta = *p++;
        } else if (!ReadVlq(p, end, delta)) {
            return 0;
        }
        time += delta;
        if (p == end) return 0;
        uint8_t b = *p++;
        if (b == 0xFF) {
            if (p == end) return 0;
            uint8_t type = *p++;
            uint32_t len;
            if (!ReadVlq(p, end, len) || len > uint32_t(end - p)) return 0;
            const uint8_t* data = p;
            p += len;
            if (!MetaEvent(track, time, type, data, len)) return 0;
        } else if (b >= 0xF0) {
            uint32_t len;
            if (!ReadVlq(p, end, len) || len > uint32_t(end - p)) return 0;
            p += len;
        } else {
            uint8_t status = running, d1, d2 = 0;
            if (b & 0x80) {
                status = running = b;
                if (p == end) return 0;
                d1 = *p++;
            } else {
                d1 = b;
            }
            if (status < 0xC0 || status >= 0xE0) {
                if (p == end) return 0;
                d2 = *p++;
            }
            if (!ChannelEvent(track, pending, time, status, d1, d2)) return 0;
        }
    }
    return 1;
}

int FileReader::ChannelEvent(Track* track, Track* pending, uint32_t t, uint8_t status, uint8_t d1,
                             uint8_t d2) {
    uint8_t kind = status & 0xF0;
    if (kind == 0x90 && d2 > 0) {
        if (!AddEvent(pending, MakeEvent(t, MakeMessage(status, d1, d2)))) {
            FileError("InsertEvent failed in NoteOn Track");
            return 0;
        }
        return 1;
    }
    if (kind == 0x80 || kind == 0x90) {
        // The oldest waiting note of this key and channel ends first.
        if (!FindNoteOn(pending, uint8_t(0x90 | (status & 0x0F)), d1)) {
            FileWarning("Unpaired NoteOff in Event Stream");
            return 1;
        }
        Event note = pending->Events[pending->ReadIndex];
        note.duration = uint16_t(t - EventTime(note));
        DeleteEvent(pending);
        if (!AddEvent(track, note)) {
            FileError("InsertEvent failed in Track");
            return 0;
        }
        return 1;
    }
    if (status < 0x80) return 1;  // data before any status byte: nothing to keep
    if (!AddEvent(track, MakeEvent(t, MakeMessage(status, d1, d2)))) {
        FileError("Non-note InsertEvent failed in MIDI Track");
        return 0;
    }
    return 1;
}

int FileReader::AppendText(const uint8_t* data, uint32_t len) {
    uint32_t add = TextLength(data, len);
    char* old = song->Text;
    if (!old || !*old) {
        char* copy = CopyMetaText(data, add, "Memory alloc fail for Text");
        if (!copy) return 0;
        vexa::MemFree(old);
        song->Text = copy;
        return 1;
    }
    std::size_t oldLen = std::strlen(old);
    // A line feed between two texts becomes a full line break.
    bool crlf = oldLen > 1 && old[oldLen - 1] == '\n';
    auto* joined = static_cast<char*>(vexa::MemAlloc(oldLen + crlf + add + 1));
    if (!joined) {
        FileError("Memory alloc fail for Text");
        return 0;
    }
    std::memcpy(joined, old, oldLen);
    if (crlf) {
        joined[oldLen - 1] = '\r';
        joined[oldLen] = '\n';
    }
    std::memcpy(joined + oldLen + crlf, data, add);
    joined[oldLen + crlf + add] = '\0';
    vexa::MemFree(old);
    song->Text = joined;
    return 1;
}

// Sets an empty text slot to a copy; 0 only when the copy fails.
int TakeText(char*& slot, const uint8_t* data, uint32_t len, const char* failure) {
    slot = CopyMetaText(data, len, failure);
    return slot != nullptr;
}

int FileReader::MetaEvent(Track* track, uint32_t t, uint8_t type, const uint8_t* data,
                          uint32_t len) {
    if (len >= kLongMeta) {
        if (type == 0x02 || type == 0x03 || type == 0x04 || type == 0x06) {
            len = kKeptTextBytes;
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "MIDI File Meta event %X\ntoo big: %d bytes", type,
                          int(len));
            FileWarning(text);
            return 1;
        }
    }
    switch (type) {
    case 0x01: return AppendText(data, len);
    case 0x02:
        if (song->Copyright) {
            FileWarning("Additional Copyright string ignored");
            return 1;
        }
        return TakeText(song->Copyright, data, len, "Memory alloc fail for Copyright");
    case 0x03:
        if (track->Number == 0) {
            if (!song->Title) return TakeText(song->Title, data, len, "Memory alloc fail for Title event");
            if (!song->SubTitle)
                return TakeText(song->SubTitle, data, len, "Memory alloc fail for SubTitle event");
            return 1;
        }
        if (track->TrackName) {
            FileWarning("TrackName already allocated");
            return 1;
        }
        return TakeText(track->TrackName, data, len, "Memory alloc fail for TrackName event");
    case 0x04:
        if (track->InstrName) {
            FileWarning("InstrName already allocated");
            return 1;
        }
        return TakeText(track->InstrName, data, len, "Memory alloc fail for InstrName event");
    case 0x06: {
        uint32_t ref = Track_AddText(marker, reinterpret_cast<const char*>(data), len);
        if (!ref) {
            FileError("Memory alloc fail for Marker event");
            return 0;
        }
        if (!AddEvent(marker, MakeEvent(t, ref))) {
            FileError("InsertEvent failed in Marker Track");
            return 0;
        }
        return 1;
    }
    // The value events below need all their data bytes; a shorter one holds
    // no value and is dropped rather than filled up with invented bytes.
    case 0x20:
        if (len >= 1) track->Channel.store(data[0] >= 16 ? 16 : uint8_t(data[0] + 1));
        return 1;
    case 0x51:
        if (len >= 3 && !AddEvent(tempo, MakeEvent(t, BigEndian(data, 3)))) {
            FileError("InsertEvent failed in Tempo Track");
            return 0;
        }
        return 1;
    case 0x58:
        if (len >= 4 && !AddEvent(metre, MakeEvent(t, MakeMessage(data[0], data[1], data[2], data[3])))) {
            FileError("InsertEvent failed in Metre Track");
            return 0;
        }
        return 1;
    case 0x59:
        if (len >= 2 && !AddEvent(keySig, MakeEvent(t, MakeMessage(data[0], data[1])))) {
            FileError("InsertEvent failed in KeySig Track");
            return 0;
        }
        return 1;
    default: return 1;
    }
}

}  // namespace

int ReadLessonFile(const char* path, TrackList* song, int32_t firstNumber) {
    if (!path || !song) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    FileSource src(f);
    FileReader reader{song};
    int ok = reader.ReadFile(src, firstNumber);
    std::fclose(f);
    if (!ok) FileError("Error reading file");
    return ok;
}

int ReadLessonBytes(const uint8_t* data, std::size_t size, TrackList* song, int32_t firstNumber) {
    if (!song) return 0;
    MemorySource src(data, size);
    FileReader reader{song};
    int ok = reader.ReadFile(src, firstNumber);
    if (!ok) FileError("Error reading file");
    return ok;
}
