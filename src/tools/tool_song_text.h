// The song and the shown messages as readable text, one event a line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/recording_message_service.h"
#include "ritmo32/song.h"

namespace vexa::tool {

// A text as written (DisplayText: UTF-8 as it is, else Windows-1252) in
// double quotes, with C escapes for quotes, backslashes and control
// characters; "-" when absent.
std::string QuotedText(const char* text);
std::string QuotedText(const std::string& text);

void PrintSongText(std::FILE* out, const TrackList& song);
void PrintMessagesText(std::FILE* out, const std::vector<ShownMessage>& shown);

}  // namespace vexa::tool
