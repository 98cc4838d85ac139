/*
 * Shows the input and output devices as two multiple-choice lists and turns the rows chosen back
 * into marks on the caller's lists. Filling a list also records which device each row stands for,
 * since devices without a name get no row; reading the result goes through that record. The
 * caller's lists are written only after OK, so Cancel leaves the earlier choice as it was.
 */
#include "shell/dialogs/device_select_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "midi/midi_builtin.h"
#include "midi/midi_synth.h"

namespace vexa::dialogs {
namespace {

// Appends to `rows` one device index for each row added, keeping the two in step. The names "A",
// "" and "B" give two rows and the indexes 0 and 2.
QListWidget* FillList(const DeviceList& list, std::vector<std::size_t>* rows, const char* name) {
    auto* widget = new QListWidget;
    widget->setObjectName(QString::fromLatin1(name));
    widget->setSelectionMode(QAbstractItemView::MultiSelection);
    widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    widget->setMinimumWidth(widget->fontMetrics().horizontalAdvance(QString(28, QChar('x'))));
    widget->setUpdatesEnabled(false);
    for (std::size_t i = 0; i < list.names.size(); ++i) {
        if (list.names[i].empty()) continue;
        auto* item = new QListWidgetItem(QString::fromStdString(list.names[i]), widget);
        // The item is already in the list here, which selecting it requires. A device beyond the
        // end of `selected` starts unselected.
        item->setSelected(i < list.selected.size() && list.selected[i]);
        rows->push_back(i);
    }
    widget->setUpdatesEnabled(true);
    // Gives the keyboard a row to start from without changing which rows are selected.
    if (widget->count() > 0) widget->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    return widget;
}

// The reverse of FillList: with the indexes 0 and 2, selecting only the second row marks device 2.
// `list` must hold the same names in the same order as when the rows were made.
void Marks(const QListWidget* widget, const std::vector<std::size_t>& rows, DeviceList* list) {
    // Clears the old marks and fits their number to the names, so a nameless device always ends up
    // unmarked.
    list->selected.assign(list->names.size(), false);
    for (int r = 0; r < widget->count(); ++r)
        if (widget->item(r)->isSelected()) list->selected[rows[std::size_t(r)]] = true;
}

}  // namespace

DeviceSelectDialog::DeviceSelectDialog(const DeviceList& inputs, const DeviceList& outputs, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Vexa Sequencer - Select MIDI devices"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    inputs_ = FillList(inputs, &inputRows_, "inputs");
    outputs_ = FillList(outputs, &outputRows_, "outputs");
    auto* grid = new QGridLayout;
    auto* in = new QLabel(tr("&Input"));
    auto* out = new QLabel(tr("&Output"));
    in->setBuddy(inputs_);
    out->setBuddy(outputs_);
    in->setAlignment(Qt::AlignHCenter);
    out->setAlignment(Qt::AlignHCenter);
    grid->addWidget(in, 0, 0);
    grid->addWidget(out, 0, 1);
    grid->addWidget(inputs_, 1, 0);
    grid->addWidget(outputs_, 1, 1);
    // Listening only (or playing through another program): no input at all.
    noInput_ = new QPushButton(tr("&No Input"));
    noInput_->setObjectName(QStringLiteral("noInput"));
    // Otherwise the button would become the default on getting the focus, and Enter would clear
    // the inputs instead of pressing OK.
    noInput_->setAutoDefault(false);
    connect(noInput_, &QPushButton::clicked, inputs_, &QListWidget::clearSelection);
    grid->addWidget(noInput_, 2, 0, Qt::AlignLeft);

    // A line for each of Vexa's own devices offered: what it is for.
    QStringList help;
    // Compares the whole name exactly, so a device whose name merely contains the text brings no
    // help line.
    const auto offered = [](const DeviceList& list, const char* name) {
        return std::find(list.names.begin(), list.names.end(), name) != list.names.end();
    };
    if (offered(inputs, mm::kKeyboardDeviceName))
        help << tr("Computer Keyboard: play with the computer's keys or the on-screen piano");
    if (offered(outputs, mm::kSynthDeviceName)) help << tr("Vexa Synthesizer: hear the music through the speakers");
    help_ = new QLabel(help.join(QLatin1Char('\n')));
    help_->setObjectName(QStringLiteral("help"));
    help_->setWordWrap(true);
    // Without help the label is hidden, so that it takes no room in the grid.
    help_->setVisible(!help.isEmpty());
    grid->addWidget(help_, 3, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addWidget(buttons);
    // The lists scroll: a fixed size, so that no window manager draws a
    // resize handle as a strip below the buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The lists first, then the buttons; the input list has the focus.
    setTabOrder(inputs_, noInput_);
    // The output list comes after the button, although the grid was filled with both lists first.
    setTabOrder(noInput_, outputs_);
    setTabOrder(outputs_, buttons->button(QDialogButtonBox::Ok));
    setTabOrder(buttons->button(QDialogButtonBox::Ok), buttons->button(QDialogButtonBox::Cancel));
    inputs_->setFocus();
}

// Pass the lists the dialog was built from, or copies with the same names: the recorded rows index
// into them.
void DeviceSelectDialog::Result(DeviceList* inputs, DeviceList* outputs) const {
    Marks(inputs_, inputRows_, inputs);
    Marks(outputs_, outputRows_, outputs);
}

}  // namespace vexa::dialogs

namespace vexa {

// The dialog reads the lists while it is built and keeps no reference to them, so they can be
// overwritten afterwards.
bool QtDeviceDialog::Choose(DeviceList* inputs, DeviceList* outputs) {
    dialogs::DeviceSelectDialog dialog(*inputs, *outputs, parent_);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Result(inputs, outputs);
    return true;
}

}  // namespace vexa
