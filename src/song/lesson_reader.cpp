#include "song/lesson_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"
#include "platform/message_service.h"
#include "song/track_store.h"
#include "song/track_walk.h"

namespace vexa {

namespace {

constexpr uint32_t kMaxChunkLength = 65534;
constexpr uint32_t kLongMeta = 128;       // from this length on a meta event is "too big"
constexpr uint32_t kKeptTextBytes = 126;  // what is kept of a long name or marker

void FileError(std::string_view text) {
    vexa::ShowMessage(text, "File: Error", vexa::MsgIcon::Error, vexa::MsgButtons::Ok);
}

// Where the bytes come from: a file or a buffer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t Read(void* dst, std::size_t n) = 0;  // bytes actually read
    // Passes over n bytes; the next read fails where fewer were left.
    virtual void Skip(uint64_t n) = 0;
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
    void Skip(uint64_t n) override {
        const std::size_t k = n < left_ ? std::size_t(n) : left_;
        data_ += k;
        left_ -= k;
    }

private:
    const uint8_t* data_;
    std::size_t left_;
};

// Reads ask for a few header bytes, then a whole chunk, by turns. Each read
// that finds the buffer short takes the rest of what was asked straight into
// its destination and, in the same system call, what follows into the
// buffer: one call a chunk, and the file is copied once, into the chunks.
class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}

    std::size_t Read(void* dst, std::size_t n) override {
        auto* out = static_cast<uint8_t*>(dst);
        std::size_t got = std::min(n, end_ - pos_);
        if (got) std::memcpy(out, buffer_ + pos_, got);
        pos_ += got;
        while (got < n) {
            iovec io[2] = {{out + got, n - got}, {buffer_, sizeof buffer_}};
            ssize_t r = ::readv(fd_, io, 2);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            const std::size_t want = n - got;
            if (std::size_t(r) <= want) {
                got += std::size_t(r);
            } else {
                got = n;
                pos_ = 0;
                end_ = std::size_t(r) - want;
            }
        }
        return got;
    }

    // What the buffer holds first, then a seek: a file shorter than the
    // skip leaves the position past its end, where reads find nothing.
    void Skip(uint64_t n) override {
        const std::size_t inBuffer = std::min<uint64_t>(n, end_ - pos_);
        pos_ += inBuffer;
        n -= inBuffer;
        if (n) ::lseek(fd_, off_t(n), SEEK_CUR);
    }

private:
    int fd_;
    std::size_t pos_ = 0, end_ = 0;
    uint8_t buffer_[4096];
};

uint32_t BigEndian(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | p[i];
    return v;
}

bool ReadExact(ByteSource& src, void* dst, std::size_t n) { return src.Read(dst, n) == n; }

// The rare ways of AddEvent, kept out of line so that the append stays small
// enough to inline: room for one more event, and a place before the end.
[[gnu::noinline]] bool GrowForOne(Track* t) { return Track_Grow(t, t->Capacity + t->Capacity / 2 + 32); }

[[gnu::noinline]] uint32_t MakeRoomAt(Track* t, uint32_t tick) {
    uint32_t i = vexa::walk::InsertPosition(t, tick);
    std::memmove(t->Events + i + 1, t->Events + i, std::size_t(t->Count - i) * sizeof(Event));
    return i;
}

// GrowForOne for the pool of waiting notes, whose new space is written
// before it is read.
bool GrowUnclearedForOne(Track* t) { return vexa::walk::GrowUncleared(t, t->Capacity + t->Capacity / 2 + 32); }

// Stores one event of a special track in time order (after all events of
// its tick) and leaves ReadIndex on it, as InsertEvent does. Appending comes
// first; the fields are written one by one, never through a temporary Event,
// which the stores would have to forward to a wider load. Growth is
// geometric so a long chunk does not copy its array over and over.
inline bool AddEvent(Track* t, uint32_t tick, uint32_t message, uint16_t duration = 0) {
    uint32_t n = t->Count;
    if (n >= t->Capacity && !GrowForOne(t)) return false;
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
    return true;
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

// The note-ons of a chunk waiting for their note-off. A note-off takes the
// first waiting note-on of its channel and key in time order (equal ticks in
// the order read). The first one of every channel and key is kept in the
// table itself; a key struck again before its release queues more, as events
// of track 262 linked through their duration field (1-based indexes, 0 ends
// a queue), which bit 24 of the first one's message announces. The track is
// sized as if it held every waiting note, so that it grows exactly when more
// notes wait than it has room for.
struct PendingNotes {
    static constexpr uint32_t kQueued = 1u << 24;
    static constexpr uint32_t kSlots = 16 * 256;  // channel and key (any byte)
    // The table's parts, kSlots apart, so that one pointer reaches them all.
    static constexpr uint32_t kTick = kSlots, kHead = 2 * kSlots, kTail = 3 * kSlots;

    // Only the messages need zeros: the rest is written before it is read.
    PendingNotes() { ClearMessages(); }
    void ClearMessages() { std::fill_n(table, kSlots, 0u); }

    bool Open() {
        track = Track_Alloc(64);
        if (!track) return false;
        track->Type = RecordTrack;
        track->Number = TrackNo::Record2;
        used = freed = 0;
        return true;
    }
    // Note-ons never closed by a note-off are dropped with the track.
    void Close(uint32_t waiting) {
        if (waiting) ClearMessages();
        Track_Free(track);
        track = nullptr;
    }

    // An entry for the queues: from the free list, or one never used (there
    // are fewer queued notes than waiting ones, and the track has room for
    // all of those).
    uint32_t Take() {
        const uint32_t k = freed;
        if (!k) return ++used;
        freed = track->Events[k - 1].duration;
        return k;
    }

    // A note-on for a channel and key that already has one waiting: after
    // every waiting one of its tick or an earlier one, which only a tick past
    // the 24-bit wrap can make go before the first.
    [[gnu::noinline]] void Queue(uint32_t* slot, uint32_t tick, uint32_t message) {
        const uint32_t k = Take();
        Event* pool = track->Events;
        Event& e = pool[k - 1];
        const uint32_t now = slot[0];
        if (tick < slot[kTick]) {  // the old first moves to the queue's front
            e.time = slot[kTick];
            e.message = now & ~kQueued;
            e.duration = uint16_t(now & kQueued ? slot[kHead] : 0);
            if (!(now & kQueued)) slot[kTail] = k;
            slot[kHead] = k;
            slot[kTick] = tick;
            slot[0] = message | kQueued;
            return;
        }
        e.time = tick;
        e.message = message;
        if (!(now & kQueued)) {
            e.duration = 0;
            slot[kHead] = slot[kTail] = k;
            slot[0] = now | kQueued;
            return;
        }
        if (pool[slot[kTail] - 1].time <= tick) {
            e.duration = 0;
            pool[slot[kTail] - 1].duration = uint16_t(k);
            slot[kTail] = k;
            return;
        }
        uint32_t prev = 0, at = slot[kHead];
        while (pool[at - 1].time <= tick) {
            prev = at;
            at = pool[at - 1].duration;
        }
        e.duration = uint16_t(at);
        if (prev) pool[prev - 1].duration = uint16_t(k);
        else slot[kHead] = k;
    }

    // The note-off took the first one: the front of the queue follows it.
    void Dequeue(uint32_t* slot) {
        const uint32_t k = slot[kHead];
        Event& e = track->Events[k - 1];
        slot[kTick] = e.time;
        slot[0] = e.message | (e.duration ? kQueued : 0);
        slot[kHead] = e.duration;
        e.duration = uint16_t(freed);
        freed = k;
    }

    Track* track = nullptr;
    uint32_t used = 0, freed = 0;  // queue entries handed out; the free list
    // By channel and key: the first waiting note's message (0 for none), its
    // tick, and the queue's ends where the message has kQueued.
    uint32_t table[4 * kSlots];
};

// Zero bytes kept after a chunk's data: a channel event (at most 7 bytes) is
// parsed first and checked against the end once, before it is used.
constexpr uint32_t kChunkPad = 8;

// Where the reading of a chunk stands: the bytes, the time and the running
// status, the chunk's track (its array, count and capacity, and the tick of
// its last event, below which an event cannot simply be appended) and the
// room left for waiting notes. ReadIndex ends on the last event stored: the
// last one appended, or the one stored slowly if none was appended after it.
struct ChunkCursor {
    const uint8_t* p;
    const uint8_t* end;
    uint32_t time, status;
    Event* ev;
    uint32_t n, cap, lastTick;
    int32_t spare;
    uint32_t slowAt, slowN;
};

// One reading of one file: the song, its special tracks and the running
// status, which starts at 0 for every file so that no file's meaning
// depends on what was read before it.
struct FileReader {
    // A constructor of its own: as an aggregate the reader would be cleared
    // whole first, waiting-note table and all.
    explicit FileReader(TrackList* s) : song(s) {}

    TrackList* song;
    Track* tempo = nullptr;
    Track* metre = nullptr;
    Track* marker = nullptr;
    Track* keySig = nullptr;
    uint8_t running = 0;
    uint32_t waiting = 0;             // note-ons left without a note-off when a chunk ends
    std::vector<std::string> warned;  // the warnings this reading has shown
    PendingNotes pending{};

    // A warning is shown the first time its text comes up in a reading and
    // not again: a file that ends every note twice would otherwise ask for
    // one click per note before the lesson opens.
    void Warning(std::string_view text) {
        if (std::find(warned.begin(), warned.end(), text) != warned.end()) return;
        warned.emplace_back(text);
        vexa::ShowMessage(text, "File: Warning", vexa::MsgIcon::Information, vexa::MsgButtons::Ok);
    }

    bool ReadFile(ByteSource& src, int32_t firstNumber);
    bool ReadChunk(ByteSource& src, Track* track);
    bool ParseEvents(const uint8_t* p, const uint8_t* end, Track* track);
    bool OneEvent(ChunkCursor& c, Track* track);
    bool EventBody(ChunkCursor& c, Track* track);
    void Sync(const ChunkCursor& c, Track* track);
    bool Store(ChunkCursor& c, Track* track, uint32_t tick, uint32_t message, uint32_t duration);
    bool OtherEvent(const uint8_t*& p, const uint8_t* end, Track* track, uint32_t t, uint8_t b);
    bool MetaEvent(Track* track, uint32_t t, uint8_t type, const uint8_t* data, uint32_t len);
    bool AppendText(const uint8_t* data, uint32_t len);
};

Track* SpecialTrack(TrackList* song, int32_t number, int32_t type) {
    Track* t = FindTrack(song, number);
    return t ? t : NewTrack(song, number, type);
}

bool FileReader::ReadFile(ByteSource& src, int32_t firstNumber) {
    uint8_t id[4], len[4], header[6];
    if (!ReadExact(src, id, 4) || std::memcmp(id, "MThd", 4) != 0) return false;
    if (!ReadExact(src, len, 4) || BigEndian(len, 4) != 6) return false;
    if (!ReadExact(src, header, 6)) return false;
    uint32_t format = BigEndian(header, 2);
    uint32_t chunks = BigEndian(header + 2, 2);
    uint32_t division = BigEndian(header + 4, 2);
    // Format 2 is read like format 1; anything else is no MIDI file we know.
    if (format > 2 || (format == 0 && chunks != 1)) return false;
    if (division & 0x8000) {
        FileError("Cannot Read Time Code / SMPTE file");
        return false;
    }
    // Zero ticks per quarter would make every tick-to-beat conversion divide by zero.
    if (division == 0) return false;
    // More chunks would take the numbers of the special tracks.
    if (chunks > kMaxTrackChunks) {
        char text[80];
        std::snprintf(text, sizeof text, "File has too many tracks: %u (at most %u can be read)", chunks,
                      kMaxTrackChunks);
        FileError(text);
        return false;
    }
    song->TicksPerQuarter = division;

    tempo = SpecialTrack(song, TrackNo::Tempo, TempoTrack);
    if (!tempo) return false;
    metre = SpecialTrack(song, TrackNo::Metre, MetreTrack);
    if (!metre) return false;
    marker = SpecialTrack(song, TrackNo::Marker, MarkerTrack);
    if (!marker) return false;
    keySig = SpecialTrack(song, TrackNo::KeySig, KeySigTrack);
    if (!keySig) return false;

    for (uint32_t i = 0; i < chunks; ++i) {
        Track* track = NewTrack(song, int32_t(uint32_t(firstNumber) + i), MidiTrack);
        if (!track || !ReadChunk(src, track)) return false;
    }
    return true;
}

bool FileReader::ReadChunk(ByteSource& src, Track* track) {
    uint8_t id[4], len[4];
    uint32_t length = 0;
    // Chunks of other types may stand anywhere between the track chunks:
    // a reader passes over the types it does not know.
    for (;;) {
        if (!ReadExact(src, id, 4) || !ReadExact(src, len, 4)) return false;
        length = BigEndian(len, 4);
        if (std::memcmp(id, "MTrk", 4) == 0) break;
        Warning("Chunks of unknown type skipped");
        src.Skip(length);
    }
    // Checked before allocating: a bogus length must not cost a huge block.
    if (length > kMaxChunkLength) {
        FileError("File Chunk Data too big");
        return false;
    }
    // Not cleared: the read fills it, and only the pad needs zeros.
    auto* data = static_cast<uint8_t*>(vexa::MemAllocRaw(length + kChunkPad));
    if (!data) {
        vexa::Beep();
        FileError("File Data MemoryAlloc Failed");
        return false;
    }
    bool ok = ReadExact(src, data, length);
    if (ok) {
        std::memset(data + length, 0, kChunkPad);
        ok = pending.Open();
        if (ok) {
            ok = ParseEvents(data, data + length, track);
            pending.Close(waiting);
        }
    }
    vexa::MemFree(data);
    return ok;
}

// The out-of-line ways of storing into the chunk's track: growing, and a
// note that goes before later events. Count is `n` on entry; on return the
// track is up to date (Count, ReadIndex), false if it could not grow. `left`
// bytes of the chunk follow this event, and every event kept takes two of
// them or more: the track grows once, to room for all of them, so that no
// array is copied again and again (the pages never written cost nothing,
// and the chunk's end gives back what is left over). The new space is not
// cleared: it is written before it is read.
[[gnu::noinline]] bool StoreSlowly(Track* t, uint32_t n, uint32_t tick, uint32_t message, uint32_t duration,
                                   std::size_t left) {
    t->Count = n;
    if (n >= t->Capacity && !vexa::walk::GrowUncleared(t, n + 1 + uint32_t(left / 2))) return false;
    uint32_t i = n;
    if (n && EventTime(t->Events[n - 1]) > tick) i = MakeRoomAt(t, tick);
    Event& e = t->Events[i];
    e.time = tick;
    e.message = message;
    e.duration = uint16_t(duration);
    e.marks = 0;
    t->ReadIndex = i;
    t->Count = n + 1;
    return true;
}

// Reads the common events from c.p on, in registers and without a call, up
// to a limit before which no event can run past the end (kLongestFast bytes
// at most), fill the track's array (every event takes 2 bytes or more) or
// make more notes wait than the pool has room for (a note-on takes 3 bytes
// or more), so that it needs none of these checks. Its own function, so
// that the registers are all its own. Returns:
//   kAtLimit  at the limit (or the end), before an event's delta time;
//   kOther    after the delta time of an event it leaves to the slow way: a
//             meta or system event, a key struck again before its release or
//             a note-off for it, a note-off without a note-on, an event going
//             before later ones, data before any status byte. A status byte
//             already read leaves c.p on the data, which means the same;
//   kTooLong  on a delta time longer than 4 bytes.
// Stores of two neighbouring fields are kept apart: merged into one they
// would first be packed into a vector register.
enum Stop { kAtLimit, kOther, kTooLong };
[[gnu::noinline, gnu::optimize("no-tree-slp-vectorize")]] Stop ReadCommonEvents(ChunkCursor& c, PendingNotes& pend) {
    constexpr std::ptrdiff_t kLongestFast = 7;  // a 4-byte delta, status, two data bytes
    constexpr uint32_t kQueued = PendingNotes::kQueued, kTick = PendingNotes::kTick;
    constexpr uint32_t kHead = PendingNotes::kHead, kTail = PendingNotes::kTail;
    const uint8_t* p = c.p;
    std::ptrdiff_t span = c.end - p - kLongestFast;
    span = std::min(span, std::ptrdiff_t(c.cap - c.n) * 2);
    span = std::min(span, std::ptrdiff_t(c.spare) * 3);
    if (span <= 0) return kAtLimit;
    const uint8_t* const limit = p + span;
    uint32_t time = c.time, status = c.status, kind = status >> 4;
    uint32_t* chan = pend.table + (status & 0x0F) * 256;  // its waiting notes by key
    Event* const ev = c.ev;
    uint32_t n = c.n, lastTick = c.lastTick;
    int32_t spare = c.spare;
    Stop stop = kAtLimit;
    while (p < limit) {
        uint32_t delta = *p++;
        if (delta & 0x80) {
            uint32_t b = *p++;
            delta = (delta & 0x7F) << 7 | (b & 0x7F);
            if (b & 0x80) {
                b = *p++;
                delta = delta << 7 | (b & 0x7F);
                if (b & 0x80) {
                    b = *p++;
                    delta = delta << 7 | (b & 0x7F);
                    if (b & 0x80) {
                        stop = kTooLong;
                        break;
                    }
                }
            }
        }
        time += delta;
        // Where the event's body starts: the slow way reads it again from
        // here, status byte included (a data byte with its high bit set
        // must not pass for one).
        const uint8_t* const start = p;
        if (*p & 0x80) {
            const uint32_t b = *p;
            if (b >= 0xF0) {
                stop = kOther;
                break;
            }
            chan += (int32_t(b & 0x0F) - int32_t(status & 0x0F)) * 256;
            status = b;
            kind = b >> 4;
            ++p;
        }
        uint32_t* const slot = chan + p[0];
        if (kind == 0x9 && p[1]) {
            uint16_t data;
            std::memcpy(&data, p, 2);
            const uint32_t message = status | uint32_t(data) << 8, tick = time & kTickMask;
            const uint32_t waiting = slot[0];
            if (!waiting) {
                slot[0] = message;
                slot[kTick] = tick;
            } else {
                // Behind the last one waiting; one of a later tick (past the
                // 24-bit wrap) is left to the slow way.
                Event* const pool = pend.track->Events;
                if (waiting & kQueued ? pool[slot[kTail] - 1].time > tick : slot[kTick] > tick) {
                    p = start;
                    stop = kOther;
                    break;
                }
                const uint32_t k = pend.Take();
                Event& e = pool[k - 1];
                e.time = tick;
                e.message = message;
                e.duration = 0;
                if (waiting & kQueued) {
                    pool[slot[kTail] - 1].duration = uint16_t(k);
                } else {
                    slot[kHead] = k;
                    slot[0] = waiting | kQueued;
                }
                slot[kTail] = k;
            }
            --spare;
            p += 2;
        } else if (kind == 0x9 || kind == 0x8) {
            // A note-off: the oldest waiting note of this key and channel ends.
            const uint32_t waiting = slot[0], onTick = slot[kTick];
            // None waiting, or one stored before later events.
            if (!waiting || onTick < lastTick) {
                p = start;
                stop = kOther;
                break;
            }
            if (waiting & kQueued) pend.Dequeue(slot);
            else slot[0] = 0;
            ++spare;
            Event& e = ev[n++];
            e.time = onTick;
            e.message = waiting & ~kQueued;
            const uint32_t rest = (time - onTick) & 0xFFFF;  // duration, marks 0
            std::memcpy(&e.duration, &rest, 4);
            lastTick = onTick;
            p += 2;
        } else if (kind >= 0xA) {
            const bool one = kind == 0xC || kind == 0xD;
            const uint32_t tick = time & kTickMask;
            if (tick < lastTick) {
                p = start;
                stop = kOther;
                break;
            }
            Event& e = ev[n++];
            e.time = tick;
            e.message = status | uint32_t(p[0]) << 8 | (one ? 0 : uint32_t(p[1]) << 16);
            const uint32_t rest = 0;
            std::memcpy(&e.duration, &rest, 4);
            lastTick = tick;
            p += one ? 1 : 2;
        } else {
            p = start;
            stop = kOther;  // data before any status byte
            break;
        }
    }
    c.p = p;
    c.time = time;
    c.status = status;
    c.n = n;
    c.lastTick = lastTick;
    c.spare = spare;
    return stop;
}

// [p, end) is followed by kChunkPad zero bytes.
bool FileReader::ParseEvents(const uint8_t* p, const uint8_t* end, Track* track) {
    ChunkCursor c;
    c.p = p;
    c.end = end;
    c.time = 0;
    c.status = running;
    c.ev = track->Events;
    c.n = c.slowN = track->Count;
    c.cap = track->Capacity;
    c.lastTick = c.n ? EventTime(c.ev[c.n - 1]) : 0;
    c.slowAt = track->ReadIndex;
    c.spare = int32_t(pending.track->Capacity);
    const uint32_t n0 = c.n, cap0 = c.cap;
    bool ok = true;
    while (c.p < c.end) {
        const uint8_t* const start = c.p;
        const Stop stop = ReadCommonEvents(c, pending);
        if (stop == kTooLong) {
            ok = false;
            break;
        }
        // At a limit it can pass again, the loop goes on.
        if (stop == kAtLimit && c.p != start) continue;
        if (c.p >= c.end) break;
        if (!(stop == kOther ? EventBody(c, track) : OneEvent(c, track))) {
            ok = false;
            break;
        }
    }
    Sync(c, track);
    // A grown array is cut to the events kept; whatever it still holds
    // beyond them is cleared, as Track_Grow leaves it.
    if (c.cap != cap0) {
        vexa::walk::ShrinkTo(track, c.n);
        c.ev = track->Events;
        c.cap = track->Capacity;
        if (c.cap > c.n) std::memset(c.ev + c.n, 0, std::size_t(c.cap - c.n) * sizeof(Event));
    }
    if (c.n != n0) track->Done.store(0, std::memory_order_relaxed);
    waiting = uint32_t(int32_t(pending.track->Capacity) - c.spare);
    return ok;
}

void FileReader::Sync(const ChunkCursor& c, Track* track) {
    track->Count = c.n;
    track->ReadIndex = c.n == c.slowN ? c.slowAt : c.n - 1;
    running = uint8_t(c.status);
}

// Stores an event in time order, after all events of its tick, as
// InsertEvent does.
bool FileReader::Store(ChunkCursor& c, Track* track, uint32_t tick, uint32_t message, uint32_t duration) {
    if (tick >= c.lastTick && c.n < c.cap) {
        Event& e = c.ev[c.n++];
        e.time = tick;
        e.message = message;
        e.duration = uint16_t(duration);
        e.marks = 0;
        c.lastTick = tick;
        return true;
    }
    Sync(c, track);
    if (!StoreSlowly(track, c.n, tick, message, duration, std::size_t(c.end - c.p))) return false;
    c.ev = track->Events;
    c.cap = track->Capacity;
    c.n = c.slowN = track->Count;
    c.slowAt = track->ReadIndex;
    c.lastTick = EventTime(c.ev[c.n - 1]);
    return true;
}

// Reads the event at c.p, whatever it is; false fails the chunk.
bool FileReader::OneEvent(ChunkCursor& c, Track* track) {
    const uint8_t* p = c.p;
    uint32_t delta = *p++;
    if (delta & 0x80) {
        delta &= 0x7F;
        for (int i = 1;; ++i) {
            if (i == 4) return false;  // longer than 4 bytes
            uint32_t b = *p++;
            delta = delta << 7 | (b & 0x7F);
            if (!(b & 0x80)) break;
        }
    }
    c.time += delta;
    c.p = p;
    return EventBody(c, track);
}

// Reads the event after its delta time, at c.p; false fails the chunk.
[[gnu::noinline]] bool FileReader::EventBody(ChunkCursor& c, Track* track) {
    const uint8_t* p = c.p;
    const uint32_t b = *p;
    if (b & 0x80) {
        ++p;
        if (b >= 0xF0) {
            Sync(c, track);
            bool ok = OtherEvent(p, c.end, track, c.time, uint8_t(b));
            c.p = p;
            return ok;
        }
        c.status = b;
    }
    const uint32_t status = c.status, kind = status >> 4, d1 = p[0], d2 = p[1];
    if (kind == 0x9 || kind == 0x8) {
        p += 2;
        if (p > c.end) return false;  // the event ran into the pad
        c.p = p;
        uint32_t* const slot = pending.table + ((status & 0x0F) << 8 | d1);
        if (kind == 0x9 && d2) {
            if (--c.spare < 0) {
                Track* pool = pending.track;
                const uint32_t before = pool->Capacity;
                Sync(c, track);
                if (!GrowUnclearedForOne(pool)) {
                    FileError("InsertEvent failed in NoteOn Track");
                    return false;
                }
                c.spare += int32_t(pool->Capacity - before);
            }
            const uint32_t message = status | d1 << 8 | d2 << 16, tick = c.time & kTickMask;
            if (!slot[0]) {
                slot[0] = message;
                slot[PendingNotes::kTick] = tick;
            } else {
                pending.Queue(slot, tick, message);
            }
            return true;
        }
        // A note-off: the oldest waiting note of this key and channel ends.
        const uint32_t waiting = slot[0];
        if (!waiting) {
            Sync(c, track);
            Warning("Unpaired NoteOff in Event Stream");
            return true;
        }
        const uint32_t onTick = slot[PendingNotes::kTick];
        if (waiting & PendingNotes::kQueued) pending.Dequeue(slot);
        else slot[0] = 0;
        ++c.spare;
        if (!Store(c, track, onTick, waiting & ~PendingNotes::kQueued, c.time - onTick)) {
            FileError("InsertEvent failed in Track");
            return false;
        }
        return true;
    }
    const bool one = kind == 0xC || kind == 0xD;
    p += one ? 1 : 2;
    if (p > c.end) return false;  // the event ran into the pad
    c.p = p;
    if (status < 0x80) return true;  // data before any status byte: nothing to keep
    if (!Store(c, track, c.time & kTickMask, status | d1 << 8 | (one ? 0 : d2 << 16), 0)) {
        FileError("Non-note InsertEvent failed in MIDI Track");
        return false;
    }
    return true;
}

// A meta or system exclusive event starting after its status byte b.
bool FileReader::OtherEvent(const uint8_t*& p, const uint8_t* end, Track* track, uint32_t t, uint8_t b) {
    if (p >= end) return false;  // no room for the meta type or the length
    uint32_t len;
    if (b == 0xFF) {
        uint8_t type = *p++;
        if (!ReadVlq(p, end, len) || len > uint32_t(end - p)) return false;
        const uint8_t* data = p;
        p += len;
        return MetaEvent(track, t, type, data, len);
    }
    if (!ReadVlq(p, end, len) || len > uint32_t(end - p)) return false;
    p += len;
    return true;
}

bool FileReader::AppendText(const uint8_t* data, uint32_t len) {
    uint32_t add = TextLength(data, len);
    char* old = song->Text;
    if (!old || !*old) {
        char* copy = CopyMetaText(data, add, "Memory alloc fail for Text");
        if (!copy) return false;
        vexa::MemFree(old);
        song->Text = copy;
        return true;
    }
    std::size_t oldLen = std::strlen(old);
    // A line feed between two texts becomes a full line break.
    bool crlf = oldLen > 1 && old[oldLen - 1] == '\n';
    auto* joined = static_cast<char*>(vexa::MemAlloc(oldLen + crlf + add + 1));
    if (!joined) {
        FileError("Memory alloc fail for Text");
        return false;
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
    return true;
}

// Sets an empty text slot to a copy; false only when the copy fails.
bool TakeText(char*& slot, const uint8_t* data, uint32_t len, const char* failure) {
    slot = CopyMetaText(data, len, failure);
    return slot != nullptr;
}

bool FileReader::MetaEvent(Track* track, uint32_t t, uint8_t type, const uint8_t* data, uint32_t len) {
    if (len >= kLongMeta) {
        if (type == 0x02 || type == 0x03 || type == 0x04 || type == 0x06) {
            len = kKeptTextBytes;
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "MIDI File Meta event %X\ntoo big: %d bytes", type, int(len));
            Warning(text);
            return true;
        }
    }
    switch (type) {
    case 0x01: return AppendText(data, len);
    case 0x02:
        if (song->Copyright) {
            Warning("Additional Copyright string ignored");
            return true;
        }
        return TakeText(song->Copyright, data, len, "Memory alloc fail for Copyright");
    case 0x03:
        if (track->Number == 0) {
            if (!song->Title) return TakeText(song->Title, data, len, "Memory alloc fail for Title event");
            if (!song->SubTitle) return TakeText(song->SubTitle, data, len, "Memory alloc fail for SubTitle event");
            return true;
        }
        if (track->TrackName) {
            Warning("TrackName already allocated");
            return true;
        }
        return TakeText(track->TrackName, data, len, "Memory alloc fail for TrackName event");
    case 0x04:
        if (track->InstrName) {
            Warning("InstrName already allocated");
            return true;
        }
        return TakeText(track->InstrName, data, len, "Memory alloc fail for InstrName event");
    case 0x06: {
        uint32_t ref = Track_AddText(marker, reinterpret_cast<const char*>(data), len);
        if (!ref) {
            FileError("Memory alloc fail for Marker event");
            return false;
        }
        if (!AddEvent(marker, t, ref)) {
            FileError("InsertEvent failed in Marker Track");
            return false;
        }
        return true;
    }
    // The value events below need all their data bytes; a shorter one holds
    // no value and is dropped rather than filled up with invented bytes.
    case 0x20:
        if (len >= 1) track->Channel.store(data[0] >= 16 ? 16 : uint8_t(data[0] + 1));
        return true;
    case 0x51:
        if (len >= 3 && !AddEvent(tempo, t, BigEndian(data, 3))) {
            FileError("InsertEvent failed in Tempo Track");
            return false;
        }
        return true;
    case 0x58:
        if (len >= 4 && !AddEvent(metre, t, MakeMessage(data[0], data[1], data[2], data[3]))) {
            FileError("InsertEvent failed in Metre Track");
            return false;
        }
        return true;
    case 0x59:
        if (len >= 2 && !AddEvent(keySig, t, MakeMessage(data[0], data[1]))) {
            FileError("InsertEvent failed in KeySig Track");
            return false;
        }
        return true;
    default: return true;
    }
}

}  // namespace

namespace {

// Why a file the reader refused is no lesson, in the user's words.
std::string RefusalReason(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "It is a folder, not a lesson file.";
    if (st.st_size == 0) return "The file is empty.";
    char head[4] = {};
    if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) || std::memcmp(head, "MThd", 4) != 0)
        return "It is not a Standard MIDI File.";
    return "Its MIDI data is damaged or ends early.";
}

}  // namespace

bool ReadLessonFile(const char* path, TrackList* song, int32_t firstNumber) {
    if (!path || !song) return false;
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok;
    {
        FileSource src(fd);
        FileReader reader(song);
        ok = reader.ReadFile(src, firstNumber);
    }
    // The message keeps its words; the box names the file and the reason.
    const std::string detail = ok ? std::string() : std::string(path) + "\n" + RefusalReason(fd);
    ::close(fd);
    if (!ok) ShowMessageDetail("Error reading file", detail, "File: Error", MsgIcon::Error, MsgButtons::Ok);
    return ok;
}

bool ReadLessonBytes(const uint8_t* data, std::size_t size, TrackList* song, int32_t firstNumber) {
    if (!song) return false;
    MemorySource src(data, size);
    FileReader reader(song);
    bool ok = reader.ReadFile(src, firstNumber);
    if (!ok) FileError("Error reading file");
    return ok;
}

}  // namespace vexa
