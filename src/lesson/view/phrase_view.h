// The Phrase Mode view: the current section of the lesson as pages of
// grand-staff lines. It listens, records a try after the count-in, follows
// the playing position measure by measure with a coloured marker, turns
// pages while playing (the lines above the cursor already show the
// following page), has the try judged and reports it to the lesson flow.
#pragma once

#include <cstdint>

#include "lesson/view/phrase_pager.h"
#include "lesson/view/score_view.h"
#include "notation/layout/score_layout.h"
#include "notation/score_lines.h"

namespace vexa {

constexpr uint32_t kPhraseTimerPosition = 1;
constexpr uint32_t kPhraseTimerFlash = 2;
constexpr Colour kPhraseBackground = 0xEFEBE7;  // 0x00BBGGRR of 0xE7EBEF
// Status panes of the Phrase Mode window.
constexpr uint32_t kPanePhraseSection = 730;
constexpr uint32_t kPanePhraseStage = 732;
constexpr uint32_t kPanePhraseSessionTime = 738;
constexpr uint32_t kPanePhraseMeasure = 740;

class CPhraseVw : public KScoreVw {
public:
    CPhraseVw(CVexDoc* doc, RandomSource& random, QWidget* parent = nullptr);
    ~CPhraseVw() override;

    ViewKind Kind() const override { return ViewKind::PhraseMode; }
    void OnUpdate(DocView* sender, int32_t hint, const LessonState& state) override;
    int32_t TryResults(int32_t* correct, int32_t* targets, int32_t* percent) override;
    void OnInitialUpdate() override;
    void OnActivateView(bool active) override;
    void OnTimer(uint32_t id) override;
    void OnMessage(uint32_t msg, uint32_t wParam, int32_t lParam) override;
    bool OnCommand(uint32_t id) override;
    bool OnUpdateCommand(CmdUI& ui) override;
    void OnIdleUpdate() override;
    void OnSysColourChange() override;

    void OnStartStop();
    void OnListen();
    void OnRewind();
    void OnNextBar();
    void OnPreviousBar();
    void OnEndOfSection();

    // What tests look at.
    const PhrasePager& Pager() const { return pager_; }
    int32_t Cursor() const { return pager_.Cursor(); }
    int32_t CurrentLine() const { return pager_.CurrentLine(); }
    int32_t PageState() const { return pager_.PageState(); }
    int32_t LineState(int32_t line) const { return pager_.LineState(line); }
    int32_t LinesPerPage() const { return pager_.LinesPerPage(); }
    const PageGeometry& Geometry() const { return pager_.Geometry(); }
    bool LinesFit() const { return pager_.LinesFit(); }
    const LineList& Buffer(int i) const { return pager_.Buffer(i); }
    int32_t CurrentBuffer() const { return pager_.CurrentBuffer(); }
    uint16_t MarkerFlags() const { return markerFlags_; }
    // The beat indicator's last beat and count-in value.
    int32_t LastBeat() const { return lastBeat_; }
    int32_t LastCountIn() const { return lastValue_; }
    // The colour the indicator box was filled with last (CLR_INVALID: none),
    // and the one it flashed in at the last beat.
    Colour IndicatorColour() const { return indicatorColour_; }
    Colour BeatColour() const { return beatColour_; }
    // The screen height the geometry is computed for, in screen pixels
    // (tests set it); the layout takes it in units.
    void SetScreenHeight(int32_t h) { screenHeight_ = h; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void TakeState(const LessonState& s);
    void StopAll();
    void Relayout();
    void MoveCursorTo(int32_t m);
    // Composes the page again and draws the lines whose content changed.
    void RecomposeAndRedraw(int32_t oldCurrent);
    bool CanDraw() const;
    void CloseChildWindow();
    void SetTitle();
    void StartTimer(uint32_t id, uint32_t period);
    void KillTimers();
    int32_t ScreenHeight() const;

    // Drawing into the image.
    void DrawWholePage();
    void DrawLineAt(int32_t line);
    void DrawPageFrame();
    void DrawMarker(bool erase);
    // Where a measure's marker band lies: its line, the band's ends and the
    // measure's notes area (for the beat grooves).
    struct BandSpan {
        int32_t line = 0, x1 = 0, x2 = 0, contentX = 0, contentWidth = 0;
    };
    bool MeasureSpan(int32_t measure, BandSpan* out) const;
    void FillBand(const BandSpan& band, int bitmap, int32_t measure);
    void DrawIndicator(bool flash, bool erase = false);
    void Show(const QRect& r);

    // The pages, on the view's engine.
    PhrasePager pager_;
    bool activated_ = false;
    bool panesSet_ = false;
    int32_t screenHeight_ = 0;
    uint16_t markerFlags_ = 0x0101;
    int32_t stageShown_ = 0;
    int32_t correct_ = 0, targets_ = 0, percent_ = 0;
    bool passedInStage_ = false;
    bool showBeatCount_ = true, showBeatFlash_ = true;
    int32_t lastBeat_ = -1, lastValue_ = 0, previousValue_ = 0;  // -1: no beat yet
    Colour indicatorColour_ = CLR_INVALID;
    Colour beatColour_ = CLR_INVALID;
    bool ranOut_ = false;  // the last playback stopped by itself
};

}  // namespace vexa
