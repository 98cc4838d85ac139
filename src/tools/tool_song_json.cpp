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
    Json j = {{"tick", EventTime(e)}};
    switch (track.Type) {
    case KeySigTrack:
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

Json TrackJson(const Track& track) {
    Json events = Json::array();
    for (uint32_t i = 0; i < track.Count; ++i) events.push_back(EventJson(track, track.Events[i]));
    return {{"number", track.Number},
            {"type", TrackTypeName(track.Type)},
            {"name", JsonText(track.TrackName)},
            {"instrument", JsonText(track.InstrName)},
            {"channel", track.Channel.load()},
            {"program", track.Program},
            {"events", std::move(events)}};
}

Json SongJson(const TrackList& song) {
    Json tracks = Json::array();
    for (const Track* t = song.Head; t; t = t->Next) tracks.push_back(TrackJson(*t));
    return {{"division", song.TicksPerQuarter},    {"title", JsonText(song.Title)},
            {"subtitle", JsonText(song.SubTitle)}, {"copyright", JsonText(song.Copyright)},
            {"text", JsonText(song.Text)},         {"tracks", std::move(tracks)}};
}

}  // namespace vexa::tool
