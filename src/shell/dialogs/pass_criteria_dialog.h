// Pass Criteria: the Note Mode pass level and the three Phrase Mode
// percentages.
#pragma once

#include <cstdint>

#include "shell/dialogs/data_exchange.h"

class QButtonGroup;

namespace vexa {
class AppSettings;
}

namespace vexa::dialogs {

class PassCriteriaDialog : public ExchangeDialog {
public:
    PassCriteriaDialog(const AppSettings& settings, QWidget* parent = nullptr);

    // After OK: the values into the settings, all four keys written.
    void Apply(AppSettings& settings) const;

    QButtonGroup* Levels() const { return levels_; }
    QLineEdit* PassEdit() const { return pass_; }
    QLineEdit* StartEdit() const { return start_; }
    QLineEdit* DurationEdit() const { return duration_; }

protected:
    void Exchange(DataExchange& dx) override;

private:
    int32_t level_;
    uint32_t passPercentage_, startPercentage_, durationPercentage_;
    QButtonGroup* levels_;
    QLineEdit* pass_;
    QLineEdit* start_;
    QLineEdit* duration_;
};

}  // namespace vexa::dialogs
