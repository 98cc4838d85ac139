// The Phrase Mode view on a lesson document with the real lesson flow, the
// sequencer library on virtual devices, manual song-clock and window
// timers, and a message recorder: the clock moves only when a test steps
// it, and timer 1 fires every 40 periods of it as it would every 40 ms.
#pragma once

#include <QImage>

#include <memory>
#include <vector>

#include "doc_fakes.h"
#include "framework/window_timers.h"
#include "lesson/document/lesson_flow.h"
#include "lesson/view/phrase_view.h"
#include "platform/recording_message_service.h"
#include "two_hands_lesson.h"

namespace vexa::test {

// With VEXA_TEST_SHOTS naming a folder, tests leave their pictures there.
inline void SaveShot(const QImage& image, const char* name) {
    const QByteArray dir = qgetenv("VEXA_TEST_SHOTS");
    if (!dir.isEmpty()) image.save(QString::fromLocal8Bit(dir) + "/" + name);
}

// Colours as the image holds them (0x00BBGGRR in, QRgb out).
inline QRgb Rgb(Colour c) { return qRgb(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

class PhraseViewTest : public DocTest {
protected:
    void SetUp() override {
        DocTest::SetUp();
        settings->Metronome.CountIn = 0;
        SeqSetMetronome(&settings->Metronome);
        flow = std::make_unique<LessonFlow>(*doc);
        doc->SetFlowHandler(flow.get());
    }
    void TearDown() override {
        view.reset();
        doc->SetFlowHandler(nullptr);
        flow.reset();
        DocTest::TearDown();
        const SeqMetronome quiet{};
        SeqSetMetronome(&quiet);
    }

    // Opens the lesson and shows the view at the size, activated as the
    // main window activates it after a mode switch.
    void OpenView(const smf::Bytes& lesson, int width, int height, int screenHeight = 768) {
        path = WriteLesson(lesson);
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str(), &frame));
        view = std::make_unique<CPhraseVw>(doc.get(), random);
        view->SetScreenHeight(screenHeight);
        view->OnInitialUpdate();
        view->resize(width, height);
        view->show();
        view->OnActivateView(true);
    }
    // Steps the song clock by periods; timer 1 fires every 40 of them.
    void Periods(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            vexa::mm::StepManualTimers();
            if (++periods_ % 40 == 0) timers.Advance(40);
        }
    }
    // Steps until the clock reaches the tick (or the sequencer stops).
    void StepTo(uint32_t tick) {
        for (int guard = 0; SeqGetTime() < tick && guard < 200000; ++guard) Periods(1);
    }
    // Until timer 1 has seen the clock stop (or a section end) and acted.
    void RunOut(uint32_t limit = 40000) {
        for (uint32_t i = 0; i < limit && (SeqGetState() & (kSeqPlaying | kSeqRecording)); ++i) Periods(1);
        timers.Advance(40);
    }
    QRgb Pixel(int x, int y) const { return view->Image().pixel(x, y); }
    // The edge bar of a line, in the middle of its height.
    QRgb EdgeBar(int32_t line) const {
        const PageGeometry& g = view->Geometry();
        return Pixel(g.page.left + 2, LineTopY(g, line) + g.lineHeight / 2);
    }
    // Whether the treble staff of a line has its lines drawn.
    bool StaffDrawn(int32_t line) const {
        const PageGeometry& g = view->Geometry();
        const int y = TrebleTopY(g, line);
        const int x = (g.staffLeft + g.staffRight) / 2;
        for (int dy = 0; dy <= 32; dy += 8)
            if (Pixel(x, y + dy) != Rgb(kPhraseBackground)) return true;
        return false;
    }

    ScopedManualTimers timers;
    ScopedMessageRecorder messages;
    std::unique_ptr<LessonFlow> flow;
    std::unique_ptr<CPhraseVw> view;
    uint32_t periods_ = 0;
};

}  // namespace vexa::test
