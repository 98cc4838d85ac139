// vexa-lesson run as the build made it: compile sources, dump lessons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool_runner.h"
#include "tools/compiler/tool_smf_writer.h"

namespace vexa::tool {
namespace {

using nlohmann::json;

// Runs the lesson tool as a separate process and judges it by exit status, output streams and the
// files it leaves. Most checks go through a round trip: a source text is written to a file,
// compiled to a lesson, dumped as JSON, and the parsed document is searched by track number and
// reduced to plain note records for comparison. Lessons the compiler would not produce are
// assembled from raw chunks and dumped directly. Status 0 stands for success, 1 for a lesson or
// source that failed, and 2 for a wrong command line.
class LessonTool : public ToolTest {
protected:
    // Compiles `source` and returns the dump of the result.
    json CompileAndDump(const std::string& source) {
        // Both names are fixed, so a second call within one test overwrites the first lesson; the
        // dump is already parsed by then.
        std::string src = Path("lesson.txt"), vex = Path("lesson.vex");
        WriteFile(src, source);
        ToolRun compiled = Run({"compile", src, vex});
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns json. After a failed compile the dump is still tried.
        EXPECT_EQ(compiled.status, 0) << compiled.err;
        return Dump(vex, 0);
    }

    // The caller states the exit status, because a dump that fails must still print a complete
    // JSON document, which the broken lessons below rely on.
    json Dump(const std::string& vex, int expectedStatus) {
        ToolRun dumped = Run({"dump", vex, "--json"});
        EXPECT_EQ(dumped.status, expectedStatus) << dumped.err;
        return json::parse(dumped.out);  // throws (and fails the test) on invalid JSON
    }
};

// Returns a reference into `doc`, so `doc` must be a named value that outlives it, never a
// temporary.
const json& TrackOf(const json& doc, int number) {
    for (const auto& t : doc["tracks"])
        if (t["number"] == number) return t;
    // Static, so that the reference returned on failure stays valid. Looking up a key in this null
    // value throws, which ends the test after the failure has been recorded.
    static const json none;
    ADD_FAILURE() << "no track " << number;
    return none;
}

// The order of the fields is the order of the braces in the expected lists. The status keeps the
// channel in its low four bits, so 0x91 is a note-on of the second channel.
struct Note {
    int tick, status, key, velocity, duration;
    bool operator==(const Note&) const = default;
};
// Lets GoogleTest print the fields of a note when a comparison fails.
std::ostream& operator<<(std::ostream& o, const Note& n) {
    return o << "{" << n.tick << "," << n.status << "," << n.key << "," << n.velocity << "," << n.duration << "}";
}

std::vector<Note> NotesOf(const json& track) {
    std::vector<Note> notes;
    // The mask drops the channel, so 0x90 and 0x91 both pass while a program change such as 0xC0
    // does not. The notes keep the order of the events, and the comparisons depend on it.
    for (const auto& e : track["events"])
        if ((e["status"].get<int>() & 0xF0) == 0x90)
            notes.push_back({e["tick"], e["status"], e["data1"], e["data2"], e["duration"]});
    return notes;
}

TEST_F(LessonTool, CompiledSourceReadsBackAsWritten) {
    // At 96 ticks to the quarter a 3/4 measure is 288 ticks, so the change to 2/4 falls at 2 * 288
    // = 576. A duration holds until the next one is given: d4 is a quarter like the c4 before it.
    // The raw string passes \n to the compiler as two characters, for it to decode.
    json doc = CompileAndDump(R"(
division 96
title "Test {piece}"
copyright "(c) us"
text "line\n"
text "two"
tempo 120
time 3/4
key Bb
marker "A {/Example}"
R | R |
time 2/4
tempo 500us
marker "B"
R |
track 1 "{/NewStage}RH"
  channel 1 program 5 velocity 90
  c4 q d4 e4 | <c4 e4 g4> h. | f#4 q. bb3 e |
track 2 "LH"
  instrument "Bass"
  channel 2
  c3 h. | r q g2 h | c3 h |
)");
    EXPECT_EQ(doc["ok"], true);
    EXPECT_EQ(doc["division"], 96);
    EXPECT_EQ(doc["title"], "Test {piece}");
    EXPECT_EQ(doc["copyright"], "(c) us");
    EXPECT_EQ(doc["text"], "line\r\ntwo");  // the reader's joining of texts
    EXPECT_TRUE(doc["subtitle"].is_null());
    EXPECT_TRUE(doc["messages"].empty());

    const json& rh = TrackOf(doc, 1);
    EXPECT_EQ(rh["name"], "{/NewStage}RH");
    // Status 192 is 0xC0, a program change on the first channel: channels count from 1 in the
    // source and from 0 in the file, while the program number 5 is kept as written.
    EXPECT_EQ(rh["events"][0], json::parse(R"({"tick":0,"status":192,"data1":5,"data2":0,"duration":0,"marks":0})"));
    // The chord gives three notes at tick 288, in the order written. In the 2/4 measure the dotted
    // quarter lasts 96 + 48 = 144, so the eighth starts at 576 + 144 = 720 and ends at 768, the
    // bar line.
    EXPECT_EQ(NotesOf(rh), (std::vector<Note>{{0, 0x90, 60, 90, 96},
                                              {96, 0x90, 62, 90, 96},
                                              {192, 0x90, 64, 90, 96},
                                              {288, 0x90, 60, 90, 288},
                                              {288, 0x90, 64, 90, 288},
                                              {288, 0x90, 67, 90, 288},
                                              {576, 0x90, 66, 90, 144},
                                              {720, 0x90, 58, 90, 48}}));
    const json& lh = TrackOf(doc, 2);
    EXPECT_EQ(lh["instrument"], "Bass");
    // The rest takes 96 ticks without leaving an event, which puts g2 at 288 + 96 = 384. This
    // track names no velocity, so its notes carry the default of 80.
    EXPECT_EQ(NotesOf(lh),
              (std::vector<Note>{{0, 0x91, 48, 80, 288}, {384, 0x91, 43, 80, 192}, {576, 0x91, 48, 80, 192}}));

    // Conductor events come back under track numbers of their own: 257 key, 258 metre, 259
    // markers, 260 tempo. The metre's exponent is a power of two, 2 meaning quarters, and measures
    // count from 0, so the change after two measures is at measure 2.
    EXPECT_EQ(TrackOf(doc, 258)["events"], json::parse(R"([
        {"tick":0,"numerator":3,"exponent":2,"clocks":24,"thirtyseconds":8,"measure":0},
        {"tick":576,"numerator":2,"exponent":2,"clocks":24,"thirtyseconds":8,"measure":2}])"));
    EXPECT_EQ(TrackOf(doc, 259)["events"], json::parse(R"([
        {"tick":0,"measure":0,"text":"A {/Example}"},
        {"tick":576,"measure":2,"text":"B"}])"));
    // A plain tempo is in beats per minute, 60,000,000 / 120 = 500000 microseconds, while the "us"
    // suffix writes the number itself.
    EXPECT_EQ(TrackOf(doc, 260)["events"], json::parse(R"([{"tick":0,"usec":500000},{"tick":576,"usec":500}])"));
    EXPECT_EQ(TrackOf(doc, 257)["events"], json::parse(R"([{"tick":0,"sharps":-2,"minor":0}])"));
}

TEST_F(LessonTool, TempoInBeatsPerMinutePlaysAtThatTempo) {
    // The program's tempo is 60,000,000 / microseconds in whole beats:
    // the microseconds written must give back the beats asked for.
    struct Case {
        const char* tempo;
        uint32_t usec, bpm;
    };
    // The division has to round down. 60,000,000 / 92 is 652173.9; written as 652173 it reads back
    // as 92, but 652174 reads back as 91, as the last row shows.
    for (const Case& c : {Case{"92", 652173, 92}, Case{"120", 500000, 120}, Case{"70", 857142, 70},
                          Case{"72.5", 827586, 72}, Case{"652174us", 652174, 91}}) {
        json doc = CompileAndDump(std::string("tempo ") + c.tempo + "\ntrack\nc4 q");
        const json& tempo = TrackOf(doc, 260)["events"][0];
        EXPECT_EQ(tempo["usec"], c.usec) << c.tempo;
        EXPECT_EQ(60000000u / c.usec, c.bpm) << c.tempo;
    }
}

// The doubled backslashes leave the escapes for the lesson compiler, so raw bytes reach the file.
// A Windows-1252 byte is converted, 0xE9 to C3 A9 and 0x80 to the euro sign E2 82 AC, whereas C3
// B6 is already valid UTF-8 and must not be converted twice.
TEST_F(LessonTool, DumpShowsTextsAsWritten) {
    // Windows-1252 texts as most MIDI files hold them, a UTF-8 one, and
    // names that end at a NUL.
    const std::string source =
        "title \"Caf\\xe9 \\xff\"\ncopyright \"Copyright \\xa9 2010\"\n"
        "marker \"\\x80 5\\x00junk\"\nR |\n"
        "track \"Sp\\xe5r 1\\x00junk\"\ninstrument \"Fl\\xc3\\xb6te\"\nc4 w |\ntrack \"\\x01{\"\nc4 w |";
    json doc = CompileAndDump(source);
    EXPECT_EQ(doc["title"], "Caf\xC3\xA9 \xC3\xBF");
    EXPECT_EQ(doc["copyright"], "Copyright \xC2\xA9 2010");
    EXPECT_EQ(TrackOf(doc, 259)["events"][0]["text"], "\xE2\x82\xAC 5");
    EXPECT_EQ(TrackOf(doc, 1)["name"], "Sp\xC3\xA5r 1");
    EXPECT_EQ(TrackOf(doc, 1)["instrument"], "Fl\xC3\xB6te");
    EXPECT_EQ(TrackOf(doc, 2)["name"], "\x01{");

    // The plain dump shows the same texts, but writes the control character as the four characters
    // \x01, where the parsed JSON holds the byte itself.
    ToolRun text = Run({"dump", Path("lesson.vex")});
    EXPECT_EQ(text.status, 0) << text.err;
    for (const char* line : {"title \"Caf\xC3\xA9 \xC3\xBF\"\n", "copyright \"Copyright \xC2\xA9 2010\"\n",
                             "marker measure 0 \"\xE2\x82\xAC 5\"\n",
                             "name \"Sp\xC3\xA5r 1\" instrument \"Fl\xC3\xB6te\"", "name \"\\x01{\""})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
}

TEST_F(LessonTool, CompileErrorNamesThePlaceAndWritesNothing) {
    std::string src = Path("bad.txt"), vex = Path("bad.vex");
    WriteFile(src, "time 4/4\ntrack 1 \"RH\"\n  c4 w | d4 h e4 q f4 h |\n");
    // An old file is put at the target first, so that opening it for writing before the source has
    // been accepted would show.
    WriteFile(vex, "old lesson");
    ToolRun run = Run({"compile", src, vex});
    EXPECT_EQ(run.status, 1);
    // The whole of standard error is compared, so nothing else may be printed. Column 25 is the
    // second bar line, and the measure before it holds 960 + 480 + 960 = 2400 ticks.
    EXPECT_EQ(run.err, src + ":3:25: error: measure 2 is over-full: it holds 2400 ticks, 4/4 needs 1920\n");
    EXPECT_EQ(ReadFile(vex), "old lesson");  // the previous lesson is left alone

    ToolRun missing = Run({"compile", Path("none.txt"), Path("none.vex")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
    EXPECT_FALSE(Exists(Path("none.vex")));
}

// A lesson file built by hand, to break it where the compiler never would.
std::string Lesson(uint16_t division, const std::vector<std::vector<uint8_t>>& chunks, uint16_t format = 1) {
    std::vector<uint8_t> bytes = SmfFile(format, division, chunks);
    return std::string(bytes.begin(), bytes.end());
}

// `read` and `status` are separate because they can disagree: a metre map error exits with 1
// although the file was read, and an unpaired note-off leaves a message yet exits with 0.
struct BrokenCase {
    const char* what;
    std::string bytes;
    bool read;
    int status;
    std::vector<json> messages;  // kind, caption, text
};

TEST_F(LessonTool, DumpReportsWhatTheReaderShowed) {
    SmfTrackWriter unpaired;
    unpaired.AddChannel(10, 0, 0x80, 60, 0);
    SmfTrackWriter tinyMetre;
    tinyMetre.Add(0, 0, {0xFF, 0x58, 4, 1, 6, 24, 8});  // 1/64: a measure of no ticks
    std::string badChunk = Lesson(96, {SmfTrackWriter().Chunk()});
    // The header takes bytes 0 to 13 and the chunk's type bytes 14 to 17, so index 17 is the last
    // letter of the type.
    badChunk[17] = 'X';  // "MTrX"
    const json fileError = {{"kind", "error"}, {"caption", "File: Error"}, {"text", "Error reading file"}};

    // Messages are listed in the order they must appear. In the first row the top bit of 0xE728
    // marks a time code division instead of ticks per quarter. Format 0 allows a single track
    // chunk, which is what the third row breaks.
    const std::vector<BrokenCase> cases = {
        {"time code",
         Lesson(0xE728, {SmfTrackWriter().Chunk()}),
         false,
         1,
         {{{"kind", "error"}, {"caption", "File: Error"}, {"text", "Cannot Read Time Code / SMPTE file"}}, fileError}},
        // Skipped, so the one track chunk the header names is missing.
        {"a chunk of unknown type in place of the track",
         badChunk,
         false,
         1,
         {{{"kind", "information"}, {"caption", "File: Warning"}, {"text", "Chunks of unknown type skipped"}},
          fileError}},
        {"format 0 with two chunks",
         Lesson(96, {SmfTrackWriter().Chunk(), SmfTrackWriter().Chunk()}, 0),
         false,
         1,
         {fileError}},
        {"unpaired note-off",
         Lesson(96, {unpaired.Chunk()}),
         true,
         0,
         {{{"kind", "information"}, {"caption", "File: Warning"}, {"text", "Unpaired NoteOff in Event Stream"}}}},
        {"metre map",
         Lesson(96, {tinyMetre.Chunk()}),
         true,
         1,
         {{{"kind", "error"}, {"caption", "Vexa: Error"}, {"text", "Metre Map Error"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string vex = Path("broken.vex");
        WriteFile(vex, c.bytes);
        json doc = Dump(vex, c.status);
        EXPECT_EQ(doc["ok"], c.status == 0);
        EXPECT_EQ(doc["read"], c.read);
        // Compares the whole array, so an extra, missing or reordered message fails too.
        EXPECT_EQ(doc["messages"], json(c.messages));
        // Each message also went to standard error with its caption.
        ToolRun text = Run({"dump", vex});
        EXPECT_EQ(text.status, c.status);
        for (const auto& m : c.messages)
            EXPECT_NE(text.err.find(m["caption"].get<std::string>() + ": " + m["text"].get<std::string>()),
                      std::string::npos)
                << text.err;
        // With --quiet the exit status is all that is left to tell the cases apart, so it must
        // match the other two runs.
        ToolRun quiet = Run({"dump", vex, "--quiet"});
        EXPECT_EQ(quiet.status, c.status);
        EXPECT_EQ(quiet.out + quiet.err, "");
    }
}

// Covers no command, an unknown one, too few or too many operands and an unknown option. Standard
// output must stay empty, so that a script reading it never takes the usage text for a result.
TEST_F(LessonTool, UsageErrorsExitWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"frobnicate"}, {"dump"}, {"dump", "a", "b"}, {"dump", "a", "--bogus"}, {"compile", "a"}};
    for (const auto& args : cases) {
        ToolRun run = Run(args);
        EXPECT_EQ(run.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    // A well-formed command on an absent file is a failure, not a usage error: it exits with 1 and
    // still prints JSON, with an empty list of messages.
    ToolRun missing = Run({"dump", Path("no-such.vex"), "--json"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(json::parse(missing.out)["messages"], json::array());
}

TEST_F(LessonTool, FirstLessonHasEightMeasuresForTheRightHandAlone) {
    std::string tool = VEXA_TOOL_PATH;
    // The lesson is looked up in the Lessons folder beside the tool's binary, so the build must
    // have put it there before this test runs.
    json doc = Dump(tool.substr(0, tool.rfind('/')) + "/Lessons/Begin01.vex", 0);
    ASSERT_EQ(doc["ok"], true);
    // Four quarters to the measure. The checks that follow, a single metre event of 4/4, are what
    // make this length hold for the whole piece.
    const int measure = 4 * doc["division"].get<int>();
    EXPECT_EQ(TrackOf(doc, 258)["events"].size(), 1u);
    EXPECT_EQ(TrackOf(doc, 258)["events"][0]["numerator"], 4);
    EXPECT_EQ(TrackOf(doc, 258)["events"][0]["exponent"], 2);
    EXPECT_EQ(TrackOf(doc, 257)["events"][0]["sharps"], 0);
    EXPECT_EQ(TrackOf(doc, 260)["events"].size(), 1u);
    EXPECT_EQ(doc["title"], "Begin 01");

    std::vector<int> markerMeasures;
    for (const auto& m : TrackOf(doc, 259)["events"]) markerMeasures.push_back(m["measure"]);
    // Measures count from 0, so the marker at 8 stands at the end of the eighth and last measure.
    EXPECT_EQ(markerMeasures, (std::vector<int>{0, 4, 8}));

    // Tracks 1 and 2 form the first stage: track 2 carries neither mark, and
    // the course starts with the right hand alone, the bass staff empty.
    EXPECT_NE(TrackOf(doc, 1)["name"].get<std::string>().find("{/NewStage}"), std::string::npos);
    const std::string lhName = TrackOf(doc, 2)["name"];
    EXPECT_EQ(lhName.find("{/"), std::string::npos) << lhName;

    EXPECT_EQ(NotesOf(TrackOf(doc, 2)), std::vector<Note>{});
    {
        std::vector<Note> notes = NotesOf(TrackOf(doc, 1));
        ASSERT_FALSE(notes.empty());
        std::vector<bool> hasNote(8, false);
        int end = 0;
        for (const Note& n : notes) {
            // Guards the index into the eight flags below, and has to be an ASSERT for that. With
            // a division of 96 a measure is 384 ticks, so a note at tick 400 falls in measure 1.
            ASSERT_LT(n.tick / measure, 8);
            hasNote[n.tick / measure] = true;
            end = std::max(end, n.tick + n.duration);
            // C position: from middle C to G.
            EXPECT_TRUE(n.key >= 60 && n.key <= 67) << n;
        }
        EXPECT_EQ(hasNote, std::vector<bool>(8, true));
        // The last release must meet the final bar line exactly: a closing rest would end short of
        // it, and a note held too long would pass it.
        EXPECT_EQ(end, 8 * measure);
    }
}

}  // namespace
}  // namespace vexa::tool
