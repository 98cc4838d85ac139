#include "song/lesson_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/memory.h"
#include "platform/message_service.h"
#include "song/track_store.h"
#include "song/track_walk.h"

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

// Where the bytes come from: a file or a buffer.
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

// A regular file of a lesson's size is taken in with one read, so that the
// many small header reads cost no system calls; whatever it does not hold
// (another kind of file, a failed block, a file that grew) is read as asked.
class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
            st.st_size > kWholeFileLimit)
            return;
        // A plain heap block: it is not part of the song.
        buffer_ = static_cast<uint8_t*>(std::malloc(std::size_t(st.st_size)));
        if (buffer_) size_ = ReadFd(buffer_, std::size_t(st.st_size));
    }
    ~FileSource() override { std::free(buffer_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t Read(void* dst, std::size_t n) override {
        std::size_t got = n < size_ - pos_ ? n : size_ - pos_;
        if (got) std::memcpy(dst, buffer_ + pos_, got);
        pos_ += got;
        return got < n ? got + ReadFd(static_cast<uint8_t*>(dst) + got, n - got) : got;
    }

private:
    // Every chunk at most 64 KB: no lesson comes near this.
    static constexpr off_t kWholeFileLimit = off_t(64) << 20;

    std::size_t ReadFd(uint8_t* dst, std::size_t n) {
        std::size_t done = 0;
        while (done < n) {
            ssize_t r = ::read(fd_, dst + done, n - done);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            done += std::size_t(r);
        }
        return done;
    }

    int fd_;
    uint8_t* buffer_ = nullptr;
    std::size_t size_ = 0, pos_ = 0;
};

uint32_t BigEndian(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

int ReadExact(ByteSource& src, void* dst, std::size_t n) { return src.Read(dst, n) == n; }

// The rare ways of AddEvent, kept out of line so that the append stays small
// enough to inline: room for one more event, and a place before the end.
[[gnu::noinline]] int GrowForOne(Track* t) {
    return Track_Grow(t, t->Capacity + t->Capacity / 2 + 32);
}

[[gnu::noinline]] uint32_t MakeRoomAt(Track* t, uint32_t tick) {
    uint32_t i = vexa::walk::InsertPosition(t, tick);
    std::memmove(t->Events + i + 1, t->Events + i, std::size_t(t->Count - i) * sizeof(Event));
    return i;
}

// Stores one event in time order (after all events of its tick) and leaves
// ReadIndex on it, as InsertEvent does. Reading a chunk appends almost every
// event, so that case comes first; the fields are written one by one, never
// through a temporary Event, which the stores would have to forward to a
// wider load. Growth is geometric so a long chunk does not copy its array
// over and over.
inline int AddEvent(Track* t, uint32_t tick, uint32_t message, uint16_t duration = 0) {
    uint32_t n = t->Count;
    if (n >= t->Capacity && !GrowForOne(t)) return 0;
    tick &= kTickMask;
    uint32_t i = n;
    if (n && EventTime(t->Events[n - 1]) > tick) i = MakeRoomAt(t, tick);
    Event& e = t->Events[i];
    e.time = tick;
    e.message = message;
    e.duration = duration;
    e.marks = 0;
    t->ReadIndex = i;
    t->Count = n + 1;
    t->Done.store(0, std::memory_order_relaxed);
    return 1;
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

// The note-ons of a chunk waiting for their note-off, in track 262 (time
// order, as the ordered inserts leave them). A note-off takes the first one
// of its channel and key in track order. Few notes sound at once, and a
// short scan from event 0 is the quickest way to find it; only when many
// wait (notes never released) does a table per channel and key take over,
// counting them and keeping the tick of the first, so that a binary search
// finds it and a note-off without one costs no search.
class PendingNotes {
public:
    // Only the counts need zeros; a first tick is written before it is read.
    PendingNotes() {}

    int Open() {
        track_ = Track_Alloc(64);
        if (!track_) return 0;
        track_->Type = RecordTrack;
        track_->Number = TrackNo::Record2;
        return 1;
    }
    // Note-ons never closed by a note-off are dropped with the track.
    void Close() {
        if (indexed_) DropIndex();
        Track_Free(track_);
        track_ = nullptr;
    }

    int NoteOn(uint32_t t, uint32_t message) {
        if (!AddEvent(track_, t, message)) return 0;
        if (indexed_) Count(t, message);
        else if (track_->Count > kIndexFrom) BuildIndex();
        return 1;
    }

    // Takes the first waiting note-on of this note-on status and key out of
    // the track, giving its tick and message; false when there is none.
    bool TakeNoteOn(uint8_t status, uint8_t key, uint32_t& tick, uint32_t& message) {
        const uint32_t want = uint32_t(status) | uint32_t(key) << 8;
        if (indexed_) return TakeIndexed(want, tick, message);
        const Event* ev = track_->Events;
        const uint32_t n = track_->Count;
        uint32_t i = 0;
        while (i < n && !Wants(ev[i], want)) ++i;
        if (i == n) return NoneWaiting();
        Remove(i, tick, message);
        return true;
    }

private:
    // Built above kIndexFrom waiting notes, dropped below kIndexUntil, so
    // that building and dropping never cost more than the notes added.
    static constexpr uint32_t kIndexFrom = 32, kIndexUntil = 8;

    bool NoneWaiting() {
        track_->ReadIndex = track_->Count ? track_->Count - 1 : 0;  // where a failed scan ends
        return false;
    }

    // Removed as DeleteEvent does: the rest moves down, the freed slot is
    // cleared and the index rests on the follower or the new last event.
    void Remove(uint32_t i, uint32_t& tick, uint32_t& message) {
        Event* ev = track_->Events;
        const uint32_t n = track_->Count;
        tick = EventTime(ev[i]);
        message = ev[i].message;
        for (uint32_t j = i + 1; j < n; ++j) ev[j - 1] = ev[j];
        ev[n - 1] = Event{};
        track_->Count = n - 1;
        track_->ReadIndex = i + 1 < n - 1 || n == 1 ? i : n - 2;
    }

    // The table's ways, out of line to keep the scan's small.
    [[gnu::noinline]] void Count(uint32_t t, uint32_t message) {
        uint32_t slot = Slot(message), tick = t & kTickMask;
        // Only an earlier tick (past the 24-bit wrap) goes before the first.
        if (waiting_[slot]++ == 0 || tick < first_[slot]) first_[slot] = tick;
    }

    [[gnu::noinline]] bool TakeIndexed(uint32_t want, uint32_t& tick, uint32_t& message) {
        const uint32_t slot = Slot(want);
        if (waiting_[slot] == 0) return NoneWaiting();
        const Event* ev = track_->Events;
        uint32_t i = FirstAtOrAfter(track_, first_[slot]);
        while (!Wants(ev[i], want)) ++i;
        Remove(i, tick, message);
        --waiting_[slot];
        if (track_->Count < kIndexUntil) {
            DropIndex();
        } else if (waiting_[slot]) {
            while (!Wants(ev[i], want)) ++i;
            first_[slot] = EventTime(ev[i]);
        }
        return true;
    }

    void BuildIndex() {
        for (uint32_t i = 0; i < track_->Count; ++i) {
            uint32_t slot = Slot(track_->Events[i].message);
            if (waiting_[slot]++ == 0) first_[slot] = EventTime(track_->Events[i]);
        }
        indexed_ = true;
    }
    void DropIndex() {
        for (uint32_t i = 0; i < track_->Count; ++i) waiting_[Slot(track_->Events[i].message)] = 0;
        indexed_ = false;
    }

    static uint32_t Slot(uint32_t message) { return (message & 0x0F) << 8 | (message >> 8 & 0xFF); }
    static bool Wants(const Event& e, uint32_t statusKey) { return (e.message & 0xFFFF) == statusKey; }

    static uint32_t FirstAtOrAfter(const Track* t, uint32_t tick) {
        uint32_t lo = 0, hi = t->Count;
        while (lo < hi) {
            uint32_t mid = lo + (hi - lo) / 2;
            if (EventTime(t->Events[mid]) < tick) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }

    Track* track_ = nullptr;
    bool indexed_ = false;
    uint16_t waiting_[16 * 256] = {};  // a chunk holds fewer than 65536 note-ons
    uint32_t first_[16 * 256];         // valid where waiting_ is not 0
};

// Zero bytes kept after a chunk's data: a channel event (at most 7 bytes) is
// parsed first and checked against the end once, before it is used.
constexpr uint32_t kChunkPad = 8;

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
    PendingNotes pending{};

    int ReadFile(ByteSource& src, int32_t firstNumber);
    int ReadChunk(ByteSource& src, Track* track);
    int ParseEvents(const uint8_t* p, const uint8_t* end, Track* track);
    int ChannelEvent(Track* track, uint32_t t, uint8_t status, uint8_t d1, uint8_t d2);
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
    // Not cleared: the read fills it, and only the pad needs zeros.
    auto* data = static_cast<uint8_t*>(vexa::MemAllocRaw(length + kChunkPad));
    if (!data) {
        vexa::Beep();
        FileError("File Data MemoryAlloc Failed");
        return 0;
    }
    int ok = ReadExact(src, data, length);
    if (ok) {
        std::memset(data + length, 0, kChunkPad);
        ok = pending.Open();
        if (ok) {
            ok = ParseEvents(data, data + length, track);
            pending.Close();
        }
    }
    vexa::MemFree(data);
    return ok;
}

// [p, end) is followed by kChunkPad zero bytes.
int FileReader::ParseEvents(const uint8_t* p, const uint8_t* end, Track* track) {
    uint32_t time = 0;
    while (p < end) {
        uint32_t delta = *p++;
        if (delta & 0x80) {
            delta &= 0x7F;
            for (int i = 1;; ++i) {
                if (i == 4) return 0;  // longer than 4 bytes
                uint8_t b = *p++;
                delta = delta << 7 | (b & 0x7F);
                if (!(b & 0x80)) break;
            }
        }
        time += delta;
        uint8_t b = *p++;
        if (b < 0xF0) {
            uint8_t status = running, d1;
            if (b & 0x80) {
                status = running = b;
                d1 = *p++;
            } else {
                d1 = b;
            }
            uint8_t d2 = 0;
            if (status < 0xC0 || status >= 0xE0) d2 = *p++;
            if (p > end) return 0;  // the event ran into the pad
            if (!ChannelEvent(track, time, status, d1, d2)) return 0;
            continue;
        }
        if (p >= end) return 0;  // no room for the meta type or the length
        uint32_t len;
        if (b == 0xFF) {
            uint8_t type = *p++;
            if (!ReadVlq(p, end, len) || len > uint32_t(end - p)) return 0;
            const uint8_t* data = p;
            p += len;
            if (!MetaEvent(track, time, type, data, len)) return 0;
        } else {
            if (!ReadVlq(p, end, len) || len > uint32_t(end - p)) return 0;
            p += len;
        }
    }
    return 1;
}

int FileReader::ChannelEvent(Track* track, uint32_t t, uint8_t status, uint8_t d1, uint8_t d2) {
    uint8_t kind = status & 0xF0;
    if (kind == 0x90 && d2 > 0) {
        if (!pending.NoteOn(t, MakeMessage(status, d1, d2))) {
            FileError("InsertEvent failed in NoteOn Track");
            return 0;
        }
        return 1;
    }
    if (kind == 0x80 || kind == 0x90) {
        // The oldest waiting note of this key and channel ends first.
        uint32_t onTick, onMessage;
        if (!pending.TakeNoteOn(uint8_t(0x90 | (status & 0x0F)), d1, onTick, onMessage)) {
            FileWarning("Unpaired NoteOff in Event Stream");
            return 1;
        }
        if (!AddEvent(track, onTick, onMessage, uint16_t(t - onTick))) {
            FileError("InsertEvent failed in Track");
            return 0;
        }
        return 1;
    }
    if (status < 0x80) return 1;  // data before any status byte: nothing to keep
    if (!AddEvent(track, t, MakeMessage(status, d1, d2))) {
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
        if (!AddEvent(marker, t, ref)) {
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
        if (len >= 3 && !AddEvent(tempo, t, BigEndian(data, 3))) {
            FileError("InsertEvent failed in Tempo Track");
            return 0;
        }
        return 1;
    case 0x58:
        if (len >= 4 && !AddEvent(metre, t, MakeMessage(data[0], data[1], data[2], data[3]))) {
            FileError("InsertEvent failed in Metre Track");
            return 0;
        }
        return 1;
    case 0x59:
        if (len >= 2 && !AddEvent(keySig, t, MakeMessage(data[0], data[1]))) {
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
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    int ok;
    {
        FileSource src(fd);
        FileReader reader{song};
        ok = reader.ReadFile(src, firstNumber);
    }
    ::close(fd);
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
