// The brace commands of track names and marker texts over any text: the
// keyword and argument of one command, a track name's three names and
// marks, the shown text without commands and the example mark.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "lesson/brace_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexa;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string_view view(text);

    const BraceCommand c = ParseBraceCommand(view);
    // The argument is a piece of the text it came from.
    if (!c.argument.empty())
        FUZZ_CHECK(c.argument.data() >= view.data() && c.argument.data() + c.argument.size() <= view.data() + size);

    // A track name ends at its first NUL, as the reader stores it.
    StageTrackEntry entry;
    ParseTrackName(text.c_str(), &entry);
    const std::string name(text.c_str());
    for (const char* field : {entry.PmName, entry.NmName, entry.AccompName})
        FUZZ_CHECK(std::memchr(field, 0, kStageNameSize) != nullptr);
    if (name.find('{') == std::string::npos) {
        const std::string cut = name.substr(0, kStageNameSize - 1);
        FUZZ_CHECK(cut == entry.PmName && cut == entry.NmName && cut == entry.AccompName);
        FUZZ_CHECK(!entry.NewStage && !entry.Accomp && !entry.NmActivate);
    }

    const std::string shown = StripBraceCommands(view);
    FUZZ_CHECK(shown.size() <= size);
    if (view.find('{') == std::string_view::npos) FUZZ_CHECK(shown == text);
    // A brace left in the shown text is an unclosed one, kept with the rest
    // of the text after it.
    const size_t open = shown.find('{');
    if (open != std::string::npos) {
        FUZZ_CHECK(view.ends_with(std::string_view(shown).substr(open)));
        FUZZ_CHECK(shown.find('}', open) == std::string::npos);
    }
    if (HasExampleCommand(view)) FUZZ_CHECK(view.find('{') != std::string_view::npos);
    return 0;
}
