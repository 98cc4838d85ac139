// The lesson compiler over any source text: it either says where the first
// fault is, or writes a file that the lesson reader takes whole, without a
// message, and whose metre map can be built.
#include <algorithm>
#include <string_view>
#include <vector>

#include "fuzz_support_song.h"
#include "song/lesson_reader.h"
#include "song/song_maps.h"
#include "tools/compiler/lesson_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexa;
    using namespace vexa::fuzz;
    RecordingMessageService& messages = Quiet();
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> smf;
    tool::SourceError error;
    if (!tool::CompileLessonSource(source, &smf, &error)) {
        const int lines = int(std::count(source.begin(), source.end(), '\n')) + 1;
        FUZZ_CHECK(error.line >= 1 && error.line <= lines);
        FUZZ_CHECK(error.col >= 0 && !error.message.empty());
        return 0;
    }
    TrackList song{};
    TrackList_Init(&song);
    FUZZ_CHECK(ReadLessonBytes(smf.data(), smf.size(), &song, 0));
    FUZZ_CHECK(messages.shown.empty());
    CheckStore(&song);
    FUZZ_CHECK(BuildMetreMap(&song));
    TrackList_Clear(&song);
    return 0;
}
