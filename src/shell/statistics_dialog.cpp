/*
 * Shows practice times in a grid of two rows and three columns. The constructor formats the values
 * once from the settings it is given, so a dialog that is already open doesn't follow later
 * changes. Each value label gets an object name made from its control number, and Value uses that
 * name to find the label again.
 */
#include "shell/statistics_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "lesson/app_settings.h"

namespace vexa {

StatisticsDialog::StatisticsDialog(const AppSettings& s, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Statistics"));
    auto* group = new QGroupBox(QStringLiteral("Active Time  (hours:minutes:seconds) "));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Note Mode:")), 0, 1, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Phrase Mode:")), 0, 2, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("Total :")), 0, 3, Qt::AlignRight);
    grid->addWidget(new QLabel(QStringLiteral("This Session:")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Accumulated:")), 2, 0);
    // Session row first, then the accumulated row, each as note, phrase and sum. The order must
    // match the headings above and the index arithmetic below.
    const int32_t values[6] = {s.NoteModeSession, s.PhraseModeSession, s.NoteModeSession + s.PhraseModeSession,
                               s.NoteModeTotal,   s.PhraseModeTotal,   s.NoteModeTotal + s.PhraseModeTotal};
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromStdString(FormatActiveTime(values[i])));
        label->setObjectName(QStringLiteral("c%1").arg(1054 + i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Row 0 and column 0 hold the headings, hence the added 1. For i = 4 the label is c1058 at
        // row 1 + 4 / 3 = 2, column 1 + 4 % 3 = 2: the accumulated phrase-mode time.
        grid->addWidget(label, 1 + i / 3, 1 + i % 3);
    }
    grid->setHorizontalSpacing(18);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Setting the layout on the dialog makes it the parent of the group and the buttons, so they
    // are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // Nothing in it grows: a fixed size, so that no window manager draws a
    // resize handle as a strip below the buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setSizeGripEnabled(false);
}

// Returns the text as displayed, not a number of seconds. A control number without a label gives a
// null string.
QString StatisticsDialog::Value(int control) const {
    auto* label = findChild<QLabel*>(QStringLiteral("c%1").arg(control));
    return label ? label->text() : QString();
}

}  // namespace vexa
