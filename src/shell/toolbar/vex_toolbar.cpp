/*
 * Builds the toolbar from left to right and links it with its owner through the Handlers
 * callbacks, any of which may be empty. User actions go out through these callbacks, while
 * UpdateButtons asks the update callback for the state of each button. The Show methods and
 * SetStageRange bring values in without calling back, so the owner can show a value from inside a
 * handler without starting a loop. Buttons are known by the command id stored as a property on
 * both the action and its widget.
 */
#include "shell/toolbar/vex_toolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <cstdio>

#include "lesson/command_ids.h"
#include "shell/toolbar/shell_icons.h"
#include "shell/toolbar/text_pane.h"
#include "shell/toolbar/up_down.h"

namespace vexa {

QFont ToolbarFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(13);
    f.setWeight(QFont::Normal);
    return f;
}

namespace {

// A control placed over a separator slot of the given width, at a top offset.
QWidget* Slot(QWidget* control, int width, int top, int height) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    // The top margin moves the control down inside its holder, while the fixed width keeps the
    // toolbar layout from stretching it.
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(control, 0, Qt::AlignTop);
    control->setFixedSize(width, height);
    holder->setFixedWidth(width);
    return holder;
}

QWidget* Gap(int width) {
    auto* w = new QWidget;
    w->setFixedWidth(width);
    return w;
}

}  // namespace

KVexToolBar::KVexToolBar(QWidget* parent, Handlers handlers)
    : QToolBar(QStringLiteral("Toolbar"), parent), handlers_(std::move(handlers)) {
    setObjectName(QStringLiteral("KVexToolBar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    // Keeps a right-click from reaching the main window, whose standard context menu could hide
    // the toolbar.
    setContextMenuPolicy(Qt::PreventContextMenu);
    const QFont font = ToolbarFont();

    AddButton(cmd::FileOpen, "Open");
    addSeparator();
    AddButton(cmd::NoteMode, "Note Mode");
    AddButton(cmd::PhraseMode, "Phrase Mode");
    AddButton(cmd::Example, "Example");
    addSeparator();

    // Created without a parent: the layout in Slot gives the control to its holder, and addWidget
    // gives the holder to the toolbar, which then owns both.
    stagePane_ = new TextPane(nullptr, kIdStagePane, 4, QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    addWidget(Slot(stagePane_, 30, 3, 20));
    stageSpin_ = new UpDownControl;
    stageSpin_->setObjectName(QStringLiteral("StageSpin"));
    // Only stage 1 can be reached until SetStageRange is called; the pane stays empty until a
    // stage is shown.
    stageSpin_->SetRange(1, 1);
    // The handler runs before the pane is written, so the pane ends up with the spin's position
    // even if the handler showed another stage.
    stageSpin_->onChanged = [this](int pos) {
        if (handlers_.stageChanged) handlers_.stageChanged(pos);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", pos);
        stagePane_->SetText(buf);
    };
    addWidget(Slot(stageSpin_, 15, 2, 21));
    addSeparator();

    AddButton(cmd::Rewind, "Restart/Rewind");
    AddButton(cmd::PreviousBar, "Previous Bar");
    AddButton(cmd::NextBar, "Next Bar");
    AddButton(cmd::EndOfSection, "Go to end of Section");
    addSeparator();
    AddButton(cmd::StartStop, "Start/Stop");
    AddButton(cmd::Listen, "Listen");
    addSeparator();

    targetBox_ = new QCheckBox(QStringLiteral("Target"));
    targetBox_->setFont(font);
    targetBox_->setFocusPolicy(Qt::NoFocus);
    targetBox_->setChecked(true);
    // The clicked signal comes from user clicks and not from setChecked, so code can set the box
    // without calling the handler.
    connect(targetBox_, &QCheckBox::clicked, this, [this](bool on) {
        if (handlers_.targetClicked) handlers_.targetClicked(on);
    });
    addWidget(Slot(targetBox_, 66, 1, 24));
    resultsBox_ = new QCheckBox(QStringLiteral("Results"));
    resultsBox_->setFont(font);
    resultsBox_->setFocusPolicy(Qt::NoFocus);
    resultsBox_->setChecked(true);
    connect(resultsBox_, &QCheckBox::clicked, this, [this](bool on) {
        if (handlers_.resultsClicked) handlers_.resultsClicked(on);
    });
    addWidget(Slot(resultsBox_, 72, 1, 24));
    addSeparator();
    AddButton(cmd::ShowResults, "Show Results");
    addWidget(Gap(12));

    resLabel_ = new QLabel(QStringLiteral("Res"));
    resLabel_->setFont(font);
    addWidget(Slot(resLabel_, 27, 4, 18));
    gridBox_ = new QComboBox;
    gridBox_->setObjectName(QStringLiteral("GridBox"));
    gridBox_->setFont(font);
    gridBox_->setFocusPolicy(Qt::NoFocus);
    for (const char* g : {"Quarter", "Eighth", "Sixteenth", "32nd"}) gridBox_->addItem(QString::fromLatin1(g));
    // Index 2 is Sixteenth, the grid shown until ShowGridIndex or the user picks another.
    gridBox_->setCurrentIndex(2);
    // The activated signal is sent for a user's choice only, even when the same entry is chosen
    // again; ShowGridIndex therefore does not come back here.
    connect(gridBox_, &QComboBox::activated, this, [this](int index) {
        if (handlers_.gridSelected) handlers_.gridSelected(index);
    });
    addWidget(Slot(gridBox_, 96, 1, 23));
    addWidget(Gap(12));

    tempoEdit_ = new QLineEdit(QStringLiteral("    "));
    tempoEdit_->setObjectName(QStringLiteral("TempoEdit"));
    tempoEdit_->setFont(font);
    tempoEdit_->setReadOnly(true);
    tempoEdit_->setFocusPolicy(Qt::NoFocus);
    tempoEdit_->setAlignment(Qt::AlignRight);
    addWidget(Slot(tempoEdit_, 46, 1, 22));
    tempoSpin_ = new UpDownControl;
    tempoSpin_->setObjectName(QStringLiteral("TempoSpin"));
    tempoSpin_->SetRange(10, 250);
    tempoSpin_->SetPosition(100);
    // The percentage in the edit is not changed here; it follows when ShowTempoPercent is called.
    tempoSpin_->onChanged = [this](int pos) {
        if (handlers_.tempoChanged) handlers_.tempoChanged(pos);
    };
    addWidget(Slot(tempoSpin_, 15, 2, 21));
    addSeparator();
    tempoPane_ = new TextPane(nullptr, kIdTempoPane, 6, QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    addWidget(Slot(tempoPane_, 42, 2, 21));
}

QAction* KVexToolBar::AddButton(uint32_t id, const char* text) {
    QAction* a = addAction(ToolbarIcon(id, style()), QString::fromLatin1(text));
    a->setProperty("vexaCommandId", id);
    a->setToolTip(QString::fromLatin1(text));
    connect(a, &QAction::triggered, this, [this, id] {
        if (handlers_.command) handlers_.command(id);
    });
    // The id is repeated on the button widget because eventFilter receives the widget, not the
    // action. Without focus, a click on the button leaves the keyboard where it was.
    if (QWidget* w = widgetForAction(a)) {
        w->setFocusPolicy(Qt::NoFocus);
        w->setProperty("vexaCommandId", id);
        w->installEventFilter(this);
    }
    buttons_.push_back(a);
    return a;
}

bool KVexToolBar::eventFilter(QObject* watched, QEvent* event) {
    // The prompt of the button under the mouse goes to the message pane.
    if (handlers_.prompt) {
        if (event->type() == QEvent::Enter) handlers_.prompt(watched->property("vexaCommandId").toUInt());
        else if (event->type() == QEvent::Leave) handlers_.prompt(0);
    }
    // Enter and Leave are only observed; passing them on lets the button still draw its hover
    // state.
    return QToolBar::eventFilter(watched, event);
}

// Null when no button was added for the id.
QAction* KVexToolBar::Button(uint32_t id) const {
    for (QAction* a : buttons_)
        if (a->property("vexaCommandId").toUInt() == id) return a;
    return nullptr;
}

void KVexToolBar::UpdateButtons() {
    if (!handlers_.update) return;
    for (QAction* a : buttons_) {
        // An empty checked value means a plain button; a value of true or false makes it
        // checkable. Comparing first avoids needless change signals, and setChecked does not emit
        // triggered, so no command is sent from here.
        const CmdUI ui = handlers_.update(a->property("vexaCommandId").toUInt());
        if (a->isEnabled() != ui.enabled) a->setEnabled(ui.enabled);
        if (ui.checked) {
            if (!a->isCheckable()) a->setCheckable(true);
            if (a->isChecked() != *ui.checked) a->setChecked(*ui.checked);
        } else if (a->isCheckable()) {
            // Unchecked while still checkable, so that no checked state is left behind.
            a->setChecked(false);
            a->setCheckable(false);
        }
    }
}

void KVexToolBar::ShowGridIndex(int index) {
    // The box has four entries, 0 to 3; any other index leaves the selection as it is.
    if (index < 0 || index > 3) return;
    gridBox_->setCurrentIndex(index);
}

void KVexToolBar::ShowTempoPercent(int percent) {
    tempoSpin_->SetPosition(percent);
    tempoEdit_->setText(QString::asprintf("%d%%", percent));
}

void KVexToolBar::ShowStage(int stage) {
    stageSpin_->SetPosition(stage);
    stagePane_->SetText(std::to_string(stage));
}

void KVexToolBar::SetStageRange(int current, int first, int last) {
    // The range must come first because SetPosition clamps to it: going from 1-1 to 1-8 with stage
    // 5, the reverse order would leave the spin at 1 while the pane showed 5.
    stageSpin_->SetRange(first, last);
    ShowStage(current);
}

}  // namespace vexa
