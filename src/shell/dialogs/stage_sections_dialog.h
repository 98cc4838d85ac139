// Stage and Sections: the stage of the active lesson to practise and how
// its music is cut into sections.
#pragma once

#include <cstdint>

#include "shell/dialogs/data_exchange.h"

class QButtonGroup;

namespace vexa {
class CVexDoc;
}

namespace vexa::dialogs {

inline constexpr char kStr41006[] = "There are %1 Stages";
inline constexpr char kStr41007[] = "There is %1 Stage";

class StageSectionsDialog : public ExchangeDialog {
public:
    StageSectionsDialog(const CVexDoc& doc, QWidget* parent = nullptr);

    // After OK: a changed stage is shown on the main window and selected,
    // changed section settings are stored and written by the document.
    void Apply(CVexDoc& doc) const;

    int32_t Stage() const { return stage_; }
    int32_t SectionMode() const { return mode_; }
    int32_t SectionLength() const { return length_; }
    QLabel* CountText() const { return countText_; }
    QLineEdit* StageEdit() const { return stageEdit_; }
    QButtonGroup* Modes() const { return modes_; }
    QLineEdit* LengthEdit() const { return lengthEdit_; }

protected:
    void Exchange(DataExchange& dx) override;

private:
    int32_t stage_, stageCount_, mode_, length_;
    QLabel* countText_;
    QLineEdit* stageEdit_;
    QButtonGroup* modes_;
    QLineEdit* lengthEdit_;
};

}  // namespace vexa::dialogs
