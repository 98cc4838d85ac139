// The common base of the two mode views of a lesson: a widget that owns a
// score engine with its drawing resources, shows the image the view draws
// into, keeps the time of the mode's current activity for the statistics,
// and is what the document talks to (its view interface) and what commands
// are routed to. It draws nothing itself.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <ctime>

#include "draw/draw_context.h"
#include "framework/command_target.h"
#include "framework/window_timers.h"
#include "lesson/doc_interfaces.h"
#include "lesson/view/view_zoom.h"
#include "notation/draw/score_resources.h"
#include "ritmo32/window_post.h"

namespace vexa {

class RandomSource;

class CVexDoc;
class ViewFrame;

// The calendar clock of the activity timing; tests set their own.
using CalendarClock = std::time_t (*)();
void SetCalendarClock(CalendarClock clock);  // null: std::time
std::time_t CalendarNow();

class KScoreVw : public QWidget,
                 public DocView,
                 public CommandTarget,
                 public TimerClient,
                 public WindowMessageSink,
                 public ZoomClient {
public:
    // The view registers with the document and for posted messages; the
    // random source decides the common-time symbols flag of the engine.
    KScoreVw(CVexDoc* doc, RandomSource& random, QWidget* parent = nullptr);
    ~KScoreVw() override;

    CVexDoc* GetDocument() const { return doc_; }
    ScoreEngine& Engine() { return engine_; }
    // The handle under which the view receives posted messages.
    WindowHandle Handle() const { return handle_; }
    void SetFrame(ViewFrame* frame) { frame_ = frame; }
    ViewFrame* Frame() const { return frame_; }

    // DocView: the base's answers.
    int32_t TryResults(int32_t* correct, int32_t* targets, int32_t* percent) override;
    void SetNotationGrid(int32_t gridTicks) override;
    virtual int32_t ActiveSeconds() const { return activeSeconds_; }

    // The framework's calls: the first showing, and activation by the frame.
    virtual void OnInitialUpdate() {}
    virtual void OnActivateView(bool /*active*/) {}
    // On idle, while the view is active: the frame's status panes.
    virtual void OnIdleUpdate() {}
    // The desktop's colours changed: drawing objects made of them again.
    virtual void OnSysColourChange() {}
    void OnMessage(uint32_t /*msg*/, uint32_t /*wParam*/, int32_t /*lParam*/) override {}
    void OnTimer(uint32_t /*id*/) override {}

    // Activity timing: Start notes the calendar time; Stop returns the
    // seconds since the start (0 when none was noted) and clears it. The
    // views hand the seconds to the statistics.
    void StartActivity() { activityStart_ = int32_t(CalendarNow()); }
    int32_t StopActivity();
    int32_t ActivityStart() const { return activityStart_; }

    // What the view shows: its own image, drawn by the derived view and
    // put on screen in paintEvent, at the output resolution: OutputScale()
    // screen pixels per unit (1 at 100 %, where a unit is a pixel).
    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }
    double OutputScale() const { return ViewZoom() / 100.0; }
    // The view's size in units, what its layout is made for.
    int32_t UnitWidth() const;
    int32_t UnitHeight() const;
    // A drawing context over the image, in units.
    DrawContext Context() { return DrawContext(&image_, OutputScale()); }
    // The zoom changed: the view is laid out and drawn again.
    void OnZoomChanged() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Makes the image the size of the widget at the output resolution
    // (contents kept where they fit).
    void ResizeImage(Colour fill);
    // Puts an area given in units on the screen.
    void ShowUnits(const QRect& units);

    CVexDoc* doc_;
    DrawingScoreEngine engine_;
    QImage image_;
    ViewFrame* frame_ = nullptr;
    WindowHandle handle_ = 0;
    int32_t activityStart_ = 0;
    int32_t activeSeconds_ = 0;
};

}  // namespace vexa
