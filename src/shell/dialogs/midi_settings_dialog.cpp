/*
 * Edits a copy of the MIDI device record: a device and a channel each for target, results and
 * through-routing, plus the routing switch. The three device fields are given the ports of the
 * copy, while Exchange handles the channels and the switch. Apply then copies the edited members
 * back, writes them and has the active lesson route again. Until Apply the settings and the lesson
 * stay as they were.
 */
#include "shell/dialogs/midi_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "lesson/app_settings.h"
#include "lesson/document/vex_doc.h"

namespace vexa::dialogs {

MidiSettingsDialog::MidiSettingsDialog(const MidiDeviceRecord& midi, const std::vector<std::string>& outputs,
                                       QWidget* parent)
    : ExchangeDialog(parent), midi_(midi) {
    setWindowTitle(tr("MIDI Settings"));
    // A pick re-reads every field at once, so a bad channel shows up then.
    const auto reread = [this] { UpdateData(true); };
    // With no device at all, no port names one.
    if (outputs.empty()) midi_.PortTarget = midi_.PortResult = midi_.PortThru = 0;

    auto* playback = new QGroupBox(tr("Phrase Mode Playback"));
    auto* grid = new QGridLayout(playback);
    grid->addWidget(new QLabel(tr("MIDI Device")), 0, 1);
    // The number beside each list is the device's port: its column says so.
    grid->addWidget(new QLabel(tr("Port")), 0, 2);
    // Kept in a variable because its width counts in the channel column of both groups below.
    auto* chanHeader = new QLabel(tr("Chan"));
    grid->addWidget(chanHeader, 0, 3);
    // The note runs on from the column's title.
    grid->addWidget(new QLabel(tr(" (0=None)")), 0, 4, 1, 2);

    // The device fields get members of midi_, not of the caller's record, so a pick leaves the
    // settings alone. The ports must be cleared for an empty list before this point.
    target_ = std::make_unique<DeviceField>(outputs, midi_.PortTarget, false, "portTarget", reread);
    chanTarget_ = NumberEdit(2, "chanTarget");
    grid->addWidget(BuddyLabel(tr("&Target  :"), target_->List()), 1, 0);
    grid->addWidget(target_->List(), 1, 1);
    grid->addWidget(target_->Number(), 1, 2);
    grid->addWidget(chanTarget_, 1, 3);

    result_ = std::make_unique<DeviceField>(outputs, midi_.PortResult, false, "portResult", reread);
    chanResult_ = NumberEdit(2, "chanResult");
    grid->addWidget(BuddyLabel(tr("&Results :"), result_->List()), 2, 0);
    grid->addWidget(result_->List(), 2, 1);
    grid->addWidget(result_->Number(), 2, 2);
    grid->addWidget(chanResult_, 2, 3);
    grid->setColumnStretch(4, 1);

    auto* routing = new QGroupBox(tr("MIDI Through Routing"));
    auto* thruGrid = new QGridLayout(routing);
    thruOn_ = new QCheckBox(tr("&Enable"));
    thruOn_->setObjectName(QStringLiteral("thruOn"));
    thru_ = std::make_unique<DeviceField>(outputs, midi_.PortThru, false, "portThru", reread);
    chanThru_ = NumberEdit(2, "chanThru");
    thruGrid->addWidget(thruOn_, 0, 0);
    thruGrid->addWidget(thru_->List(), 0, 1);
    thruGrid->addWidget(thru_->Number(), 0, 2);
    thruGrid->addWidget(chanThru_, 0, 3);
    thruGrid->setColumnStretch(4, 1);
    // The two groups line their columns up: each column is as wide as the
    // widest of its cells in either group.
    const int label = std::max(thruOn_->sizeHint().width(), fontMetrics().horizontalAdvance(tr("Results :")) + 4);
    // If the channel field needs 30 pixels and the header 36, both grids reserve 36, although the
    // routing group has no header of its own.
    const int chan = std::max(chanTarget_->minimumWidth(), chanHeader->sizeHint().width());
    for (QGridLayout* g : {grid, thruGrid}) {
        g->setColumnMinimumWidth(0, label);
        g->setColumnMinimumWidth(2, std::max(target_->Number()->minimumWidth(),
                                             fontMetrics().horizontalAdvance(tr("Port")) + 4));
        g->setColumnMinimumWidth(3, chan);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(playback);
    layout->addWidget(routing);
    layout->addWidget(MakeButtons());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each call goes on from the widget the last one ended with: target, results, then routing,
    // each list followed by its channel. A new field has to be put between two of these calls. The
    // port numbers are not part of the chain.
    setTabOrder(target_->List(), chanTarget_);
    setTabOrder(chanTarget_, result_->List());
    setTabOrder(result_->List(), chanResult_);
    setTabOrder(chanResult_, thruOn_);
    setTabOrder(thruOn_, thru_->List());
    setTabOrder(thru_->List(), chanThru_);
    UpdateData(false);
}

// Channels start at 0 because 0 means none here. The through channel is exchanged whether or not
// routing is enabled. The ports are missing on purpose, as the device fields look after them.
void MidiSettingsDialog::Exchange(DataExchange& dx) {
    dx.Byte(chanTarget_, midi_.ChanTarget, 0, 16);
    dx.Byte(chanResult_, midi_.ChanResult, 0, 16);
    dx.Check(thruOn_, midi_.ThruOn);
    dx.Byte(chanThru_, midi_.ChanThru, 0, 16);
}

// Copies member by member, so the rest of settings.Midi, its device list included, stays as it is.
// If the dialog had no devices to offer, the three ports are stored as 0 and replace the earlier
// ones.
void MidiSettingsDialog::Apply(AppSettings& settings, CVexDoc* activeDoc) const {
    MidiDeviceRecord& m = settings.Midi;
    m.PortTarget = midi_.PortTarget;
    m.ChanTarget = midi_.ChanTarget;
    m.PortResult = midi_.PortResult;
    m.ChanResult = midi_.ChanResult;
    m.ThruOn = midi_.ThruOn;
    m.PortThru = midi_.PortThru;
    m.ChanThru = midi_.ChanThru;
    settings.WriteMidi();
    // Last, so that the lesson routes again when the record already holds the new values.
    if (activeDoc) activeDoc->ApplyRouting();
}

}  // namespace vexa::dialogs
