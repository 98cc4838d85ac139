// Metronome Settings: when the clicks sound, the count-in, their device and
// the two beat kinds, and how beats are shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ritmo32/seq_shared.h"
#include "shell/dialogs/data_exchange.h"
#include "shell/dialogs/device_field.h"

class QCheckBox;

namespace vexa {
class AppSettings;
}

namespace vexa::dialogs {

class MetronomeDialog : public ExchangeDialog {
public:
    MetronomeDialog(const SeqMetronome& metronome, const std::vector<std::string>& outputs, QWidget* parent = nullptr);

    // After OK: the record into the settings, the "Metronome" section
    // written whole, and the library given the new clicks.
    void Apply(AppSettings& settings) const;
    const SeqMetronome& Values() const { return m_; }

    // One beat kind's four fields.
    struct Beat {
        QLineEdit* chan;
        QLineEdit* pitch;
        QLineEdit* duration;
        QLineEdit* velocity;
    };
    const Beat& Accent() const { return accent_; }
    const Beat& Normal() const { return normal_; }
    QCheckBox* RecordOn() const { return recordOn_; }
    QCheckBox* PlaybackOn() const { return playbackOn_; }
    QLineEdit* CountIn() const { return countIn_; }
    DeviceField& Device() const { return *device_; }
    QCheckBox* ShowBeatCount() const { return beatCount_; }
    QCheckBox* ShowBeatFlash() const { return beatFlash_; }

protected:
    void Exchange(DataExchange& dx) override;

private:
    QWidget* BeatGroup(const QString& title, Beat& beat, const char* prefix, const QString (&labels)[4]);

    SeqMetronome m_;
    QCheckBox* recordOn_;
    QCheckBox* playbackOn_;
    QLineEdit* countIn_;
    std::unique_ptr<DeviceField> device_;
    Beat accent_{}, normal_{};
    QCheckBox* beatCount_;
    QCheckBox* beatFlash_;
};

}  // namespace vexa::dialogs
