#include "shell/doc_templates.h"

#include "lesson/vex_doc.h"
#include "lesson/view/phrase_view.h"
#include "lesson/view/score_view.h"
#include "shell/child_frames.h"

namespace vexa {
namespace {

// Until the mode views exist, a lesson window shows an empty score area.
class PlainModeView : public KScoreVw {
public:
    PlainModeView(ViewKind kind, CVexDoc* doc, RandomSource& random) : KScoreVw(doc, random), kind_(kind) {}
    ViewKind Kind() const override { return kind_; }
    void OnUpdate(DocView*, int32_t, const LessonState&) override {}
    void OnInitialUpdate() override {
        const std::string name = GetDocument()->PathName();
        const std::size_t slash = name.find_last_of('/');
        Frame()->SetFrameTitle((slash == std::string::npos ? name : name.substr(slash + 1)) +
                               (kind_ == ViewKind::NoteMode ? " - Note Recognition" : " - Phrase"));
    }

protected:
    void resizeEvent(QResizeEvent*) override { ResizeImage(width(), height(), 0xFFFFFF); }

private:
    ViewKind kind_;
};

}  // namespace

CVexViewFrame* CreateModeFrame(ViewKind kind, CVexDoc* doc, RandomSource& random) {
    if (kind == ViewKind::NoteMode) {
        auto* frame = new KSplitFrame(doc);
        auto* animation = new QWidget;
        auto* game = new PlainModeView(kind, doc, random);
        frame->SetPanes(animation, game);
        game->OnInitialUpdate();
        return frame;
    }
    auto* frame = new CVexViewFrame(doc);
    auto* view = new CPhraseVw(doc, random);
    frame->SetView(view);
    view->OnInitialUpdate();
    return frame;
}

}  // namespace vexa
