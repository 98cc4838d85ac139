/*
 * Writes a song's members into a JSON object that the caller has opened and will close.
 * WriteSongMembers follows the linked tracks and passes their events through EventJson to the
 * stream. The track's type decides which fields an event has and what they are called, so an event
 * cannot be read without its track.
 */
#include "tools/tool_song_json.h"

#include "song/track_store.h"
#include "tools/tool_json.h"

namespace vexa::tool {

const char* TrackTypeName(int32_t type) {
    switch (type) {
    case MidiTrack: return "MidiTrack";
    case RecordTrack: return "RecordTrack";
    case NoteOffTrack: return "NoteOffTrack";
    case TempoTrack: return "TempoTrack";
    case MetreTrack: return "MetreTrack";
    case MarkerTrack: return "MarkerTrack";
    case KeySigTrack: return "KeySigTrack";
    default: return "Unknown";
    }
}

Json EventJson(const Track& track, const Event& e) {
    // Json keeps insertion order, so the tick comes first and the order of the assignments below
    // is the order in the output.
    Json j = {{"tick", EventTime(e)}};
    switch (track.Type) {
    case KeySigTrack:
        // The status byte is read as signed: 0xFD comes out as -3, a key of three flats.
        j["sharps"] = int(int8_t(EventStatus(e)));
        j["minor"] = EventData1(e);
        break;
    case MetreTrack:
        j["numerator"] = EventStatus(e);
        j["exponent"] = EventData1(e);
        j["clocks"] = EventData2(e);
        j["thirtyseconds"] = EventData3(e);
        j["measure"] = EventMeasure(e);
        break;
    case MarkerTrack:
        j["measure"] = EventMeasure(e);
        j["text"] = JsonText(MarkerText(&track, e));
        break;
    case TempoTrack: j["usec"] = e.message; break;
    default:
        j["status"] = EventStatus(e);
        j["data1"] = EventData1(e);
        j["data2"] = EventData2(e);
        j["duration"] = e.duration;
        j["marks"] = e.marks;
        break;
    }
    return j;
}

void WriteSongMembers(JsonStream& out, const TrackList& song) {
    out.Member("division", song.TicksPerQuarter);
    out.Member("title", JsonText(song.Title));
    out.Member("subtitle", JsonText(song.SubTitle));
    out.Member("copyright", JsonText(song.Copyright));
    out.Member("text", JsonText(song.Text));
    out.BeginArray("tracks");
    for (const Track* t = song.Head; t; t = t->Next) {
        // An array item has no key. The events array and this object must both be closed before
        // the next track, since JsonStream places commas and indents by its open levels.
        out.BeginObject();
        out.Member("number", t->Number);
        out.Member("type", TrackTypeName(t->Type));
        out.Member("name", JsonText(t->TrackName));
        out.Member("instrument", JsonText(t->InstrName));
        out.Member("channel", t->Channel.load());
        out.Member("program", t->Program);
        out.BeginArray("events");
        for (uint32_t i = 0; i < t->Count; ++i) out.Item(EventJson(*t, t->Events[i]));
        out.EndArray();
        out.EndObject();
    }
    out.EndArray();
}

}  // namespace vexa::tool
