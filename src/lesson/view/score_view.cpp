/*
 * Carries the shared lifetime, drawing surface and activity timing of the lesson views.
 * Construction prepares the engine, then registers the view for posted messages and with its
 * document; destruction withdraws both and kills the timers. Drawing lands in image_, and
 * ShowUnits turns a changed area in units into a widget update, which paintEvent answers by
 * copying from the image.
 */
#include "lesson/view/score_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

#include "lesson/document/vex_doc.h"
#include "lesson/random_source.h"

namespace vexa {
namespace {
CalendarClock g_clock = nullptr;
}

void SetCalendarClock(CalendarClock clock) { g_clock = clock; }
std::time_t CalendarNow() { return g_clock ? g_clock() : std::time(nullptr); }

KScoreVw::KScoreVw(CVexDoc* doc, RandomSource& random, QWidget* parent) : QWidget(parent), doc_(doc) {
    engine_.ticksPerQuarter = 120;
    engine_.grid = 30;
    engine_.commonTime = random.Next() % 4 == 0 ? 1 : 0;
    engine_.restStems = 0;
    engine_.metre.restsInBeamGroups = 0;
    engine_.SetSoftenSyncopation(1);
    engine_.SetMultiBeatRests(1);
    SetTimeSignature(engine_, kCommonTime);
    // Staves come in pairs: k = 2 sets index 4 to clef 1 and index 5 to clef 0.
    for (int k = 0; k < 6; ++k) {
        engine_.staves[2 * k].SetClef(1);
        engine_.staves[2 * k + 1].SetClef(0);
    }
    for (Staff& s : engine_.staves) {
        s.SetKey(0);
        s.visible = 0;
    }
    // Qt does not clear the widget before painting, so paintEvent must cover the whole exposed
    // area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    handle_ = RegisterWindow(this);
    if (doc_) doc_->AddView(this);
}

KScoreVw::~KScoreVw() {
    UnregisterWindow(handle_);
    Timers().KillAll(this);
    if (doc_) doc_->RemoveView(this);
}

int32_t KScoreVw::TryResults(int32_t* correct, int32_t* targets, int32_t* percent) {
    return DocView::TryResults(correct, targets, percent);
}

void KScoreVw::SetNotationGrid(int32_t gridTicks) { engine_.grid = gridTicks; }

// A start of 0 means none was noted, so a second call returns 0. A clock set back meanwhile also
// yields 0 instead of a negative time.
int32_t KScoreVw::StopActivity() {
    if (activityStart_ == 0) return 0;
    const int32_t s = int32_t(CalendarNow()) - activityStart_;
    activityStart_ = 0;
    return s < 0 ? 0 : s;
}

int32_t KScoreVw::UnitWidth() const { return int32_t(image_.width() / OutputScale()); }
int32_t KScoreVw::UnitHeight() const { return int32_t(image_.height() / OutputScale()); }

// Dividing by the device pixel ratio leads from image pixels to widget coordinates. Edges round
// outwards so partly covered pixels are repainted: at k = 1.5, units 3 to 5 become x0 = 4 and x1 =
// 9.
void KScoreVw::ShowUnits(const QRect& units) {
    const double k = OutputScale() / devicePixelRatioF();
    if (k == 1.0) return update(units);
    const int x0 = int(std::floor(units.left() * k)), y0 = int(std::floor(units.top() * k));
    const int x1 = int(std::ceil((units.right() + 1) * k)), y1 = int(std::ceil((units.bottom() + 1) * k));
    update(QRect(x0, y0, x1 - x0, y1 - y0));
}

void KScoreVw::OnZoomChanged() {
    // The view's layout follows its size in units: as after a resize.
    QResizeEvent event(size(), size());
    resizeEvent(&event);
    update();
}

void KScoreVw::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect r = event->rect();
    const double dpr = devicePixelRatioF();
    if (dpr == 1.0) {
        if (!image_.isNull()) p.drawImage(r.topLeft(), image_, r);
        // Beyond the image (while a resize is pending): the view's background.
        const QRegion rest = QRegion(r) - QRegion(image_.rect());
        for (const QRect& q : rest) p.fillRect(q, palette().base());
        return;
    }
    // The image holds the screen's own pixels: one to one.
    p.fillRect(r, palette().base());
    // The source area is in image pixels: at ratio 2, widget x 10 and width 20 read from 20, width
    // 40.
    if (!image_.isNull())
        p.drawImage(QRectF(r), image_, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

void KScoreVw::ResizeImage(Colour fill) {
    const double dpr = devicePixelRatioF();
    int width = int(std::ceil(this->width() * dpr)), height = int(std::ceil(this->height() * dpr));
    // A widget without area would otherwise give a null image, which QPainter cannot draw on.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // At an unchanged size the old contents stay and fill is not applied.
    if (image_.width() == width && image_.height() == height) return;
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(ToQRgb(fill));
    if (!image_.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(next);
}

}  // namespace vexa
