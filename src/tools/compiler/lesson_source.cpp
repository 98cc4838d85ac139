/*
 * Turns a lesson's text into the bytes of a format 1 MIDI file in one pass over its tokens. Run
 * hands one token at a time to Statement, which tries keywords first, then rests, then notes; each
 * handler reads the further tokens it needs. Notes and rests move the current track's position,
 * and events go to that track's writer with absolute ticks. The conductor, tracks_[0], comes first
 * because it holds the time signatures that later tracks check their bar lines against. The first
 * failure fills the error and ends the run, so the output is written only on success.
 */
#include "tools/compiler/lesson_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tools/compiler/tool_smf_writer.h"

namespace vexa::tool {

namespace {

constexpr uint32_t kMaxTick = 0xFFFFFF;    // events carry 24-bit ticks
constexpr uint32_t kMaxDuration = 0xFFFF;  // note lengths are kept in 16 bits
constexpr size_t kMaxChunkData = 65534;    // the reader refuses longer chunks
constexpr size_t kMaxTracks = 254;         // more would collide with the special tracks
constexpr size_t kMaxMetaText = 127;       // the reader cuts or drops longer meta texts

// Order of events that share a tick: the names first, note-offs before
// anything starts, then the meta events, program changes and note-ons.
enum Order { kOrderTitle, kOrderSubTitle, kOrderHeader, kOrderOff, kOrderMeta, kOrderProgram, kOrderOn };

// A time signature, in force from its tick until the tick of the next one.
struct Metre {
    uint32_t tick;
    uint32_t numerator;
    uint32_t denominator;
    uint32_t length;  // ticks per measure
};

// What is gathered for one track. A `track` word starts a fresh one, so velocity, channel and the
// remembered duration don't carry over from the track before.
struct TrackState {
    SmfTrackWriter writer;
    // Where the `track` word stood, kept for the error about an over-long track, which shows only
    // after the whole source is read.
    int line = 1;
    int col = 1;
    // Tick at which the next note, rest or event starts.
    uint32_t pos = 0;
    // Tick of the last accepted bar line; Bar measures from here.
    uint32_t barStart = 0;
    int measure = 1;  // 1-based, as the user counts
    // Zero until the track's first duration word.
    uint32_t lastDuration = 0;
    uint8_t velocity = 80;
    uint8_t channel = 0;  // 0-15
    bool hasInstrument = false;
};

// Names are in upper case because Key folds its input before comparing, so B flat is "BB".
// Negative counts are flats.
struct KeyName {
    const char* name;
    int sharps;
};
constexpr KeyName kMajorKeys[] = {{"C", 0},   {"G", 1},   {"D", 2},   {"A", 3},   {"E", 4},
                                  {"B", 5},   {"F#", 6},  {"C#", 7},  {"F", -1},  {"BB", -2},
                                  {"EB", -3}, {"AB", -4}, {"DB", -5}, {"GB", -6}, {"CB", -7}};
// A minor key has three sharps fewer than the major key of the same name: A major has 3, A minor
// 0; C major has 0, C minor -3.
constexpr KeyName kMinorKeys[] = {{"A", 0},  {"E", 1},  {"B", 2},   {"F#", 3},  {"C#", 4},
                                  {"G#", 5}, {"D#", 6}, {"A#", 7},  {"D", -1},  {"G", -2},
                                  {"C", -3}, {"F", -4}, {"BB", -5}, {"EB", -6}, {"AB", -7}};

// The whole string must be a number with an optional sign. The limit of nine characters keeps the
// value below a billion, so strtol can't overflow even a 32-bit long. On failure `out` is left
// alone.
bool ParseInt(const std::string& s, long* out) {
    if (s.empty() || s.size() > 9) return false;
    size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    *out = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

// "c4", "f#3", "bb2", "c##5", "g-1": letter, up to two accidentals, octave.
// False when the word is not shaped like a note.
bool ParseNoteName(const std::string& w, int* key) {
    // Semitones above the C of the same octave. Octaves start at C, so a and b, first in the
    // table, have the highest values.
    static const int kPitch[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (w.size() < 2) return false;
    // Folds upper case to lower, so "C4" and "c4" are the same note.
    char letter = char(w[0] | 0x20);
    if (letter < 'a' || letter > 'g') return false;
    size_t i = 1;
    int shift = 0;
    // Only the first letter names the note; a 'b' after it is a flat, which makes "bb2" B flat 2.
    while (i < w.size() && (w[i] == '#' || w[i] == 'b') && i < 3) {
        // Mixed accidentals such as "#b" are refused.
        if (i > 1 && w[i] != w[i - 1]) return false;
        shift += w[i] == '#' ? 1 : -1;
        ++i;
    }
    long octave;
    // The octave is required, so "c" or "bb" alone is no note, and the '+' that ParseInt would
    // take is refused. Worked through: c4 is (4 + 1) * 12 + 0 = 60, bb2 is 3 * 12 + 11 - 1 = 46,
    // g-1 is 0 * 12 + 7 = 7.
    if (!ParseInt(w.substr(i), &octave) || w[i] == '+') return false;
    *key = int((octave + 1) * 12 + kPitch[letter - 'a'] + shift);
    return true;
}

// An empty word is no value, which is what makes IsDurationWord refuse "h+", "+h" and "h++h".
bool IsValueWord(std::string_view w) {
    if (w.empty() || std::string_view("whqest").find(w[0]) == std::string_view::npos) return false;
    return std::all_of(w.begin() + 1, w.end(), [](char c) { return c == '.'; });
}

// One note value or several joined by '+' ("h.+h"): a note tied over a bar
// line that no single value spells.
bool IsDurationWord(const std::string& w) {
    for (size_t from = 0;;) {
        const size_t plus = w.find('+', from);
        // Without a further '+', `plus` is npos and the huge count is cut to the rest of the word.
        // A lone "e" is a value while the note "e4" has an octave, so the two never clash.
        if (!IsValueWord(std::string_view(w).substr(from, plus - from))) return false;
        if (plus == std::string::npos) return true;
        from = plus + 1;
    }
}

// Good for one Run, since nothing resets its state. It keeps a reference to the token vector,
// which must outlive it and must end with an End token.
class Compiler {
public:
    Compiler(const std::vector<SourceToken>& tokens, SourceError* error) : toks_(tokens), error_(error) {}

    bool Run(std::vector<uint8_t>* smf);

private:
    const SourceToken& Peek() const { return toks_[at_]; }
    // Stays on the last token, End, instead of stepping past it; so at_ is always a valid index
    // and looking ahead needs no bounds check.
    const SourceToken& Next() { return toks_[at_ < toks_.size() - 1 ? at_++ : at_]; }
    // Returns false so that callers can report and leave in one statement.
    bool Fail(const SourceToken& t, std::string message) {
        *error_ = {t.line, t.col, std::move(message)};
        return false;
    }
    // The reference dies when a `track` word adds to tracks_.
    TrackState& Cur() { return tracks_.back(); }
    // True until the first `track` word, as Run opens the conductor itself.
    bool InConductor() const { return tracks_.size() == 1; }

    bool Statement(const SourceToken& t);
    bool Keyword(const SourceToken& t, bool* handled);
    bool ExpectText(const SourceToken& after, std::string* out, size_t limit);
    bool ExpectNumber(const SourceToken& after, long lo, long hi, long* out);
    bool Duration(const SourceToken& item, uint32_t* ticks);
    bool Advance(const SourceToken& item, uint32_t ticks);
    bool Notes(const SourceToken& item, const std::vector<int>& keys);
    bool Chord(const SourceToken& open);
    bool Bar(const SourceToken& bar);
    bool Time(const SourceToken& t);
    bool Key();
    bool Tempo();
    const Metre& MetreAt(uint32_t tick) const;
    bool OnMeasureStart(uint32_t tick) const;

    const std::vector<SourceToken>& toks_;
    size_t at_ = 0;
    SourceError* error_;
    // Ticks per quarter note.
    uint32_t division_ = 480;
    bool divisionSet_ = false;
    // Set once time has passed or a time signature was given, in whichever track. From then on
    // lengths have been computed from division_, so changing it would make them wrong.
    bool timedContent_ = false;
    bool hasTitle_ = false, hasSubTitle_ = false, hasCopyright_ = false;
    // In ascending ticks, because only the conductor adds to it and its position never goes back.
    std::vector<Metre> metres_;
    std::vector<TrackState> tracks_;
    // 4/4 from tick 0. Its length depends on the division, so Run sets it.
    Metre defaultMetre_{0, 4, 4, 0};
};

// Relies on the ascending order of metres_: the last entry that starts at or before the tick wins.
// The reference holds only until metres_ changes.
const Metre& Compiler::MetreAt(uint32_t tick) const {
    const Metre* found = &defaultMetre_;
    for (const auto& m : metres_)
        if (m.tick <= tick) found = &m;
    return *found;
}

// Counts from the signature's own tick, not from 0, since measures start afresh there. With 3/4
// from tick 1920 at division 480, tick 3360 passes: (3360 - 1920) % 1440 is 0.
bool Compiler::OnMeasureStart(uint32_t tick) const {
    const Metre& m = MetreAt(tick);
    return (tick - m.tick) % m.length == 0;
}

// `after` is only named in the message. The limit counts bytes as they are once the lexer has
// resolved the escapes.
bool Compiler::ExpectText(const SourceToken& after, std::string* out, size_t limit) {
    if (Peek().kind != TokenKind::Text) return Fail(Peek(), "expected a quoted text after '" + after.text + "'");
    const SourceToken& t = Next();
    if (t.text.size() > limit)
        return Fail(t, "text too long: " + std::to_string(t.text.size()) + " bytes, a lesson keeps at most " +
                           std::to_string(limit));
    *out = t.text;
    return true;
}

// Both bounds are allowed values. `out` may already be overwritten when the range check fails.
bool Compiler::ExpectNumber(const SourceToken& after, long lo, long hi, long* out) {
    const SourceToken& t = Peek();
    if (t.kind != TokenKind::Word || !ParseInt(t.text, out))
        return Fail(t, "expected a number after '" + after.text + "'");
    Next();
    if (*out < lo || *out > hi)
        return Fail(t, "'" + after.text + "' must be " + std::to_string(lo) + " to " + std::to_string(hi));
    return true;
}

// The duration word after a note, rest or chord; without one the previous
// duration of the track holds.
bool Compiler::Duration(const SourceToken& item, uint32_t* ticks) {
    // A word that isn't a duration stays unread for the next statement, so in "c4 q d4" the d4
    // becomes a quarter note too.
    if (Peek().kind != TokenKind::Word || !IsDurationWord(Peek().text)) {
        if (Cur().lastDuration == 0) return Fail(item, "missing duration (w, h, q, e, s or t)");
        *ticks = Cur().lastDuration;
        return true;
    }
    const SourceToken& d = Next();
    static const char kNames[] = "whqest";
    const uint32_t whole = division_ * 4;
    const std::string notWhole = "'" + d.text + "' is not a whole number of ticks at division " +
                                 std::to_string(division_);
    uint32_t total = 0;
    for (size_t i = 0; i < d.text.size(); ++i) {
        // The letter's place in kNames is the power of two that divides the whole note: w gives 1,
        // q gives 4, t gives 32. At division 480 a whole note is 1920 ticks, so "e" is 1920 / 8 =
        // 240.
        const uint32_t parts = 1u << (std::string_view(kNames).find(d.text[i]));
        if (whole % parts != 0) return Fail(d, notWhole);
        uint32_t add = whole / parts;
        total += add;
        // Each dot adds half of what was added before it: "q.." at division 480 is 480 + 240 + 120
        // = 840. An odd amount can't be halved exactly and is refused.
        for (; i + 1 < d.text.size() && d.text[i + 1] == '.'; ++i) {
            if (add % 2 != 0) return Fail(d, notWhole);
            add /= 2;
            total += add;
        }
        // IsDurationWord has vetted the word, so nothing but '+' can follow the dots; the loop's
        // own step then reaches the next letter. "h.+h" at division 480 gives 960 + 480 + 960 =
        // 2400.
        if (i + 1 < d.text.size()) ++i;  // the '+'
    }
    *ticks = Cur().lastDuration = total;
    return true;
}

// The only place that moves a track's position. The sum is made in 64 bits so that it can't wrap
// before it is compared.
bool Compiler::Advance(const SourceToken& item, uint32_t ticks) {
    if (uint64_t(Cur().pos) + ticks > kMaxTick) return Fail(item, "the lesson runs past tick 16777215");
    Cur().pos += ticks;
    timedContent_ = true;
    return true;
}

// Serves single notes and chords alike: the keys start and end together, and the position moves
// once, however many there are.
bool Compiler::Notes(const SourceToken& item, const std::vector<int>& keys) {
    uint32_t d;
    if (!Duration(item, &d)) return false;
    // Applies to notes only; a rest may be longer, as it writes no event.
    if (d > kMaxDuration) return Fail(item, "note longer than 65535 ticks");
    TrackState& tr = Cur();
    for (int key : keys) {
        tr.writer.AddChannel(tr.pos, kOrderOn, uint8_t(0x90 | tr.channel), uint8_t(key), tr.velocity);
        // The note-off of one note and the note-on of the next share a tick. kOrderOff sorts
        // first, so a repeated key isn't silenced as soon as it starts.
        tr.writer.AddChannel(tr.pos + d, kOrderOff, uint8_t(0x80 | tr.channel), uint8_t(key), 64);
    }
    return Advance(item, d);
}

// Entered with '<' already read. The duration follows the '>', as in "<c4 e4 g4> h", and is read
// by Notes.
bool Compiler::Chord(const SourceToken& open) {
    std::vector<int> keys;
    for (;;) {
        const SourceToken& t = Next();
        if (t.kind == TokenKind::ChordClose) break;
        int key;
        if (t.kind != TokenKind::Word || !ParseNoteName(t.text, &key))
            return Fail(t, t.kind == TokenKind::End ? "chord without '>'" : "expected a note or '>' in a chord");
        if (key < 0 || key > 127) return Fail(t, "note " + t.text + " is out of the MIDI range");
        // Compares key numbers, not spellings, so c#4 and db4 (both 61) count as the same note.
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            return Fail(t, "note " + t.text + " appears twice in the chord");
        keys.push_back(key);
    }
    if (keys.empty()) return Fail(open, "empty chord");
    return Notes(open, keys);
}

// Only bar lines trigger this check; a measure left without one makes the next bar line report an
// over-full measure. Two bar lines in a row fail as well, since the second closes a measure of 0
// ticks.
bool Compiler::Bar(const SourceToken& bar) {
    TrackState& tr = Cur();
    // A measure belongs to the signature in force at its start, not to one that begins where it
    // ends.
    const Metre& m = MetreAt(tr.barStart);
    uint32_t span = tr.pos - tr.barStart;
    if (span != m.length) {
        std::string sig = std::to_string(m.numerator) + "/" + std::to_string(m.denominator);
        return Fail(bar, "measure " + std::to_string(tr.measure) + " is " +
                             (span > m.length ? "over-full" : "under-full") + ": it holds " + std::to_string(span) +
                             " ticks, " + sig + " needs " + std::to_string(m.length));
    }
    tr.barStart = tr.pos;
    ++tr.measure;
    timedContent_ = true;
    return true;
}

// Limited to the conductor because the tracks share metres_ and are checked against it.
bool Compiler::Time(const SourceToken& t) {
    if (!InConductor()) return Fail(t, "time signatures belong in the conductor, before the first track");
    const SourceToken& sig = Next();
    size_t slash = sig.text.find('/');
    long num, den;
    if (sig.kind != TokenKind::Word || slash == std::string::npos || !ParseInt(sig.text.substr(0, slash), &num) ||
        !ParseInt(sig.text.substr(slash + 1), &den))
        return Fail(sig, "expected a time signature such as 3/4 after 'time'");
    // The file stores the denominator as a power of two, so 8 becomes 3. For 6 the loop also stops
    // at 3, and the test below refuses it because 8 is not 6.
    int exponent = 0;
    while (exponent < 7 && (1L << exponent) < den) ++exponent;
    // Up to 32 the program's measure arithmetic is exact; beyond it truncates.
    if (num < 1 || num > 255 || (1L << exponent) != den || den > 32)
        return Fail(sig, "time signature " + sig.text +
                             " needs a numerator of 1 to 255 and a denominator of 1 to 32, a power of two");
    // Multiplied before dividing so that the remainder shows a fractional length. 6/8 at division
    // 480 is 6 * 480 * 4 / 8 = 1440 ticks.
    uint64_t length = uint64_t(num) * division_ * 4;
    if (length % uint64_t(den) != 0)
        return Fail(sig, "a measure of " + sig.text + " is not a whole number of ticks at division " +
                             std::to_string(division_));
    // MIDI clocks per metronome click, 24 to a quarter note: 24 for x/4, 12 for x/8. per32 is the
    // number of 32nd notes in a quarter note.
    long clocks = 96 / den > 0 ? 96 / den : 1, per32 = 8;
    // Both numbers are optional, the second only after the first. ParseInt just looks at the word;
    // ExpectNumber reads it and checks the range.
    if (Peek().kind == TokenKind::Word && ParseInt(Peek().text, &clocks)) {
        if (!ExpectNumber(sig, 1, 255, &clocks)) return false;
        if (Peek().kind == TokenKind::Word && ParseInt(Peek().text, &per32) && !ExpectNumber(sig, 1, 255, &per32))
            return false;
    }
    TrackState& tr = Cur();
    if (metres_.empty() && tr.pos > 0) {
        // What the program assumes before the first time signature, made explicit
        // so that its measure numbers agree with the bar lines checked here.
        defaultMetre_.length = division_ * 4;
        metres_.push_back(defaultMetre_);
        // 4/4 in file form: numerator 4, denominator 2 to the power of 2, 24 clocks per click, 8
        // 32nds per quarter note.
        tr.writer.Add(0, kOrderMeta, {0xFF, 0x58, 4, 4, 2, 24, 8});
    }
    // A change inside a measure would leave that measure without a definite length.
    if (!OnMeasureStart(tr.pos)) return Fail(t, "a time signature must start a measure");
    while (!metres_.empty() && metres_.back().tick == tr.pos) metres_.pop_back();
    // An entry at the same tick has just been dropped, so ticks in metres_ strictly increase and
    // the signature given last counts.
    metres_.push_back({tr.pos, uint32_t(num), uint32_t(den), uint32_t(length / den)});
    tr.writer.Add(tr.pos, kOrderMeta,
                  {0xFF, 0x58, 4, uint8_t(num), uint8_t(exponent), uint8_t(clocks), uint8_t(per32)});
    timedContent_ = true;
    return true;
}

// The key is a name or a count of sharps; minor comes from a final 'm' or a following word.
// Without either it is major, whatever the letter's case.
bool Compiler::Key() {
    const SourceToken& k = Next();
    if (k.kind != TokenKind::Word) return Fail(k, "expected a key such as C, Bb, F#m or -2 after 'key'");
    long sharps = 0;
    bool minor = false, byNumber = ParseInt(k.text, &sharps);
    std::string name;
    if (!byNumber) {
        name = k.text;
        // Cut off before upper-casing, so only a small 'm' means minor: "f#m" becomes "F#" in the
        // minor table.
        if (name.size() >= 2 && name.back() == 'm') {
            minor = true;
            name.pop_back();
        }
        for (char& c : name) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    // Also works after a number: "-2 minor" is G minor. "F#m minor" is accepted, "F#m major"
    // contradicts itself.
    if (Peek().kind == TokenKind::Word && (Peek().text == "major" || Peek().text == "minor")) {
        const SourceToken& mode = Next();
        if (minor && mode.text == "major") return Fail(mode, "key " + k.text + " is already minor");
        minor = mode.text == "minor";
    }
    if (byNumber) {
        if (sharps < -7 || sharps > 7) return Fail(k, "a key signature has -7 to 7 sharps");
    } else {
        bool found = false;
        for (const KeyName& kn : minor ? kMinorKeys : kMajorKeys)
            if (name == kn.name) {
                sharps = kn.sharps;
                found = true;
            }
        if (!found) return Fail(k, "no key signature for " + k.text + (minor ? " minor" : " major"));
    }
    // Flats are stored as a signed byte, so -2 is written as 0xFE.
    Cur().writer.Add(Cur().pos, kOrderMeta, {0xFF, 0x59, 2, uint8_t(int8_t(sharps)), uint8_t(minor ? 1 : 0)});
    return true;
}

bool Compiler::Tempo() {
    const SourceToken& v = Next();
    double usec = 0;
    std::string s = v.text;
    bool micro = s.size() > 2 && s.compare(s.size() - 2, 2, "us") == 0;
    if (micro) s.resize(s.size() - 2);
    char* end = nullptr;
    double x = v.kind == TokenKind::Word && !s.empty() ? std::strtod(s.c_str(), &end) : 0;
    // `end` stays null when strtod was not called, and a leftover such as the "bpm" of "90bpm" is
    // refused. Written as !(x > 0) so that the "nan" strtod accepts fails too.
    if (end == nullptr || *end != '\0' || !(x > 0))
        return Fail(v, "expected quarter notes per minute (e.g. 90) or microseconds (e.g. 500000us) after 'tempo'");
    // From beats per minute: the whole microseconds rounded down, so that the
    // program's tempo (60,000,000 / microseconds, integer division) is the
    // one written; rounded to nearest, "tempo 92" would play at 91.
    usec = micro ? x : std::floor(60000000.0 / x);
    long u = std::lround(usec);
    // The event has three bytes for the tempo. "tempo 4" needs 15,000,000 microseconds and fits;
    // "tempo 3" needs 20,000,000 and doesn't.
    if (u < 1 || u > 0xFFFFFF) return Fail(v, "tempo out of range");
    Cur().writer.Add(Cur().pos, kOrderMeta, {0xFF, 0x51, 3, uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u)});
    return true;
}

// Two results: the return value is false only on an error, while `handled` tells whether the word
// was a keyword at all. When it wasn't, no token has been read.
bool Compiler::Keyword(const SourceToken& t, bool* handled) {
    *handled = true;
    const std::string& w = t.text;
    // Must not be used after the emplace_back in the `track` branch, which may move the tracks;
    // that branch goes through tracks_.back().
    TrackState& tr = Cur();
    std::string text;
    long n;
    if (w == "division") {
        if (divisionSet_ || timedContent_ || !InConductor())
            return Fail(t, "'division' must come once, before any time signature, note or bar line");
        // Stops at 32767 because the top bit of the header's division field would mean time-code
        // based timing.
        if (!ExpectNumber(t, 1, 32767, &n)) return false;
        division_ = uint32_t(n);
        divisionSet_ = true;
    } else if (w == "title" || w == "subtitle" || w == "copyright") {
        bool& seen = w == "title" ? hasTitle_ : w == "subtitle" ? hasSubTitle_ : hasCopyright_;
        if (!InConductor()) return Fail(t, "'" + w + "' belongs in the conductor, before the first track");
        if (seen) return Fail(t, "'" + w + "' given twice");
        if (!ExpectText(t, &text, kMaxMetaText)) return false;
        seen = true;
        Order order = w == "title" ? kOrderTitle : w == "subtitle" ? kOrderSubTitle : kOrderHeader;
        // Title and subtitle are both type 0x03 at tick 0; only their order value tells them
        // apart, so the title is written first even if the source gives it second.
        tr.writer.AddMeta(0, order, w == "copyright" ? 0x02 : 0x03, text);
    } else if (w == "text") {
        if (!ExpectText(t, &text, kMaxMetaText)) return false;
        tr.writer.AddMeta(tr.pos, kOrderMeta, 0x01, text);
    } else if (w == "marker") {
        if (!ExpectText(t, &text, kMaxMetaText)) return false;
        tr.writer.AddMeta(tr.pos, kOrderMeta, 0x06, text);
    } else if (w == "instrument") {
        if (tr.hasInstrument) return Fail(t, "'instrument' given twice in this track");
        if (!ExpectText(t, &text, kMaxMetaText)) return false;
        tr.hasInstrument = true;
        // Placed at tick 0 wherever in the track the word stands.
        tr.writer.AddMeta(0, kOrderHeader, 0x04, text);
    } else if (w == "channel") {
        if (!ExpectNumber(t, 1, 16, &n)) return false;
        // Counted from 1 in the source, from 0 in status bytes. Events already added keep their
        // channel.
        tr.channel = uint8_t(n - 1);
    } else if (w == "program") {
        if (!ExpectNumber(t, 0, 127, &n)) return false;
        // Taken as it is, from 0, unlike the channel. It sorts before note-ons, so a note at the
        // same tick already sounds with the new program.
        tr.writer.AddChannel(tr.pos, kOrderProgram, uint8_t(0xC0 | tr.channel), uint8_t(n));
    } else if (w == "velocity") {
        // Zero is excluded because a note-on with velocity 0 means note-off.
        if (!ExpectNumber(t, 1, 127, &n)) return false;
        tr.velocity = uint8_t(n);
    } else if (w == "tempo") {
        return Tempo();
    } else if (w == "time") {
        return Time(t);
    } else if (w == "key") {
        return Key();
    } else if (w == "conductor") {
        // Optional and without effect, as the conductor is already open.
        if (!InConductor() || timedContent_) return Fail(t, "'conductor' must open the lesson");
    } else if (w == "track") {
        // The conductor counts towards the limit.
        if (tracks_.size() >= kMaxTracks) return Fail(t, "a lesson holds at most 254 tracks");
        if (Peek().kind == TokenKind::Word && ParseInt(Peek().text, &n)) {
            const SourceToken& num = Next();
            // The conductor is 0, so the size before adding is the new track's number: the first
            // `track` finds size 1 and may be written "track 1".
            if (n != long(tracks_.size()))
                return Fail(num, "this is track " + std::to_string(tracks_.size()) + ", not " + num.text);
        }
        tracks_.emplace_back();
        tracks_.back().line = t.line;
        tracks_.back().col = t.col;
        if (Peek().kind == TokenKind::Text) {
            if (!ExpectText(t, &text, kMaxMetaText)) return false;
            tracks_.back().writer.AddMeta(0, kOrderHeader, 0x03, text);
        }
    } else {
        *handled = false;
    }
    return true;
}

bool Compiler::Statement(const SourceToken& t) {
    switch (t.kind) {
    case TokenKind::Bar: return Bar(t);
    case TokenKind::ChordOpen: return Chord(t);
    case TokenKind::ChordClose: return Fail(t, "'>' without '<'");
    case TokenKind::Text: return Fail(t, "a text must follow a word such as title, marker or track");
    case TokenKind::End: return true;
    case TokenKind::Word: break;
    }
    bool handled;
    if (!Keyword(t, &handled)) return false;
    if (handled) return true;
    if (t.text == "r") {
        // A rest only moves the position; it also sets or reuses the duration that following notes
        // take over.
        uint32_t d;
        return Duration(t, &d) && Advance(t, d);
    }
    if (t.text == "R") {
        // Lasts one measure of the signature in force, so a bar line may follow directly. It
        // leaves the remembered duration as it was.
        if (!OnMeasureStart(Cur().pos)) return Fail(t, "a measure rest 'R' must start a measure");
        return Advance(t, MetreAt(Cur().pos).length);
    }
    int key;
    if (ParseNoteName(t.text, &key)) {
        if (key < 0 || key > 127) return Fail(t, "note " + t.text + " is out of the MIDI range");
        return Notes(t, {key});
    }
    if (IsDurationWord(t.text)) return Fail(t, "duration '" + t.text + "' without a note, rest or chord");
    return Fail(t, "unknown word '" + t.text + "'");
}

bool Compiler::Run(std::vector<uint8_t>* smf) {
    tracks_.emplace_back();
    while (Peek().kind != TokenKind::End) {
        // Renewed before each statement, since a `division` may just have changed it.
        defaultMetre_.length = division_ * 4;
        if (!Statement(Next())) return false;
    }
    // Checked only at the end because the title may come after the subtitle.
    if (hasSubTitle_ && !hasTitle_) {
        SourceToken end = Peek();
        return Fail(end, "'subtitle' needs a 'title' (the reader takes the first name as the title)");
    }
    std::vector<std::vector<uint8_t>> chunks;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        // Passing the position keeps rests at the end of a track, which have no event of their
        // own.
        chunks.push_back(tracks_[i].writer.Chunk(tracks_[i].pos));
        // The 8 bytes are the chunk's "MTrk" and length field, which don't count as data.
        if (chunks.back().size() - 8 > kMaxChunkData) {
            SourceToken where{TokenKind::Word, {}, tracks_[i].line, tracks_[i].col};
            return Fail(where, "track " + std::to_string(i) + " is too long for a lesson: " +
                                   std::to_string(chunks.back().size() - 8) + " bytes, at most 65534");
        }
    }
    *smf = SmfFile(1, uint16_t(division_), chunks);
    return true;
}

}  // namespace

// `smf` is left untouched on failure.
bool CompileLessonSource(std::string_view source, std::vector<uint8_t>* smf, SourceError* error) {
    std::vector<SourceToken> tokens;
    if (!TokenizeSource(source, &tokens, error)) return false;
    Compiler compiler(tokens, error);
    return compiler.Run(smf);
}

}  // namespace vexa::tool
