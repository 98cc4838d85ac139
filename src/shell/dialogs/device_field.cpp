/*
 * Ties a drop-down list to a port number that belongs to the dialog. On construction the port
 * chooses the row, and from then on each pick by the user writes the port, redraws the number and
 * runs the callback. The names come from the device table in its own order, which is what lets a
 * row index stand for a port.
 */
#include "shell/dialogs/device_field.h"

#include <QComboBox>
#include <QLabel>
#include <cstring>

#include "shell/dialogs/field_rules.h"

namespace vexa::dialogs {

DeviceField::DeviceField(const std::vector<std::string>& names, uint8_t& port, bool zeroMeansNone, const char* name,
                         std::function<void()> changed)
    : port_(port), zeroMeansNone_(zeroMeansNone), list_(new QComboBox), number_(new QLabel) {
    list_->setObjectName(QString::fromLatin1(name));
    number_->setObjectName(QString::fromLatin1(name) + QStringLiteral("Number"));
    for (const std::string& n : names) list_->addItem(QString::fromStdString(n));
    list_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    list_->setMinimumContentsLength(16);
    // The choice can differ from the port passed in, so it is written back before the row and the
    // number are shown.
    const PortChoice choice = ChoosePort(port_, names.size(), zeroMeansNone_);
    port_ = choice.port;
    list_->setCurrentIndex(choice.index);
    // "--" until a number is shown, and wide enough for two digits.
    number_->setText(QStringLiteral("--"));
    number_->setMinimumWidth(number_->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    number_->setToolTip(QObject::tr("The port of the device chosen: its place in the list of output devices"));
    ShowNumber();
    // Connected after the first selection: only the user's picks count.
    QObject::connect(list_, &QComboBox::activated, list_, [this, changed](int index) {
        if (index < 0) return;
        // Rows count from 0 and ports from 1: picking the third row, index 2, stores port 3.
        port_ = uint8_t(index + 1);
        ShowNumber();
        if (changed) changed();
    });
}

void DeviceField::ShowNumber() { number_->setText(QString::fromStdString(PortText(port_, zeroMeansNone_))); }

std::vector<std::string> OutputNames(const SeqDeviceTable& table) {
    std::vector<std::string> names;
    const uint32_t count = table.outputCount < kSeqMaxDevices ? table.outputCount : kSeqMaxDevices;
    for (uint32_t i = 0; i < count; ++i) {
        const char* n = table.outputs[i].name;
        // The length is bounded by the array, so a name filling it without a terminating zero is
        // still read correctly.
        names.emplace_back(n, strnlen(n, sizeof table.outputs[i].name));
    }
    return names;
}

}  // namespace vexa::dialogs
