// vexa-lesson notate: how the score writes two tracks of a lesson, measure
// by measure: the rests and chord pieces, their values, ties, stems and beam
// groups, and per note its spelling, staff position, drawn accidental and
// head placement. It runs the same measure pass as the score layout and
// drawing, so what it prints is what the score shows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "notation/chord_heads.h"
#include "notation/measure_notation.h"
#include "notation/pitch_notation.h"
#include "notation/source/chord_extract.h"
#include "notation/source/held_notes.h"
#include "notation/stem_geometry.h"
#include "song/song_maps.h"
#include "song/track_store.h"
#include "tools/tool_commands.h"
#include "tools/tool_json.h"
#include "tools/tool_lesson.h"
#include "tools/tool_messages.h"
#include "tools/tool_options.h"
#include "tools/tool_song_text.h"

namespace vexa::tool {
namespace {

constexpr char kUsage[] =
    "notate FILE --tracks A,B [--measures M-N] [--grid 0-3] [--no-soften] [--no-multibeat-rests] [--json]";

// More measures than any lesson has: a million empty ones would take
// minutes to write (the layout of the score lays out only what it shows).
constexpr int32_t kMostMeasures = 50000;

// Measures here count from 1 and both ends are included. Notator counts from 0, so callers
// subtract 1.
struct Options {
    int32_t trackA = 0, trackB = 0;
    int32_t first = 1, last = 0;  // from 1; last 0: to the end of the tracks
    int32_t gridIndex = 2;
    bool soften = true, multiBeatRests = true, json = false;
};

// On failure the output is left alone, so a default stays in place. The range given to the parser
// makes the narrowing cast exact.
bool ParseInt(const std::string& s, int32_t* out) {
    long v = 0;
    if (!ParseLongValue(s, INT32_MIN, INT32_MAX, &v)) return false;
    *out = int32_t(v);
    return true;
}

// Both values are written or neither is.
bool ParsePair(const std::string& s, char sep, int32_t* a, int32_t* b) {
    long x = 0, y = 0;
    if (!ParseLongPair(s, sep, INT32_MIN, INT32_MAX, &x, &y)) return false;
    *a = int32_t(x);
    *b = int32_t(y);
    return true;
}

// Indexes its tables unchecked, so the letter must be 0 to 6 and the accidental 0 to 5. Letter 3,
// accidental 1, octave 4 gives F#4; accidental 5 adds no sign, giving F4.
std::string PitchName(const SpelledPitch& p) {
    static const char* const kSigns[] = {"n", "#", "b", "x", "bb", ""};
    std::string s(1, "CDEFGAB"[p.letter]);
    s += kSigns[p.accidental];
    return s + std::to_string(p.octave);
}

// Unlike PitchName it accepts any code: 5 prints as a dash, and a code outside the table as a
// question mark.
const char* SignName(int32_t code) {
    static const char* const kNames[] = {"natural", "sharp", "flat", "double-sharp", "double-flat", "-"};
    return (code >= 0 && code <= 5) ? kNames[code] : "?";
}

// Finds the item by address, not by value, so it must be the very object held by this measure.
// Returns -1 when no beam group holds it.
int32_t GroupOf(const NotatedMeasure& nm, const ScoreItem* item) {
    for (int32_t g = 0; g < nm.groupCount; ++g) {
        const BeamGroup* group = nm.Group(g);
        for (int32_t i = 0; group && i < group->count; ++i)
            if (group->items[i] == item) return g;
    }
    return -1;
}

// Needs a measure that has been through the pass, the head layout and the stem placement, because
// it reads the results of all three.
Json ItemJson(const NotatedMeasure& nm, const ScoreItem& item, int32_t q) {
    const bool rest = item.Kind() == kRestItem;
    // A rest as long as the measure is written as a whole rest.
    const int32_t value = rest && item.duration == nm.length ? 64 : ValueCode(item.duration, q);
    // The glyph follows the duration alone, so its dots are overridden below for a rest of value
    // 64. In 3/4 at 480 ticks per quarter, a rest of 1440 fills the measure and is written with
    // value 64 and no dots.
    const ChordGlyphInfo glyph = ChordGlyph(item.duration, q);
    Json j = {{"kind", rest ? "rest" : "chord"},
              {"start", item.start},
              {"duration", item.duration},
              {"value", value},
              {"dots", rest && value == 64 ? 0 : glyph.dots}};
    // The cast is valid only for chords, so the rest test has to come first.
    j["tie"] = rest ? 0 : static_cast<const NotationChord&>(item).tie;
    j["stem"] = item.stem;
    const int32_t g = GroupOf(nm, &item);
    j["group"] = g;
    Json notes = Json::array();
    if (!rest) {
        const auto& c = static_cast<const NotationChord&>(item);
        for (int32_t i = 0; i < c.count; ++i) {
            // Heads and notes run in parallel, one head per note at the same index. The pitch's
            // accidental is the spelling, while the head's own accidental is the sign drawn; they
            // are reported separately as accidental and drawn.
            const HeadEntry& h = c.layout.heads[i];
            notes.push_back({{"note", c.notes[i].note},
                             {"letter", h.pitch.letter},
                             {"accidental", h.pitch.accidental},
                             {"octave", h.pitch.octave},
                             {"position", h.position},
                             {"drawn", h.accidental},
                             {"head_offset", h.headOffset},
                             {"column", h.column},
                             {"offset", h.accidentalOffset},
                             {"tie", c.notes[i].tie}});
        }
    }
    j["notes"] = notes;
    // The test on g keeps -1 from being used as a group index.
    j["beamed"] = g >= 0 && IsBeamed(*nm.Group(g));
    // The stem's far end in pixels below the staff's top line.
    const auto* chord = rest ? nullptr : static_cast<const NotationChord*>(&item);
    // Null for rests, for chords without a stem and for chords with no laid-out heads; the text
    // form then leaves the stem end out.
    j["stem_end"] = chord && chord->stem != 0 && chord->layout.count > 0 ? Json(chord->layout.stemEnd) : Json();
    return j;
}

// An empty carry is reported with duration 0 whatever its duration field holds, and
// PrintMeasureText relies on that 0 to print "carry none".
Json CarryJson(const NotationChord& carry) {
    Json notes = Json::array();
    for (int32_t i = 0; i < carry.count; ++i) notes.push_back(carry.notes[i].note);
    return {{"duration", carry.count ? carry.duration : 0}, {"notes", notes}};
}

// Turns one measure at a time into JSON. The engine's metre and the two carries live on from call
// to call, so PrepareCarries comes first and Measure must then be called for consecutive measures
// in rising order; a skipped measure would hand the next one the wrong held notes. The song is
// borrowed and must outlive the last call.
class Notator {
public:
    Notator(TrackList* song, const Options& o) : song_(song), o_(o), src_(song, o.gridIndex) {
        engine_.ticksPerQuarter = int32_t(song->TicksPerQuarter);
        // The engine takes its grid from the source's own snapping, so both work on the same grid.
        engine_.grid = src_.Snap().q;
        engine_.SetSoftenSyncopation(o.soften);
        engine_.SetMultiBeatRests(o.multiBeatRests);
        // Index 0 is the treble staff with track A and index 1 the bass staff with track B, here
        // as in Track and carry_.
        engine_.staves[0].SetClef(kClefTreble);
        engine_.staves[1].SetClef(kClefBass);
        RefreshMetre(engine_);
    }

    // The carries a measure receives when it is the first one drawn.
    void PrepareCarries(int32_t m) {
        // Nothing precedes the first measure, so its carries stay empty.
        if (m <= 0) return;
        TakeMetre(m - 1);
        for (int s = 0; s < 2; ++s) {
            // Works out what the previous measure received, collects that measure's chords, then
            // lets CarryOut turn the carry into what leaves it. For --measures 5-8, m is 4 and
            // measure 3 (the fourth) is examined, so notes held over that bar line appear in the
            // first measure printed.
            CarryIntoMeasure(src_, Track(s), m - 1, &carry_[s]);
            MeasureChordList list;
            MeasureChords(src_, Track(s), m - 1, &list);
            CarryOut(list, &carry_[s]);
        }
    }

    Json Measure(int32_t m) {
        const uint16_t word = TakeMetre(m);
        int32_t key = 0, mode = 0;
        src_.KeyAtMeasure(m, &key, &mode);
        // From here on the written key is used, both for the staves and in the output.
        key = WrittenKey(key);
        Json staves = Json::array();
        for (int s = 0; s < 2; ++s) {
            engine_.staves[s].SetKey(key);
            MeasureChordList list;
            MeasureChords(src_, Track(s), m, &list);
            NotatedMeasure nm;
            // The carry goes in with the notes held from the measure before and comes out with
            // those held over this bar line, which CarryJson then reports.
            RunMeasurePass(engine_, s, list, word, &carry_[s], &nm);
            // Order matters: the pass fills nm, the layout works on its chords, and the stems are
            // placed after that.
            LayoutMeasureChords(engine_, s, nm);
            PlaceStems(engine_.staves[s], nm, engine_.ticksPerQuarter);
            Json items = Json::array();
            for (const auto& item : nm.items) items.push_back(ItemJson(nm, *item, engine_.ticksPerQuarter));
            staves.push_back({{"track", Track(s)},
                              {"clef", s == 0 ? "treble" : "bass"},
                              {"shortest", nm.shortest},
                              {"items", items},
                              {"carry", CarryJson(carry_[s])}});
        }
        // Back to counting from 1 for the reader.
        return {{"measure", m + 1},
                {"numerator", TimeSigNumerator(word)},
                {"denominator", TimeSigDenominator(word)},
                {"key", key},
                {"staves", staves}};
    }

private:
    int32_t Track(int s) const { return s == 0 ? o_.trackA : o_.trackB; }

    uint16_t TakeMetre(int32_t m) {
        // 4/4 stands if the source leaves the values unset.
        int32_t n = 4, d = 4;
        src_.MetreAtMeasure(m, &n, &d);
        const uint16_t word = TimeSigWord(uint32_t(n), uint32_t(d));
        // The engine is told of a metre only when it changes.
        if (word != engine_.timeSignature) SetTimeSignature(engine_, word);
        return word;
    }

    TrackList* song_;
    Options o_;
    TrackListSource src_;
    ScoreEngine engine_;
    NotationChord carry_[2];
};

// Prints from the same JSON that --json writes, so the two forms cannot disagree; a member renamed
// in Measure, ItemJson or CarryJson must be renamed here too.
void PrintMeasureText(const Json& m) {
    std::printf("measure %d  %d/%d  key %d\n", m["measure"].get<int>(), m["numerator"].get<int>(),
                m["denominator"].get<int>(), m["key"].get<int>());
    for (const Json& s : m["staves"]) {
        std::printf("  %s track %d  shortest %d\n", s["clef"].get<std::string>().c_str(), s["track"].get<int>(),
                    s["shortest"].get<int>());
        for (const Json& it : s["items"]) {
            const bool rest = it["kind"] == "rest";
            std::printf("    %-5s %5d +%-5d value %3d dots %d", rest ? "rest" : "chord", it["start"].get<int>(),
                        it["duration"].get<int>(), it["value"].get<int>(), it["dots"].get<int>());
            if (!rest) std::printf(" tie %2d", it["tie"].get<int>());
            std::printf(" stem %2d group %d%s", it["stem"].get<int>(), it["group"].get<int>(),
                        it["beamed"].get<bool>() ? " beamed" : "");
            if (!it["stem_end"].is_null()) std::printf(" stem end %d", it["stem_end"].get<int>());
            std::printf("\n");
            for (const Json& n : it["notes"]) {
                // Rebuilt from the JSON numbers so that PitchName can write the spelling; the
                // drawn sign is printed separately.
                SpelledPitch p{n["letter"].get<int>(), n["accidental"].get<int>(), n["octave"].get<int>()};
                std::printf("      %3d %-5s pos %3d drawn %-12s head %2d col %d off %d tie %2d\n", n["note"].get<int>(),
                            PitchName(p).c_str(), n["position"].get<int>(), SignName(n["drawn"].get<int>()),
                            n["head_offset"].get<int>(), n["column"].get<int>(), n["offset"].get<int>(),
                            n["tie"].get<int>());
            }
        }
        const Json& c = s["carry"];
        if (c["duration"].get<int>() == 0) {
            std::printf("    carry none\n");
        } else {
            std::printf("    carry %d:", c["duration"].get<int>());
            for (const Json& n : c["notes"]) std::printf(" %d", n.get<int>());
            std::printf("\n");
        }
    }
}

// Returns 0 when all options are good, otherwise the usage status for RunNotate to return. That
// happens before the song exists, so nothing needs releasing.
int ParseOptions(const ToolArgs& args, Options* o, std::string* path) {
    if (args.positional.size() != 1)
        return UsageError(kUsage, args.positional.empty() ? "notate needs a FILE" : "notate takes one FILE");
    *path = args.positional[0];
    if (!args.Has("tracks") || !ParsePair(args.Value("tracks"), ',', &o->trackA, &o->trackB))
        return UsageError(kUsage, "--tracks needs two track numbers A,B");
    // 5-5 is one measure, while 5-3 and 0-3 are refused. The order is checked only when the option
    // is given, because the default last of 0 means open.
    if (args.Has("measures") &&
        (!ParsePair(args.Value("measures"), '-', &o->first, &o->last) || o->first < 1 || o->last < o->first))
        return UsageError(kUsage, "--measures needs M-N with 1 <= M <= N");
    if (args.Has("grid") && (!ParseInt(args.Value("grid"), &o->gridIndex) || o->gridIndex < 0 || o->gridIndex > 3))
        return UsageError(kUsage, "--grid needs an index from 0 to 3");
    o->soften = !args.Has("no-soften");
    o->multiBeatRests = !args.Has("no-multibeat-rests");
    o->json = args.Has("json");
    return 0;
}

// False both for a number no track has and for a track of another type.
bool IsMusicTrack(TrackList* song, int32_t n) {
    const Track* t = FindTrack(song, n);
    return t && t->Type == MidiTrack;
}

constexpr char kHelp[] =
    "Reads the lesson as the program opens it and prints, for every measure of the\n"
    "two tracks (A on the treble staff, B on the bass staff), the rests and chords\n"
    "the score writes: start, duration, value code, dots, tie, stem and beam group,\n"
    "and per note its spelling, staff position, drawn accidental and head layout;\n"
    "then the measure's shortest duration and the notes carried over its bar line.\n"
    "Measures are counted from 1. Grid index: ticks per quarter / 2^index\n"
    "(default 2, sixteenths). JSON layout: docs/notate-json.md.\n"
    "At most 50000 measures are written at once.\n"
    "Exit status: 0 notated, 1 not read, no such tracks or too many measures, 2 usage error.\n";

int RunNotate(int argc, char** argv) {
    ToolArgs args;
    if (auto status = StartCommand(argc, argv, kUsage,
                                   {{"tracks", true},
                                    {"measures", true},
                                    {"grid", true},
                                    {"no-soften", false},
                                    {"no-multibeat-rests", false},
                                    {"json", false}},
                                   kHelp, &args))
        return *status;
    Options o;
    std::string path;
    if (int status = ParseOptions(args, &o, &path)) return status;

    ToolMessageService messages(!o.json);
    TrackList song{};
    TrackList_Init(&song);
    bool ok = ReadToolLesson(path.c_str(), &song, messages).ok();
    // Tested only after a good read. If both tracks are unsuitable, the message names A alone.
    if (ok && (!IsMusicTrack(&song, o.trackA) || !IsMusicTrack(&song, o.trackB))) {
        std::fprintf(stderr, "vexa-lesson: %s has no music track %d\n", path.c_str(),
                     IsMusicTrack(&song, o.trackA) ? o.trackB : o.trackA);
        ok = false;
    }

    // How many measures: a far note behind millions of empty measures is
    // refused at once rather than written out for minutes.
    int32_t last = 0;
    if (ok) {
        int32_t lastA = 0, lastB = 0;
        LastMeasure(&song, o.trackA, 1, &lastA, nullptr);
        LastMeasure(&song, o.trackB, 1, &lastB, nullptr);
        // LastMeasure counts from 0, so 1 is added: last measures 11 and 7 give 12. A last measure
        // given by the user is taken as it is, even beyond the end of the tracks.
        last = o.last ? o.last : std::max(lastA, lastB) + 1;
        // Both ends count: 1-50000 is just accepted and 1-50001 is refused.
        if (int64_t(last) - o.first + 1 > kMostMeasures) {
            std::fprintf(stderr,
                         "vexa-lesson: %s: measures %d to %d are more than notate writes at once (%d); choose some "
                         "with --measures M-N\n",
                         path.c_str(), o.first, last, kMostMeasures);
            ok = false;
        }
    }

    // Each measure is written as it is notated, so that memory does not
    // grow with the measures.
    std::optional<Notator> notator;
    // Built only for a song that was read and tracks that passed the checks; otherwise it stays
    // empty.
    if (ok) {
        notator.emplace(&song, o);
        // Must come before the first Measure call, or notes held into the first measure would be
        // missing.
        notator->PrepareCarries(o.first - 1);
    }
    // A failure still yields a complete document, with ok false, grid 0, an empty measures array
    // and the messages.
    if (o.json) {
        JsonStream out;
        out.BeginObject();
        out.Member("file", path);
        out.Member("ok", ok);
        out.Member("ticks_per_quarter", song.TicksPerQuarter);
        out.Member("grid", ok ? GridTicks(song.TicksPerQuarter, o.gridIndex) : 0);
        out.Member("tracks", {o.trackA, o.trackB});
        out.BeginArray("measures");
        // ok is tested before each pass, so an empty notator is never used.
        for (int32_t m = o.first; ok && m <= last; ++m) out.Item(notator->Measure(m - 1));
        out.EndArray();
        out.Member("messages", MessagesJson(messages.shown));
        out.EndObject();
        out.Finish();
    } else {
        for (int32_t m = o.first; ok && m <= last; ++m) PrintMeasureText(notator->Measure(m - 1));
    }
    // Only after the last Measure call, because the notator reads the song through a pointer.
    TrackList_Clear(&song);
    return ok ? 0 : 1;
}

}  // namespace

VEXA_TOOL_COMMAND(notate, "notate", kUsage, RunNotate);

}  // namespace vexa::tool
