// Score Options: the four notation options of a lesson. The document runs
// it through its ScoreOptionsDialog interface and stores what changed.
#pragma once

#include "lesson/doc_interfaces.h"
#include "shell/dialogs/data_exchange.h"

class QCheckBox;

namespace vexa::dialogs {

class ScoreOptionsForm : public ExchangeDialog {
public:
    ScoreOptionsForm(const ScoreOptions& options, QWidget* parent = nullptr);
    const ScoreOptions& Values() const { return options_; }

    QCheckBox* Soften() const { return soften_; }
    QCheckBox* MultiBeatRests() const { return rests_; }
    QCheckBox* Rolls() const { return rolls_; }
    QCheckBox* Heads() const { return heads_; }

protected:
    void Exchange(DataExchange& dx) override;

private:
    ScoreOptions options_;
    QCheckBox* soften_;
    QCheckBox* rests_;
    QCheckBox* rolls_;
    QCheckBox* heads_;
};

}  // namespace vexa::dialogs

namespace vexa {

// What a lesson document is given (CVexDoc::SetScoreOptionsDialog): the
// dialog over the window `parent`, run modally on each Score command.
class QtScoreOptionsDialog : public ScoreOptionsDialog {
public:
    explicit QtScoreOptionsDialog(QWidget* parent) : parent_(parent) {}
    bool Run(ScoreOptions* options) override;

private:
    QWidget* parent_;
};

}  // namespace vexa
