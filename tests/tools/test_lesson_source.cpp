// The lesson source compiler's faults: each is reported where it stands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/compiler/lesson_source.h"

namespace vexa::tool {
namespace {

// Feeds small lesson sources to the compiler and checks what it hands back. Each row of the table
// pairs a faulty source with the line, column and message part expected; the parameterised test
// compiles the source and compares the error that was filled in, and the row's label becomes the
// test's name. A separate test compiles a good source and reads the header bytes of the MIDI file
// it yields.
struct FaultCase {
    const char* what;
    const char* source;
    int line;
    int col;
    const char* message;  // a part of the message
};

class LessonSourceFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LessonSourceFault, IsReportedAtItsPlace) {
    const FaultCase& c = GetParam();
    std::vector<uint8_t> smf;
    SourceError error;
    // Ends the test if the source compiles, since the comparisons below only mean something once a
    // fault was reported.
    ASSERT_FALSE(CompileLessonSource(c.source, &smf, &error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.col, c.col);
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LessonSourceFault,
    ::testing::Values(FaultCase{"overfull", "time 4/4\ntrack\nc4 w d4 q |", 3, 11,
                                "measure 1 is over-full: it holds 2400 ticks, 4/4 needs 1920"},
                      FaultCase{"underfull", "track\nc4 w |\n  c4 h |", 3, 8, "measure 2 is under-full"},
                      // A change of metre in the conductor governs the bar lines of every track.
                      FaultCase{"metre change", "time 3/4\nR |\ntime 2/4\nR |\ntrack\nc4 h. | c4 h. |", 6, 15,
                                "measure 2 is over-full: it holds 1440 ticks, 2/4 needs 960"},
                      FaultCase{"no duration yet", "track\nc4 d4 q", 2, 1, "missing duration"},
                      // Values joined by '+' are one note as long as all of them.
                      FaultCase{"tied values add up", "time 3/4\ntrack\nc4 h.+q |", 3, 9,
                                "measure 1 is over-full: it holds 1920 ticks, 3/4 needs 1440"},
                      FaultCase{"tie to nothing", "track\nc4 q d4 q+", 2, 9, "unknown word 'q+'"},
                      FaultCase{"unknown word", "track\nc4 q x9", 2, 6, "unknown word 'x9'"},
                      FaultCase{"out of range", "track\ng9 q a9", 2, 6, "out of the MIDI range"},
                      FaultCase{"twice in chord", "track\n<c4 e4 c4> q", 2, 8, "appears twice"},
                      FaultCase{"chord unclosed", "track\n<c4 e4 q", 2, 8, "expected a note or '>'"},
                      FaultCase{"time in a track", "track\ntime 3/4", 2, 1, "belong in the conductor"},
                      FaultCase{"time mid-measure", "c4 q\ntime 3/4", 2, 1, "must start a measure"},
                      FaultCase{"bad denominator", "time 3/5", 1, 6, "power of two"},
                      FaultCase{"duration not whole", "division 3\ntrack\nc4 t", 3, 4, "not a whole number of ticks"},
                      FaultCase{"late division", "track\nc4 q\ndivision 96", 3, 1, "'division' must come once"},
                      FaultCase{"track number", "track 1\ntrack 3", 2, 7, "this is track 2, not 3"},
                      FaultCase{"unterminated", "title \"Begin", 1, 7, "unterminated text"},
                      FaultCase{"bad escape", "title \"a\\q\"", 1, 9, "unknown escape"},
                      FaultCase{"long marker",
                                "marker \"0123456789012345678901234567890123456789012345678901234567890123456789"
                                "0123456789012345678901234567890123456789012345678901234567\"",
                                1, 8, "at most 127"},
                      FaultCase{"unknown key", "key G#", 1, 5, "no key signature for G# major"},
                      FaultCase{"subtitle alone", "subtitle \"x\"", 1, 13, "needs a 'title'"}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores here and wants each name unique,
        // so labels that differ only in punctuation would clash. "bad escape" becomes
        // "bad_escape". The cast keeps isalnum defined for negative chars.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(LessonSource, WritesFormatOneWithOneChunkPerTrack) {
    std::vector<uint8_t> smf;
    SourceError error;
    ASSERT_TRUE(CompileLessonSource("division 96\ntrack\nc4 q\ntrack\nr q", &smf, &error)) << error.message;
    // A MIDI header chunk is 14 bytes, so the indexing below stays in range once this holds.
    ASSERT_GE(smf.size(), 14u);
    EXPECT_EQ(std::string(smf.begin(), smf.begin() + 4), "MThd");
    EXPECT_EQ(smf[9], 1);   // format 1
    EXPECT_EQ(smf[11], 3);  // conductor and two tracks
    // Header numbers are big-endian: the high byte 0 and the low byte 96 give 0 << 8 | 96 = 96.
    // The two checks above read low bytes only.
    EXPECT_EQ(smf[12] << 8 | smf[13], 96);
}

}  // namespace
}  // namespace vexa::tool
