// Brace commands: keyword matching and what track names and markers keep.
#include <gtest/gtest.h>

#include <string>

#include "lesson/brace_commands.h"

namespace vexa {

namespace {

// Checks the commands that lesson authors write in braces inside track names and markers. The
// first table feeds ParseBraceCommand the text between the braces; the second runs whole names
// through ParseTrackName, which builds three display names and sets marks from the commands it
// meets. The remaining tests cover a missing name, the length limit, and the two helpers for
// markers. A brace without its closing partner is ordinary text throughout.
struct CommandCase {
    const char* inside;
    BraceCode code;
    const char* argument;
};

class BraceCommandTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(BraceCommandTable, ParsesKeywordAndArgument) {
    const CommandCase& c = GetParam();
    BraceCommand cmd = ParseBraceCommand(c.inside);
    EXPECT_EQ(cmd.code, c.code) << c.inside;
    EXPECT_EQ(std::string(cmd.argument), c.argument) << c.inside;
}

// A keyword may be shortened, and the first table entry that fits wins: "/N" gives NM although
// NewStage fits too, and "/Ne" is needed for the latter. A word longer than the keyword does not
// match, so "/PMx" is unknown. The introducer separates the two failures: without slash or dash
// the content is plain text, with one it is an unknown command.
INSTANTIATE_TEST_SUITE_P(
    Keywords, BraceCommandTable,
    ::testing::Values(CommandCase{"/Example", BraceExample, ""}, CommandCase{"/PM Right hand", BracePM, "Right hand"},
                      CommandCase{"/NM Treble", BraceNM, "Treble"}, CommandCase{"/NewStage", BraceNewStage, ""},
                      CommandCase{"/Accomp Bass", BraceAccomp, "Bass"}, CommandCase{"/NmActivate", BraceNmActivate, ""},
                      // Case and prefixes, first entry in table order wins.
                      CommandCase{"/pm x", BracePM, "x"}, CommandCase{"/N", BraceNM, ""},
                      CommandCase{"/Ne", BraceNewStage, ""}, CommandCase{"/Nm", BraceNM, ""},
                      CommandCase{"/nma", BraceNmActivate, ""}, CommandCase{"/Ex", BraceExample, ""},
                      CommandCase{"/a", BraceAccomp, ""},
                      // Introducers and spaces around them; only one space starts the argument.
                      CommandCase{"-PM left", BracePM, "left"}, CommandCase{"  /  PM left", BracePM, "left"},
                      CommandCase{"/PM  two spaces", BracePM, " two spaces"}, CommandCase{"/Accomp ", BraceAccomp, ""},
                      // Plain text and unknown keywords.
                      CommandCase{"just text", BracePlainText, ""}, CommandCase{"", BracePlainText, ""},
                      CommandCase{"/Examples", BraceUnknown, ""}, CommandCase{"/PMx", BraceUnknown, ""},
                      CommandCase{"/Zap", BraceUnknown, ""}, CommandCase{"/", BraceUnknown, ""},
                      CommandCase{"/ ", BraceUnknown, ""}));

struct NameCase {
    const char* name;
    const char* pm;
    const char* nm;
    const char* accomp;
    // The marks are counts of 0 or 1 as in the entry itself. accomp_ is the mark, accomp above it
    // the expected text.
    int newStage, accomp_, nmActivate;
};

class TrackNameTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(TrackNameTable, GivesThreeNamesAndMarks) {
    const NameCase& c = GetParam();
    StageTrackEntry e;
    // Parsing fills names and marks but must leave the track number alone, which is checked at the
    // end.
    e.Track = 7;
    ParseTrackName(c.name, &e);
    EXPECT_STREQ(e.PmName, c.pm);
    EXPECT_STREQ(e.NmName, c.nm);
    EXPECT_STREQ(e.AccompName, c.accomp);
    EXPECT_EQ(e.NewStage, c.newStage);
    EXPECT_EQ(e.Accomp, c.accomp_);
    EXPECT_EQ(e.NmActivate, c.nmActivate);
    EXPECT_EQ(e.Track, 7);
}

// Each name consists of the text outside the braces plus the arguments of its own command,
// inserted where the command stood. In the second row "Bass" appears just in the NM name and
// "Strings" just in the accompaniment name, and the spaces around a removed command remain, hence
// the two spaces in "Left  end". Comments in braces and unknown commands vanish from the three
// names. An unclosed brace stays visible and sets no mark.
INSTANTIATE_TEST_SUITE_P(
    Names, TrackNameTable,
    ::testing::Values(NameCase{"Piano {/PM Right hand}{/NewStage}", "Piano Right hand", "Piano ", "Piano ", 1, 0, 0},
                      NameCase{"{/NM Bass}Left {/Accomp Strings} end", "Left  end", "BassLeft  end", "Left Strings end",
                               0, 1, 0},
                      NameCase{"A{}B{plain}C{/Zap x}D", "ABCD", "ABCD", "ABCD", 0, 0, 0},
                      NameCase{"RH{/nmactivate}", "RH", "RH", "RH", 0, 0, 1},
                      NameCase{"Open {/PM x", "Open {/PM x", "Open {/PM x", "Open {/PM x", 0, 0, 0},
                      NameCase{"", "", "", "", 0, 0, 0}));

TEST(TrackName, NullCountsAsEmptyAndClearsOldMarks) {
    StageTrackEntry e;
    // Sets the three marks first, so that the second call has something to clear; an entry may be
    // parsed again for another name.
    ParseTrackName("X {/NewStage}{/Accomp}{/NmActivate}", &e);
    ParseTrackName(nullptr, &e);
    EXPECT_STREQ(e.PmName, "");
    EXPECT_EQ(e.NewStage + e.Accomp + e.NmActivate, 0);
}

TEST(TrackName, LongNamesAreCutToTheField) {
    StageTrackEntry e;
    std::string name(120, 'a');
    // 120 letters plus an argument of 40 would make 160. The name is cut at 128, which leaves 8 of
    // the b's, while the NM name without the argument keeps its 120.
    name += "{/PM " + std::string(40, 'b') + "}";
    ParseTrackName(name.c_str(), &e);
    EXPECT_EQ(std::string(e.PmName), std::string(120, 'a') + std::string(8, 'b'));
    EXPECT_EQ(std::string(e.NmName), std::string(120, 'a'));
}

// Removing a command leaves the blanks around it, so "{/ex}Intro {note} A" keeps two spaces. An
// example is recognised with the same shortening and spacing as elsewhere, down to "{ - e}", but
// needs both the introducer and the closing brace.
TEST(MarkerText, CaptionDropsCommandsAndExampleIsFound) {
    EXPECT_EQ(StripBraceCommands("Coda {/Example}"), "Coda ");
    EXPECT_EQ(StripBraceCommands("{/ex}Intro {note} A"), "Intro  A");
    EXPECT_EQ(StripBraceCommands("Half {/Ex"), "Half {/Ex");
    EXPECT_TRUE(HasExampleCommand("Coda {/Example}"));
    EXPECT_TRUE(HasExampleCommand("{ - e}"));
    EXPECT_FALSE(HasExampleCommand("Example"));
    EXPECT_FALSE(HasExampleCommand("{Example}"));
    EXPECT_FALSE(HasExampleCommand("Half {/Ex"));
}

}  // namespace

}  // namespace vexa
