/*
 * Edits the pass level for Note Mode and three percentages for Phrase Mode. The constructor copies
 * the four values out of the settings into members, Exchange moves them between members and fields
 * within their ranges, and Apply writes them back after OK. The settings themselves are not
 * changed until Apply.
 */
#include "shell/dialogs/pass_criteria_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "lesson/app_settings.h"

namespace vexa::dialogs {

PassCriteriaDialog::PassCriteriaDialog(const AppSettings& settings, QWidget* parent)
    : ExchangeDialog(parent),
      level_(settings.NotePassLevel),
      passPercentage_(settings.PassPercentage),
      startPercentage_(settings.AccuracyStartPercentage),
      durationPercentage_(settings.AccuracyDurationPercentage) {
    setWindowTitle(tr("Pass Criteria"));

    auto* noteMode = new QGroupBox(tr("Note Mode"));
    auto* passLevel = new QGroupBox(tr("Pass &Level"));
    auto* levelRows = new QVBoxLayout(passLevel);
    // The group is no widget and so goes into no layout; the dialog as its parent is what deletes
    // it.
    levels_ = new QButtonGroup(this);
    // Level 6 at the top, Level 1 at the bottom: the harder the higher.
    QRadioButton* buttons[6];
    // Button ids run from 0 to 5 while the labels run from 1 to 6, so "Level 6" is stored as 5.
    // `level_` and the setting both hold the id.
    for (int i = 0; i < 6; ++i) {
        buttons[i] = new QRadioButton(tr("Level %1").arg(i + 1));
        buttons[i]->setObjectName(QStringLiteral("level%1").arg(i + 1));
        levels_->addButton(buttons[i], i);
    }
    // Only the placing is reversed; the ids given above stay with their buttons.
    for (int i = 5; i >= 0; --i) levelRows->addWidget(buttons[i]);
    auto* noteColumn = new QVBoxLayout(noteMode);
    noteColumn->addWidget(passLevel);
    noteColumn->addStretch();

    auto* phraseMode = new QGroupBox(tr("Phrase Mode"));
    auto* passStage = new QGroupBox(tr("Pass Stage on:"));
    pass_ = NumberEdit(3, "passPercentage");
    auto* passRow = new QHBoxLayout(passStage);
    passRow->addWidget(pass_);
    // The label stands after its field, but is still tied to it as its buddy.
    passRow->addWidget(BuddyLabel(tr("% Correct"), pass_));
    passRow->addStretch();

    auto* accuracy = new QGroupBox(tr("Accuracy Required"));
    start_ = NumberEdit(3, "accuracyStart");
    duration_ = NumberEdit(3, "accuracyDuration");
    auto* grid = new QGridLayout(accuracy);
    grid->addWidget(BuddyLabel(tr("Note Start Time"), start_), 0, 0);
    grid->addWidget(start_, 0, 1);
    grid->addWidget(new QLabel(tr("% of Resolution")), 0, 2);
    grid->addWidget(BuddyLabel(tr("Note Duration"), duration_), 1, 0);
    grid->addWidget(duration_, 1, 1);
    grid->addWidget(new QLabel(tr("% of Resolution")), 1, 2);
    // An empty last column takes the spare width, so the percent texts stay next to their fields.
    grid->setColumnStretch(3, 1);

    auto* phraseColumn = new QVBoxLayout(phraseMode);
    phraseColumn->addWidget(passStage);
    phraseColumn->addWidget(accuracy);
    phraseColumn->addStretch();

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(noteMode);
    boxes->addWidget(phraseMode, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(MakeButtons());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    UpdateData(false);
}

void PassCriteriaDialog::Exchange(DataExchange& dx) {
    dx.Radio(levels_, level_);
    // The stage percentage starts at 1, so a stage cannot be set to pass with nothing correct. The
    // two accuracy values below may be 0.
    dx.Unsigned(pass_, passPercentage_, 1, 100);
    dx.Unsigned(start_, startPercentage_, 0, 100);
    dx.Unsigned(duration_, durationPercentage_, 0, 100);
}

void PassCriteriaDialog::Apply(AppSettings& settings) const {
    // The setting always leaves here as 0 to 5. QButtonGroup uses -1 for "no button checked", and
    // a level read from the settings could also be out of range; either becomes 0, which is Level
    // 1.
    settings.NotePassLevel = level_ >= 0 && level_ <= 5 ? level_ : 0;
    settings.PassPercentage = passPercentage_;
    settings.AccuracyStartPercentage = startPercentage_;
    settings.AccuracyDurationPercentage = durationPercentage_;
    // Comes last because it takes no arguments and writes what the settings hold at that moment.
    settings.WritePassCriteria();
}

}  // namespace vexa::dialogs
