/*
 * Takes the current stage and section settings out of the document, lets the user edit the copies
 * and gives back what differs. The constructor builds the fields, Exchange holds their ranges, and
 * Apply compares the result with the document's state, so an OK without changes does nothing. The
 * document is read in the constructor but changed only in Apply.
 */
#include "shell/dialogs/stage_sections_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "lesson/document/vex_doc.h"
#include "lesson/stages.h"
#include "shell/dialogs/field_rules.h"

namespace vexa::dialogs {

StageSectionsDialog::StageSectionsDialog(const CVexDoc& doc, QWidget* parent)
    : ExchangeDialog(parent),
      stage_(doc.State().CurrentStage),
      stageCount_(doc.State().StageCount),
      mode_(doc.State().SectionMode),
      length_(doc.State().SectionLength) {
    setWindowTitle(tr("Stage and Sections"));

    auto* stageBox = new QGroupBox(tr("&Stage"));
    const std::string count = std::to_string(stageCount_);
    // The singular text is for exactly one stage; a count of 0 takes the plural.
    countText_ = new QLabel(QString::fromStdString(FillMessage(stageCount_ == 1 ? kStr41007 : kStr41006, count)));
    countText_->setObjectName(QStringLiteral("stageCount"));
    stageEdit_ = NumberEdit(3, "stage");
    auto* stageGrid = new QGridLayout(stageBox);
    stageGrid->addWidget(countText_, 0, 0, 1, 3);
    stageGrid->addWidget(BuddyLabel(tr("Select Stage:"), stageEdit_), 1, 0);
    stageGrid->addWidget(stageEdit_, 1, 1);
    stageGrid->setColumnStretch(2, 1);

    auto* sections = new QGroupBox(tr("S&ections"));
    modes_ = new QButtonGroup(this);
    const char* names[] = {"wholeExtent", "fileMarkers", "fixedLength"};
    const QString texts[] = {tr("&No Sections (Full extent)"), tr("Use File &Markers"),
                             tr("Section &length in Measures:")};
    auto* rows = new QGridLayout(sections);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(texts[i]);
        button->setObjectName(QString::fromLatin1(names[i]));
        // The button's id is its section mode: 0 for the full extent, 1 for file markers, 2 for a
        // fixed length. The order of the names and texts above must therefore follow the mode
        // numbers.
        modes_->addButton(button, i);
        rows->addWidget(button, i, 0);
    }
    lengthEdit_ = NumberEdit(5, "sectionLength");
    // Row 2 puts the edit beside the fixed-length button.
    rows->addWidget(lengthEdit_, 2, 1);
    rows->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stageBox);
    layout->addWidget(sections);
    layout->addWidget(MakeButtons());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(stageEdit_, modes_->button(0));
    setTabOrder(modes_->button(0), modes_->button(1));
    setTabOrder(modes_->button(1), modes_->button(2));
    setTabOrder(modes_->button(2), lengthEdit_);
    UpdateData(false);
}

void StageSectionsDialog::Exchange(DataExchange& dx) {
    // At least one stage may be chosen, even in a lesson that has none.
    const uint32_t last = stageCount_ > 1 ? uint32_t(stageCount_) : 1;
    // With 12 stages the range is 1 to 12; with none or one it is 1 to 1.
    dx.SignedAsUnsigned(stageEdit_, stage_, 1, last);
    dx.Radio(modes_, mode_);
    // Exchanged in every mode, not just for fixed-length sections.
    dx.Signed(lengthEdit_, length_, 1, 32000);
}

void StageSectionsDialog::Apply(CVexDoc& d) const {
    if (stage_ != d.State().CurrentStage) {
        // Without a main window the display step is skipped, but the stage is still selected.
        if (d.MainFrame()) d.MainFrame()->ShowStage(stage_);
        d.Stages().SelectStageAndNotify(stage_, HintStageChanged);
    }
    // Mode and length are set as a pair: if only the length changes from 8 to 4, the unchanged
    // mode goes along. The state is read afresh here, after any stage change.
    if (mode_ != d.State().SectionMode || length_ != d.State().SectionLength)
        d.Stages().SetSectionSettings(mode_, length_);
}

}  // namespace vexa::dialogs
