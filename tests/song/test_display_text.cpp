// Lesson texts shown as written: UTF-8 kept, anything else read as
// Windows-1252.
#include <gtest/gtest.h>

#include <string>

#include "song/display_text.h"

namespace {

// The label in `what` also becomes the test's name once the generator at the end has cleaned it,
// so two labels must still differ after that. `bytes` and `shown` are built from literals and so
// end at the first NUL.
struct TextCase {
    const char* what;
    std::string bytes;
    std::string shown;
};

class DisplayTextCase : public ::testing::TestWithParam<TextCase> {};

TEST_P(DisplayTextCase, ShowsTheTextAsWritten) {
    const TextCase& c = GetParam();
    EXPECT_EQ(vexa::DisplayText(c.bytes), c.shown);
    // Showing a shown text again changes nothing.
    EXPECT_EQ(vexa::DisplayText(c.shown), c.shown);
}

// A text cut off inside a UTF-8 letter after a whole å loses the partial letter, while a lone 0xC9
// after ASCII is read as É. Byte 0x81, which Windows-1252 leaves unassigned, comes out as U+0081
// rather than being dropped.
INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayTextCase,
    ::testing::Values(TextCase{"ascii", "Begin 01 {/NewStage}", "Begin 01 {/NewStage}"}, TextCase{"empty", "", ""},
                      TextCase{"latin1 a ring", "Sp\xE5r 1", "Sp\xC3\xA5r 1"},
                      TextCase{"latin1 copyright", "Copyright \xA9 2010", "Copyright \xC2\xA9 2010"},
                      TextCase{"1252 euro", "\x80 5", "\xE2\x82\xAC 5"},
                      TextCase{"1252 quotes and dash", "\x93Hi\x94 \x96 \x85",
                               "\xE2\x80\x9CHi\xE2\x80\x9D \xE2\x80\x93 \xE2\x80\xA6"},
                      TextCase{"1252 unassigned", "a\x81z", "a\xC2\x81z"},
                      TextCase{"latin1 y diaeresis", "\xFF", "\xC3\xBF"},
                      TextCase{"utf8 a ring", "Sp\xC3\xA5r 1", "Sp\xC3\xA5r 1"},
                      TextCase{"utf8 euro and emoji", "\xE2\x82\xAC \xF0\x9F\x8E\xB9", "\xE2\x82\xAC \xF0\x9F\x8E\xB9"},
                      // One invalid byte makes the whole text Windows-1252, its UTF-8-looking
                      // pairs included: a text is in one encoding.
                      TextCase{"utf8 beside latin1", "\xC3\xA5 \xE5r", "\xC3\x83\xC2\xA5 \xC3\xA5r"},
                      TextCase{"latin1 ending in a lead byte", "CAF\xC9", "CAF\xC3\x89"},
                      TextCase{"utf8 cut in its last letter", "\xC3\xA5 \xE2\x82", "\xC3\xA5 "},
                      TextCase{"overlong", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
                      TextCase{"surrogate", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"}),
    [](const auto& info) {
        // GoogleTest takes letters, digits and underscores in a parameter name, so "1252 euro" has
        // to become 1252_euro.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(DisplayText, ASongTextEndsAtItsNulAndMayBeAbsent) {
    // The text stops at its NUL, so "junk" does not reach the output. The null below is cast to a
    // char pointer because a bare nullptr has a type of its own.
    EXPECT_EQ(vexa::DisplayText("Sp\xE5r\0junk"), "Sp\xC3\xA5r");
    EXPECT_EQ(vexa::DisplayText(static_cast<const char*>(nullptr)), "");
}

}  // namespace
