// The Phrase Mode pages without a widget: the window geometry and what
// gets laid out for it, the page composition as the cursor moves on (the
// rolling page turn: lines above the cursor already show the following
// page, lines after the section end stay empty), and the page starts the
// bar commands go back by. The pager lays out a real lesson document on a
// plain score engine.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "doc_fakes.h"
#include "lesson/view/phrase_pager.h"
#include "notation/layout/score_layout.h"
#include "two_hands_lesson.h"

namespace vexa::test {
namespace {

class PagerTest : public DocTest {
protected:
    // Opens the lesson and sets the engine up as the view does at its first
    // showing; the section is the current stage's whole extent.
    void OpenLesson(const smf::Bytes& lesson) {
        path = WriteLesson(lesson);
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame));
        engine.ticksPerQuarter = int32_t(doc->Song()->TicksPerQuarter);
        engine.grid = doc->GridResolution();
        RefreshMetre(engine);
        for (int32_t i = 0; i < kStaffCount; ++i) engine.staves[i].SetClef(i % 2 == 0 ? kClefTreble : kClefBass);
        engine.commonTime = doc->State().NotationVariant;
        const int32_t stage = doc->State().CurrentStage;
        doc->Stages().StageTracks(stage, &trackA, &trackB);
        doc->Stages().StageExtent(stage, SectionRequest::Whole, &first, &last);
        pager->SetSection(first, last, trackA, trackB);
    }
    // The view's move to the next measure: the page turns when the cursor
    // leaves the page's last line.
    void MoveTo(int32_t measure) {
        pager->SetCursor(measure);
        if (pager->FollowCursor()) {
            pager->PageTurn();
            pager->SetCurrentLine(0);
        }
        pager->ComposePage();
    }
    std::vector<int32_t> States() const {
        std::vector<int32_t> s;
        for (int32_t i = 0; i < pager->LinesPerPage(); ++i) s.push_back(pager->LineState(i));
        return s;
    }
    // The measures a page line shows, by its state; {-1, -1} when empty.
    std::pair<int32_t, int32_t> Shown(int32_t line) const {
        const ScoreLine* l = pager->ShownLine(line);
        return l ? std::pair{l->first, l->last} : std::pair{-1, -1};
    }

    void SetUp() override {
        DocTest::SetUp();
        pager = std::make_unique<PhrasePager>(engine, doc.get());
    }

    ScoreEngine engine;
    std::unique_ptr<PhrasePager> pager;
    int32_t trackA = 1, trackB = 2, first = 0, last = 0;
};

// How many lines a window holds, and that only a window holding one gets
// its lines laid out.
TEST_F(PagerTest, TheWindowDecidesTheLinesOfAPage) {
    struct Case {
        int32_t width, height, screen;
        bool fit;
        int32_t linesPerPage, lineHeight, a, c;
    };
    // 170 pixels on a screen under 1024: one line of 151 fits, and of the 15
    // pixels left 8 go to the gap below the bass staff.
    const Case cases[] = {
        {600, 170, 768, true, 1, 159, 24, 32},
        {600, 120, 768, false, 0, -1, -1, -1},
        {560, 3 * 151 + 8, 768, true, 3, -1, -1, -1},
    };
    OpenLesson(TwoHands(4));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(pager->SetWindowSize(c.width, c.height, c.screen), c.fit);
        EXPECT_EQ(pager->LinesFit(), c.fit);
        if (c.fit) {
            EXPECT_EQ(pager->LinesPerPage(), c.linesPerPage);
        }
        if (c.lineHeight >= 0) {  // -1: not checked
            EXPECT_EQ(pager->Geometry().lineHeight, c.lineHeight);
            EXPECT_EQ(pager->Geometry().a, c.a);
            EXPECT_EQ(pager->Geometry().c, c.c);
        }
        pager->Relayout();
        EXPECT_EQ(pager->Buffer(pager->CurrentBuffer()).lines.empty(), !c.fit);
    }
}

TEST_F(PagerTest, WithoutALessonNothingIsLaidOut) {
    OpenLesson(TwoHands(4));
    pager = std::make_unique<PhrasePager>(engine, nullptr);
    pager->SetSection(first, last, trackA, trackB);
    ASSERT_TRUE(pager->SetWindowSize(600, 400, 768));
    pager->Relayout();
    pager->ComposePage();
    EXPECT_TRUE(pager->Buffer(0).lines.empty());
    EXPECT_EQ(pager->ShownLine(0), nullptr);
}

// Three lines a page, four measures a line, 16 measures: the first page
// holds 0-11 and the following one the last line 12-15.
class ThreeLinePagerTest : public PagerTest {
protected:
    void SetUp() override {
        PagerTest::SetUp();
        OpenLesson(TwoHands(16));
        ASSERT_EQ(first, 0);
        ASSERT_EQ(last, 15);
        ASSERT_TRUE(pager->SetWindowSize(560, 3 * 151 + 8, 768));
        ASSERT_EQ(pager->LinesPerPage(), 3);
        pager->Relayout();
        pager->ComposePage();
    }
};

// Every measure of the section in turn, as playing moves the cursor: the
// line it is on, the page state, which page each line shows and the
// measures it shows.
TEST_F(ThreeLinePagerTest, PagesRollAndTurnAsTheCursorMovesOn) {
    const ScoreLine* l0 = pager->Buffer(pager->CurrentBuffer()).LineAt(0);
    ASSERT_NE(l0, nullptr);
    ASSERT_EQ(l0->last, 3);
    ASSERT_EQ(pager->Buffer(pager->CurrentBuffer()).LastMeasureOfLastLine(), 11);
    ASSERT_EQ(pager->Buffer(pager->NextBuffer()).LineFirstMeasure(0), 12);
    ASSERT_EQ(pager->Buffer(pager->NextBuffer()).lines.size(), 1u);

    struct Step {
        int32_t line, pageState;
        std::vector<int32_t> states;
        std::pair<int32_t, int32_t> shown0;  // what line 0 shows
    };
    // Measure m is steps[m].
    // clang-format off
    const Step steps[] = {
        {0, 1, {1, 1, 1}, {0, 3}},   {0, 1, {1, 1, 1}, {0, 3}},   {0, 1, {1, 1, 1}, {0, 3}},
        {0, 1, {1, 1, 1}, {0, 3}},
        // On line 1, line 0 already shows the following page, whose single
        // line ends the section.
        {1, 4, {2, 1, 1}, {12, 15}}, {1, 4, {2, 1, 1}, {12, 15}}, {1, 4, {2, 1, 1}, {12, 15}},
        {1, 4, {2, 1, 1}, {12, 15}},
        // On line 2 the line between would lie after the section end.
        {2, 4, {2, 0, 1}, {12, 15}}, {2, 4, {2, 0, 1}, {12, 15}}, {2, 4, {2, 0, 1}, {12, 15}},
        {2, 4, {2, 0, 1}, {12, 15}},
        // The page turned: the line in view is now the one played.
        {0, 0, {1, 0, 0}, {12, 15}}, {0, 0, {1, 0, 0}, {12, 15}}, {0, 0, {1, 0, 0}, {12, 15}},
        {0, 0, {1, 0, 0}, {12, 15}},
    };
    // clang-format on
    const int32_t startBuffer = pager->CurrentBuffer();
    for (int32_t m = 0; m <= last; ++m) {
        SCOPED_TRACE(testing::Message() << "measure " << m);
        if (m > 0) MoveTo(m);
        const Step& s = steps[m];
        EXPECT_EQ(pager->Cursor(), m);
        EXPECT_EQ(pager->CurrentLine(), s.line);
        EXPECT_EQ(pager->PageState(), s.pageState);
        EXPECT_EQ(States(), s.states);
        EXPECT_EQ(Shown(0), s.shown0);
        EXPECT_EQ(pager->CurrentBuffer() == startBuffer, m < 12);
    }
    // Past the last line the pager lays out nothing more.
    EXPECT_TRUE(pager->Buffer(pager->NextBuffer()).lines.empty());
}

// The page starts of the section, and the pages laid out from them as the
// bar commands go back or to the end.
TEST_F(ThreeLinePagerTest, PageStartsFindThePageOfAMeasure) {
    pager->EnsurePageStarts();
    const PageRangeList& starts = pager->PageStarts();
    ASSERT_EQ(starts.ranges.size(), 2u);
    EXPECT_EQ(starts.ranges[0]->first, 0);
    EXPECT_EQ(starts.ranges[0]->last, 11);
    EXPECT_EQ(starts.ranges[1]->first, 12);
    EXPECT_EQ(starts.ranges[1]->last, 15);

    const struct {
        int32_t measure;
        bool found;
        int32_t currentFirst, nextFirst;  // -1: the buffer is empty
    } cases[] = {{15, true, 12, -1}, {11, true, 0, 12}, {0, true, 0, 12}, {16, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "measure " << c.measure);
        ASSERT_EQ(pager->FindPageOf(c.measure), c.found);
        if (!c.found) continue;
        pager->LayoutFromPageStart();
        const LineList& cur = pager->Buffer(pager->CurrentBuffer());
        const LineList& nxt = pager->Buffer(pager->NextBuffer());
        EXPECT_EQ(cur.lines.empty() ? -1 : cur.LineFirstMeasure(0), c.currentFirst);
        EXPECT_EQ(nxt.lines.empty() ? -1 : nxt.LineFirstMeasure(0), c.nextFirst);
    }
}

// The page starts belong to the layout: a new section laid out again finds
// its own, not the previous section's.
TEST_F(ThreeLinePagerTest, ALayoutAfterASectionChangeFindsNewPageStarts) {
    pager->EnsurePageStarts();
    ASSERT_EQ(pager->PageStarts().ranges.size(), 2u);
    pager->SetSection(6, 15, trackA, trackB);
    pager->Relayout();
    EXPECT_EQ(pager->Cursor(), 6);
    pager->EnsurePageStarts();
    ASSERT_EQ(pager->PageStarts().ranges.size(), 1u);
    EXPECT_EQ(pager->PageStarts().ranges[0]->first, 6);
    EXPECT_EQ(pager->PageStarts().ranges[0]->last, 15);
}

// Where the section ends on the current page: the lines after it stay
// empty, and ending on the page's last line is a state of its own.
TEST_F(ThreeLinePagerTest, LinesAfterTheSectionEndStayEmpty) {
    const struct {
        int32_t last, pageState;
        std::vector<int32_t> states;
    } cases[] = {{5, 0, {1, 1, 0}}, {3, 0, {1, 0, 0}}, {11, 2, {1, 1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "section 0-" << c.last);
        pager->SetSection(0, c.last, trackA, trackB);
        pager->Relayout();
        pager->ComposePage();
        EXPECT_EQ(pager->PageState(), c.pageState);
        EXPECT_EQ(States(), c.states);
        EXPECT_TRUE(pager->Buffer(pager->NextBuffer()).lines.empty());
    }
}

}  // namespace
}  // namespace vexa::test
