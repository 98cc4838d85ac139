// The Statistics dialog: active practice time of this session and of all
// sessions, per mode and in total ("%d:%02d:%02d").
#pragma once

#include <QDialog>

namespace vexa {

class AppSettings;

class StatisticsDialog : public QDialog {
public:
    StatisticsDialog(const AppSettings& settings, QWidget* parent = nullptr);
    // The value shown in a control (1054 to 1059).
    QString Value(int control) const;
};

}  // namespace vexa
