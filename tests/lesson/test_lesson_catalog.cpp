// The lesson chooser's listing: the lessons of a folder in name order with
// their texts and stage counts, and the user's progress with each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lesson/lesson_catalog.h"
#include "platform/ini_profile.h"
#include "platform/recording_message_service.h"
#include "song/smf_builder.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a temporary folder of its own: SetUp makes the Lessons folder, the test fills
// it through WriteLesson or WriteBytes, and TearDown removes the whole tree. user_ is just a path
// at first; the file appears once a test writes progress to it.
class LessonCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. Tests within one
        // process reuse the same path, so each relies on the TearDown before it.
        dir_ = fs::temp_directory_path() / ("vexa_catalog_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "Lessons");
        lessons_ = (dir_ / "Lessons").string();
        user_ = (dir_ / "user.inu").string();
    }
    void TearDown() override {
        // With an error code, remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // A lesson with a title, a subtitle and one note in each named track.
    void WriteLesson(const std::string& name, const std::string& title, const std::string& subtitle,
                     const std::vector<std::string>& tracks) {
        smf::Track conductor;
        // Title and subtitle are two events of the same type at tick 0, so their order alone tells
        // them apart.
        conductor.Meta(0, 0x03, title).Meta(0, 0x03, subtitle).EndOfTrack();
        smf::File file(1, 480);
        file.Add(conductor);
        for (const std::string& t : tracks) {
            smf::Track track;
            track.Meta(0, 0x03, t).On(0, 0, 60).Off(480, 0, 60).EndOfTrack();
            file.Add(track);
        }
        WriteBytes(name, file.Build());
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before ListLessons opens the file. Binary mode keeps them unchanged.
    void WriteBytes(const std::string& name, const smf::Bytes& bytes) {
        std::ofstream(dir_ / "Lessons" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    fs::path dir_;
    std::string lessons_, user_;
};

// Six entries go into the folder, out of order, and four come back: notes.txt has the wrong
// extension, and Folder.vex is a directory despite its name.
TEST_F(LessonCatalog, ListsTheFolderInNameOrderWithTextsAndStages) {
    WriteLesson("Begin02.vex", "Begin 02", "Bass staff", {"{/NewStage}RH", "LH", "RH", "LH", "Solo"});
    WriteLesson("Begin01.vex", "Begin 01", "Middle C", {"RH", "LH"});
    WriteLesson("begin03.VEX", "My own", "Added by the user", {"RH", "LH", "Band {/Accomp}"});
    // The file has the right four-letter tag but ends two bytes into the header's length field. It
    // must stay in the list, marked unreadable, rather than vanish.
    WriteBytes("Broken.vex", smf::Bytes{'M', 'T', 'h', 'd', 0, 0});
    WriteBytes("notes.txt", smf::Bytes{'x'});
    fs::create_directories(dir_ / "Lessons" / "Folder.vex");

    vexa::ScopedMessageRecorder messages;
    const std::vector<vexa::LessonEntry> list = vexa::ListLessons(lessons_, user_);
    // Reading the files said nothing, and the service in place is back.
    EXPECT_TRUE(messages.shown.empty());
    vexa::ShowMessage("after", "Test");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"after"});

    // An assertion rather than an expectation, because the indexing below would run past the end
    // of a shorter list.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].fileName, "Begin01.vex");
    EXPECT_EQ(list[1].fileName, "Begin02.vex");
    EXPECT_EQ(list[2].fileName, "begin03.VEX");  // name order without regard to case
    EXPECT_EQ(list[3].fileName, "Broken.vex");
    EXPECT_EQ(list[0].path, lessons_ + "/Begin01.vex");
    EXPECT_EQ(list[1].title, "Begin 02");
    EXPECT_EQ(list[1].subtitle, "Bass staff");
    // Tracks are taken in pairs: RH and LH make one stage here, while the five tracks of Begin02
    // split as 2 + 2 + 1.
    EXPECT_EQ(list[0].stageCount, 1);
    EXPECT_EQ(list[1].stageCount, 3);  // the last stage is the single track "Solo"
    EXPECT_EQ(list[2].stageCount, 1);  // the accompaniment belongs to the first stage
    EXPECT_TRUE(list[2].readable);
    EXPECT_FALSE(list[3].readable);
    EXPECT_EQ(list[3].title, "");
    EXPECT_EQ(list[3].stageCount, 0);
    // This includes the broken lesson: 0 stages passed of 0 must not read as "passed".
    for (const auto& e : list) EXPECT_EQ(vexa::ProgressText(e), "not started") << e.fileName;

    // The bundled course's names carry their part; the user's own do not.
    EXPECT_EQ(list[0].coursePart, "1 First steps in C position");
    // Sorting ignores case but the course names do not, so begin03.VEX is taken as the user's own
    // although its number falls within the course.
    EXPECT_EQ(list[2].coursePart, "");

    // A trailing slash on the folder gives the same section names.
    EXPECT_EQ(vexa::ListLessons(lessons_ + "/", user_)[0].path, lessons_ + "/Begin01.vex");
    EXPECT_TRUE(vexa::ListLessons((dir_ / "missing").string(), user_).empty());
}

// The part changes between lessons 06 and 07. The whole file name has to fit: number 00, an extra
// extension or a small first letter gives an empty part.
TEST(CoursePart, FollowsTheLessonNumber) {
    struct Case {
        const char* file;
        const char* part;
    };
    const Case cases[] = {
        {"Begin01.vex", "1 First steps in C position"},
        {"Begin06.vex", "1 First steps in C position"},  // the part's review
        {"Begin07.vex", "2 Black keys and new positions"},
        {"Begin39.vex", "7 Two notes, chords and broken chords"},
        {"Begin00.vex", ""},
        {"Begin07.vex.bak", ""},
        {"begin07.vex", ""},
        {"Mine.vex", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(vexa::CoursePartOf(c.file), c.part) << c.file;
}

// PhStatus gives the stages passed, held to the stage count, and the text names the next stage: 1
// of 3 reads "stage 2 of 3". The best percent is the largest last number among the PhStage records
// within the stage count, so 97 and 60 give 97. A record without a status still counts as started.
TEST_F(LessonCatalog, ProgressComesFromTheLessonsSectionOfTheUserFile) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> keys;
        const char* text;
        int passed, best;
    };
    const Case cases[] = {
        {"nothing stored", {}, "not started", 0, 0},
        {"other keys only", {{"Grid", "2"}}, "not started", 0, 0},
        {"a failed try", {{"PhStatus", "0"}, {"PhStage1", "0 100 16 40"}}, "stage 1 of 3", 0, 40},
        {"a stage record without a status", {{"PhStage2", "0 80 8 55"}}, "stage 1 of 3", 0, 55},
        {"first stage passed",
         {{"PhStatus", "1"}, {"PhStage1", "1 100 16 97"}, {"PhStage2", "0 80 16 60"}},
         "stage 2 of 3",
         1,
         97},
        {"every stage passed", {{"PhStatus", "3"}, {"PhStage3", "1 100 32 100"}}, "passed", 3, 100},
        {"a status past the stage count", {{"PhStatus", "7"}}, "passed", 3, 0},
        {"a record beyond the stages", {{"PhStatus", "1"}, {"PhStage4", "1 100 16 99"}}, "stage 2 of 3", 1, 0},
    };
    const std::string section = lessons_ + "/Begin02.vex";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, keys of an earlier case would leak in: the 100 in PhStage3 of "every stage
        // passed" would become the best percent of the next case, which expects 0.
        vexa::ProfileDeleteSection(user_, section);
        for (const auto& [key, value] : c.keys) ASSERT_TRUE(vexa::ProfileWriteString(user_, section, key, value));
        // Progress of another lesson, or of the same name elsewhere, does not count.
        vexa::ProfileWriteString(user_, lessons_ + "/Begin01.vex", "PhStatus", "2");
        vexa::ProfileWriteString(user_, "/elsewhere/Begin02.vex", "PhStatus", "2");
        vexa::LessonEntry e;
        e.path = section;
        // The stage count is set before the call because it limits both the status and the records
        // read. No lesson file is needed, just the path and this count.
        e.stageCount = 3;
        vexa::ReadLessonProgress(user_, &e);
        EXPECT_EQ(vexa::ProgressText(e), c.text);
        EXPECT_EQ(e.stagesPassed, c.passed);
        EXPECT_EQ(e.bestPercent, c.best);
    }
}

}  // namespace
