/*
 * Shows four checkboxes over a copy of a lesson's score options. The form fills them from the copy
 * and reads them back through Exchange; Run shows it modally and hands the copy back only after
 * OK. A fresh form is built for each run, so nothing carries over from a cancelled one.
 */
#include "shell/dialogs/score_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace vexa::dialogs {
namespace {

QCheckBox* Option(const QString& text, const char* name, QGroupBox* group) {
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    // Relies on the layout made in Group; without one, layout() returns null.
    group->layout()->addWidget(box);
    return box;
}

QGroupBox* Group(const QString& title) {
    auto* group = new QGroupBox(title);
    // The group box owns this layout, so the pointer need not be kept.
    new QVBoxLayout(group);
    return group;
}

}  // namespace

ScoreOptionsForm::ScoreOptionsForm(const ScoreOptions& options, QWidget* parent)
    : ExchangeDialog(parent), options_(options) {
    setWindowTitle(tr("Score Options"));
    QGroupBox* general = Group(tr("General"));
    soften_ = Option(tr("&Soften syncopation"), "softenSyncopation", general);
    QGroupBox* compound = Group(tr("Compound Metres"));
    rests_ = Option(tr("&Allow multi-beat rests"), "multiBeatRests", compound);
    QGroupBox* wrong = Group(tr("Phrase Mode Wrong Notes"));
    rolls_ = Option(tr("Show Wrong note &Rolls"), "wrongNoteRolls", wrong);
    heads_ = Option(tr("Show Wrong note &Heads"), "wrongNoteHeads", wrong);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(compound);
    layout->addWidget(wrong);
    layout->addWidget(MakeButtons());
    layout->setSizeConstraint(QLayout::SetFixedSize);
    UpdateData(false);
}

void ScoreOptionsForm::Exchange(DataExchange& dx) {
    dx.Check(soften_, options_.SoftenSyncopation);
    dx.Check(rests_, options_.MultiBeatRests);
    dx.Check(rolls_, options_.WrongNoteRolls);
    dx.Check(heads_, options_.WrongNoteHeads);
}

}  // namespace vexa::dialogs

namespace vexa {

// `options` must not be null. It supplies the starting values and stays untouched on Cancel.
bool QtScoreOptionsDialog::Run(ScoreOptions* options) {
    dialogs::ScoreOptionsForm form(*options, parent_);
    if (form.exec() != QDialog::Accepted) return false;
    *options = form.Values();
    return true;
}

}  // namespace vexa
