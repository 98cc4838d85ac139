// The main window's toolbar: buttons for the lesson commands and the lesson
// controls: stage pane and spin, Target and Results boxes, "Res" and the
// grid box, tempo edit, spin and pane. Fixed at the top of the window.
#pragma once

#include <QToolBar>

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/command_target.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QLabel;

namespace vexa {

class TextPane;
class UpDownControl;

constexpr uint32_t kIdStagePane = 500, kIdStageSpin = 501, kIdGridBox = 502, kIdResLabel = 503;
constexpr uint32_t kIdTempoEdit = 504, kIdTempoSpin = 505, kIdTempoPane = 506;
constexpr uint32_t kIdTargetBox = 507, kIdResultsBox = 508;

class KVexToolBar : public QToolBar {
public:
    struct Handlers {
        std::function<void(uint32_t)> command;     // a button
        std::function<CmdUI(uint32_t)> update;     // a button's state
        std::function<void(uint32_t)> prompt;      // the button under the mouse (0: none)
        std::function<void(int)> gridSelected;     // 502
        std::function<void(bool)> targetClicked;   // 507
        std::function<void(bool)> resultsClicked;  // 508
        std::function<void(int)> stageChanged;     // 501
        std::function<void(int)> tempoChanged;     // 505
    };
    KVexToolBar(QWidget* parent, Handlers handlers);

    void UpdateButtons();
    QAction* Button(uint32_t id) const;

    TextPane* StagePane() const { return stagePane_; }
    UpDownControl* StageSpin() const { return stageSpin_; }
    TextPane* TempoPane() const { return tempoPane_; }
    UpDownControl* TempoSpin() const { return tempoSpin_; }
    QLineEdit* TempoEdit() const { return tempoEdit_; }
    QComboBox* GridBox() const { return gridBox_; }
    QCheckBox* TargetBox() const { return targetBox_; }
    QCheckBox* ResultsBox() const { return resultsBox_; }

    // The document's calls through the main frame.
    void ShowGridIndex(int index);
    void ShowTempoPercent(int percent);
    void ShowStage(int stage);
    void SetStageRange(int current, int first, int last);

private:
    QAction* AddButton(uint32_t id, const char* text);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Handlers handlers_;
    std::vector<QAction*> buttons_;
    TextPane* stagePane_;
    UpDownControl* stageSpin_;
    QCheckBox* targetBox_;
    QCheckBox* resultsBox_;
    QLabel* resLabel_;
    QComboBox* gridBox_;
    QLineEdit* tempoEdit_;
    UpDownControl* tempoSpin_;
    TextPane* tempoPane_;
};

// The toolbar's font: the desktop's sans serif at 13 pixels.
QFont ToolbarFont();

}  // namespace vexa
