// Moving values between a dialog's working copy and its controls, and
// checking them on the way back. A dialog describes its fields once, in
// Exchange(); loading fills the controls, saving reads them back and stops
// at the first bad field, which is reported through the message service and
// then gets the focus with its text selected.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace vexa::dialogs {

class DataExchange {
public:
    explicit DataExchange(bool save) : save_(save) {}
    bool Saving() const { return save_; }
    bool Failed() const { return failed_; }

    void Unsigned(QLineEdit* edit, uint32_t& value, uint32_t min, uint32_t max);
    void Signed(QLineEdit* edit, int32_t& value, int32_t min, int32_t max);
    void Byte(QLineEdit* edit, uint8_t& value, uint8_t min, uint8_t max);
    // Entered as a signed number, checked as an unsigned one: a negative
    // entry is out of range rather than unreadable.
    void SignedAsUnsigned(QLineEdit* edit, int32_t& value, uint32_t min, uint32_t max);
    // A text that must not be longer than `max` characters; shown only.
    void MaxChars(QWidget* field, const QString& text, int max);
    void Check(QAbstractButton* box, uint32_t& value);
    void Check(QAbstractButton* box, int32_t& value);
    // The index of the checked button (ids 0 upwards); -1 checks none.
    // Saving with none checked leaves the value alone.
    void Radio(QButtonGroup* group, int32_t& value);

private:
    template <class T, class Read>
    void Number(QLineEdit* edit, T& value, int64_t min, int64_t max, Read parse, const char* parseMessage);
    void Fail(QWidget* field, const std::string& message);

    bool save_;
    bool failed_ = false;
};

// A modal dialog over DataExchange: OK reads and checks every field and
// closes only when all are good; Cancel and Esc close without reading.
class ExchangeDialog : public QDialog {
public:
    explicit ExchangeDialog(QWidget* parent);

    // Loads the controls (false) or reads them back (true); false when a
    // field was refused.
    bool UpdateData(bool save);
    void accept() override;

    QDialogButtonBox* Buttons() const { return buttons_; }

protected:
    virtual void Exchange(DataExchange& dx) = 0;
    // OK and Cancel, as the last row of the dialog.
    QDialogButtonBox* MakeButtons(bool withCancel = true);

private:
    QDialogButtonBox* buttons_ = nullptr;
};

// Shared construction helpers: a label whose mnemonic moves to `buddy`, and
// a number field sized for `digits` digits.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent = nullptr);
QLineEdit* NumberEdit(int digits, const char* name, QWidget* parent = nullptr);

}  // namespace vexa::dialogs
