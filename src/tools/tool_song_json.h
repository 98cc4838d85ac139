// The song as JSON, in the layout documented in docs/dump-json.md.
#pragma once

#include "tools/tool_json.h"

#include "ritmo32/song.h"

namespace vexa::tool {

const char* TrackTypeName(int32_t type);

// One event as its track's type reads it.
Json EventJson(const Track& track, const Event& e);
// "division", the four lesson texts and "tracks", into an open object, one
// event at a time.
void WriteSongMembers(JsonStream& out, const TrackList& song);

}  // namespace vexa::tool
