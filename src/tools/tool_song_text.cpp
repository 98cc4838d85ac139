/*
 * Prints a song and the recorded messages as lines of text. PrintSongText writes the song's own
 * fields, then a header line for each linked track followed by its events, which PrintEvent lays
 * out by the track's type. Song and message texts pass through QuotedText, so a line feed inside
 * one cannot split an output line.
 */
#include "tools/tool_song_text.h"

#include "platform/message_service.h"
#include "song/display_text.h"
#include "song/track_store.h"
#include "tools/tool_song_json.h"

namespace vexa::tool {

std::string QuotedText(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string q = "\"";
    // The bytes are taken as unsigned so that those of a UTF-8 character, 0x80 and up, pass the
    // test below and are copied; as negative values they would be escaped.
    for (unsigned char c : DisplayText(text)) {
        switch (c) {
        case '"': q += "\\\""; break;
        case '\\': q += "\\\\"; break;
        case '\n': q += "\\n"; break;
        case '\r': q += "\\r"; break;
        case '\t': q += "\\t"; break;
        default:
            if (c >= 0x20 && c != 0x7F) {
                q += char(c);
            } else {
                q += "\\x";
                // High half first, with two digits in each case: byte 0x1B becomes \x1b and byte
                // 0x05 becomes \x05.
                q += kHex[c >> 4];
                q += kHex[c & 15];
            }
        }
    }
    return q + "\"";
}

// The dash for a null pointer has no quotes, which sets it apart from a text that is itself a
// dash.
std::string QuotedText(const char* text) { return text ? QuotedText(std::string(text)) : "-"; }

static void PrintEvent(std::FILE* out, const Track& t, const Event& e) {
    std::fprintf(out, "  %8u  ", EventTime(e));
    switch (t.Type) {
    case KeySigTrack: {
        // Read as signed, 0xFE prints as -2; the format also gives positive counts a sign, and
        // zero prints as +0.
        int sharps = int8_t(EventStatus(e));
        uint8_t mode = EventData1(e);
        std::fprintf(out, "key %+d %s", sharps, mode == 0 ? "major" : mode == 1 ? "minor" : "mode");
        // A mode other than 0 or 1 is shown by its number, so 5 prints as "mode 5".
        if (mode > 1) std::fprintf(out, " %u", mode);
        break;
    }
    case MetreTrack:
        // The denominator stays a power of two as stored: 6/8 has the exponent 3 and prints as
        // 6/2^3.
        std::fprintf(out, "metre %u/2^%u clocks %u 32nds %u measure %u", EventStatus(e), EventData1(e), EventData2(e),
                     EventData3(e), EventMeasure(e));
        break;
    case MarkerTrack:
        std::fprintf(out, "marker measure %u %s", EventMeasure(e), QuotedText(MarkerText(&t, e)).c_str());
        break;
    case TempoTrack: std::fprintf(out, "tempo %u usec", e.message); break;
    default:
        std::fprintf(out, "%02x %02x %02x %02x duration %u marks %u", EventStatus(e), EventData1(e), EventData2(e),
                     EventData3(e), e.duration, e.marks);
        break;
    }
    std::fputc('\n', out);
}

void PrintSongText(std::FILE* out, const TrackList& song) {
    std::fprintf(out, "division %u\n", song.TicksPerQuarter);
    std::fprintf(out, "title %s\n", QuotedText(song.Title).c_str());
    std::fprintf(out, "subtitle %s\n", QuotedText(song.SubTitle).c_str());
    std::fprintf(out, "copyright %s\n", QuotedText(song.Copyright).c_str());
    std::fprintf(out, "text %s\n", QuotedText(song.Text).c_str());
    for (const Track* t = song.Head; t; t = t->Next) {
        // The event count at the end of the line tells a reader how many event lines follow before
        // the next track.
        std::fprintf(out, "track %d %s name %s instrument %s channel %u program %u events %u\n", t->Number,
                     TrackTypeName(t->Type), QuotedText(t->TrackName).c_str(), QuotedText(t->InstrName).c_str(),
                     unsigned(t->Channel.load()), unsigned(t->Program), t->Count);
        for (uint32_t i = 0; i < t->Count; ++i) PrintEvent(out, *t, t->Events[i]);
    }
}

void PrintMessagesText(std::FILE* out, const std::vector<ShownMessage>& shown) {
    std::fprintf(out, "messages %zu\n", shown.size());
    for (const auto& m : shown)
        std::fprintf(out, "  %s %s %s\n", std::string(IconName(m.icon)).c_str(), QuotedText(m.caption).c_str(),
                     QuotedText(m.text).c_str());
}

}  // namespace vexa::tool
