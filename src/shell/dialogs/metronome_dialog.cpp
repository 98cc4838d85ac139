/*
 * Edits a private copy of the metronome record. The constructor builds the fields and fills them
 * from m_, Exchange pairs each field with its member and range, and Apply hands the finished
 * record to the settings, the settings file and the sequencer library. The port has no line in
 * Exchange: m_.Port is given to the DeviceField instead. Nothing outside the dialog changes until
 * Apply is called.
 */
#include "shell/dialogs/metronome_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "lesson/app_settings.h"
#include "ritmo32/ritmo32.h"

namespace vexa::dialogs {
namespace {

QCheckBox* Box(const QString& text, const char* name) {
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

// Makes the four edits of one beat kind, stores them in `beat` and returns the group holding them.
// Object names are the prefix plus the field, such as "accentPitch", which keeps the two groups'
// edits apart. `labels` must be in the order channel, pitch, duration, velocity.
QWidget* MetronomeDialog::BeatGroup(const QString& title, Beat& beat, const char* prefix, const QString (&labels)[4]) {
    const std::string p = prefix;
    beat.chan = NumberEdit(2, (p + "Chan").c_str());
    beat.pitch = NumberEdit(3, (p + "Pitch").c_str());
    beat.duration = NumberEdit(5, (p + "Dur").c_str());
    beat.velocity = NumberEdit(3, (p + "Vel").c_str());
    auto* group = new QGroupBox(title);
    auto* form = new QFormLayout(group);
    // Keeps the number fields at their own width however wide the group becomes.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(BuddyLabel(labels[0], beat.chan), beat.chan);
    form->addRow(BuddyLabel(labels[1], beat.pitch), beat.pitch);
    form->addRow(BuddyLabel(labels[2], beat.duration), beat.duration);
    form->addRow(BuddyLabel(labels[3], beat.velocity), beat.velocity);
    return group;
}

MetronomeDialog::MetronomeDialog(const SeqMetronome& metronome, const std::vector<std::string>& outputs,
                                 QWidget* parent)
    : ExchangeDialog(parent), m_(metronome) {
    setWindowTitle(tr("Metronome Settings"));

    auto* enable = new QGroupBox(tr("Enable MIDI Note"));
    recordOn_ = Box(tr("&Recording"), "recordOn");
    playbackOn_ = Box(tr("&Playback"), "playbackOn");
    auto* enableRows = new QVBoxLayout(enable);
    enableRows->addWidget(recordOn_);
    enableRows->addWidget(playbackOn_);

    countIn_ = NumberEdit(3, "countIn");
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(BuddyLabel(tr("&Count-in:"), countIn_));
    countRow->addWidget(countIn_);
    countRow->addWidget(new QLabel(tr("Measures")));
    countRow->addStretch();

    // A pick re-reads every field at once, so a bad number shows up then.
    device_ = std::make_unique<DeviceField>(outputs, m_.Port, true, "port", [this] { UpdateData(true); });
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(BuddyLabel(tr("&MIDI Device:"), device_->List()));
    deviceRow->addWidget(device_->List(), 1);
    // The number is the device's port, named as in MIDI Settings.
    deviceRow->addWidget(new QLabel(tr("Port")));
    deviceRow->addWidget(device_->Number());

    auto* right = new QVBoxLayout;
    right->addLayout(deviceRow);
    right->addLayout(countRow);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(enable);
    top->addLayout(right, 1);

    auto* beats = new QHBoxLayout;
    // Each field of the two groups has a letter of its own.
    const QString accentLabels[4] = {tr("Ch&an:"), tr("P&itch:"), tr("&Duration:"), tr("&Velocity:")};
    const QString normalLabels[4] = {tr("Cha&n:"), tr("Pi&tch:"), tr("D&uration:"), tr("V&elocity:")};
    // These calls fill accent_ and normal_, so they must come before the tab order and UpdateData
    // below, which use their edits.
    beats->addWidget(BeatGroup(tr("Accent Beat"), accent_, "accent", accentLabels));
    beats->addWidget(BeatGroup(tr("Normal Beat"), normal_, "normal", normalLabels));

    beatCount_ = Box(tr("&Show Beat Count"), "showBeatCount");
    beatFlash_ = Box(tr("Show Beat &Flash"), "showBeatFlash");
    auto* show = new QHBoxLayout;
    show->addWidget(beatCount_);
    show->addWidget(beatFlash_);
    show->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(beats);
    layout->addLayout(show);
    layout->addWidget(MakeButtons());
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The loop links neighbours: recordOn_ to playbackOn_, playbackOn_ to countIn_ and so on. A
    // new field needs its place in this array. It runs after the layouts are in the dialog,
    // because Qt links only widgets of the same window.
    QWidget* order[] = {recordOn_,        playbackOn_,      countIn_,         device_->List(), accent_.chan,
                        accent_.pitch,    accent_.duration, accent_.velocity, normal_.chan,    normal_.pitch,
                        normal_.duration, normal_.velocity, beatCount_,       beatFlash_};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    UpdateData(false);
}

// Ties fields to members for both filling and reading. Beat channels count from 1 to 16, with no 0
// for none as in MIDI Settings.
void MetronomeDialog::Exchange(DataExchange& dx) {
    dx.Check(recordOn_, m_.RecordOn);
    dx.Check(playbackOn_, m_.PlaybackOn);
    dx.Unsigned(countIn_, m_.CountIn, 0, 100);
    dx.Byte(accent_.chan, m_.AccentChan, 1, 16);
    dx.Byte(accent_.pitch, m_.AccentPitch, 0, 127);
    dx.Unsigned(accent_.duration, m_.AccentDur, 0, 65534);
    // A MIDI note-on with velocity 0 counts as a note-off, so a beat needs at least 1 to sound.
    dx.Byte(accent_.velocity, m_.AccentVel, 1, 127);
    dx.Byte(normal_.chan, m_.NormalChan, 1, 16);
    dx.Byte(normal_.pitch, m_.NormalPitch, 0, 127);
    dx.Unsigned(normal_.duration, m_.NormalDur, 0, 65534);
    dx.Byte(normal_.velocity, m_.NormalVel, 1, 127);
    dx.Check(beatCount_, m_.ShowBeatCount);
    dx.Check(beatFlash_, m_.ShowBeatFlash);
}

// Replaces the whole record, so members without a field return to the settings as they were when
// the dialog was built. Meant for after OK, when m_ holds checked values.
void MetronomeDialog::Apply(AppSettings& settings) const {
    settings.Metronome = m_;
    settings.WriteMetronome();
    // The pointer is to the settings' record rather than to m_, which ends with the dialog. The
    // record must already hold the new values here.
    SeqSetMetronome(&settings.Metronome);
}

}  // namespace vexa::dialogs
