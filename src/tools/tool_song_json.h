// The song as JSON, in the layout documented in docs/dump-json.md.
#pragma once

#include "tools/tool_json.h"

#include "ritmo32/song.h"

namespace vexa::tool {

const char* TrackTypeName(int32_t type);

// One event as its track's type reads it.
Json EventJson(const Track& track, const Event& e);
Json TrackJson(const Track& track);
// "division", the four lesson texts and "tracks".
Json SongJson(const TrackList& song);

}  // namespace vexa::tool
