#include "shell/dialogs/data_exchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/message_service.h"
#include "shell/dialogs/field_rules.h"

namespace vexa::dialogs {
namespace {

std::string TextOf(const QLineEdit* edit) { return edit->text().toStdString(); }

}  // namespace

void DataExchange::Fail(QWidget* field, const std::string& message) {
    failed_ = true;
    ShowMessage(message, kFieldCaption, MsgIcon::Warning, MsgButtons::Ok);
    // After the box, so that closing it does not take the focus back.
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
    } else if (auto* label = qobject_cast<QLabel*>(field)) {
        label->setSelection(0, int(label->text().size()));
    }
}

// One number field: shown as decimal text; read with `parse` (its message
// when the text is no number of that kind), then checked against the range.
template <class T, class Read>
void DataExchange::Number(QLineEdit* edit, T& value, int64_t min, int64_t max, Read parse, const char* parseMessage) {
    if (failed_) return;
    if (!save_) {
        edit->setText(QString::number(value));
        return;
    }
    T v{};
    if (!parse(TextOf(edit), &v)) return Fail(edit, parseMessage);
    if (int64_t(v) < min || int64_t(v) > max) return Fail(edit, RangeMessage(min, max));
    value = v;
}

void DataExchange::Unsigned(QLineEdit* edit, uint32_t& value, uint32_t min, uint32_t max) {
    Number(edit, value, min, max, ParseUnsigned, kMsgParseUint);
}

void DataExchange::Signed(QLineEdit* edit, int32_t& value, int32_t min, int32_t max) {
    Number(edit, value, min, max, ParseSigned, kMsgParseInt);
}

void DataExchange::Byte(QLineEdit* edit, uint8_t& value, uint8_t min, uint8_t max) {
    // Text that is no byte gets the field's own range, as a byte outside
    // it does: one field, one message.
    const std::string message = RangeMessage(min, max);
    Number(edit, value, min, max, ParseByte, message.c_str());
}

void DataExchange::SignedAsUnsigned(QLineEdit* edit, int32_t& value, uint32_t min, uint32_t max) {
    // The signed number's bits as an unsigned one: -1 is 4294967295.
    const auto asUnsigned = [](std::string_view text, uint32_t* v) {
        int32_t s = 0;
        if (!ParseSigned(text, &s)) return false;
        *v = uint32_t(s);
        return true;
    };
    uint32_t v = uint32_t(value);
    Number(edit, v, min, max, asUnsigned, kMsgParseInt);
    // Loading shows the signed value, not its unsigned bits.
    if (!save_) edit->setText(QString::number(value));
    else if (!failed_) value = int32_t(v);
}

void DataExchange::MaxChars(QWidget* field, const QString& text, int max) {
    if (failed_ || !save_) return;
    if (text.size() > max) Fail(field, MaxCharsMessage(max));
}

void DataExchange::Check(QAbstractButton* box, uint32_t& value) {
    if (failed_) return;
    if (save_) value = box->isChecked() ? 1 : 0;
    else box->setChecked(value != 0);
}

void DataExchange::Check(QAbstractButton* box, int32_t& value) {
    uint32_t v = value != 0;
    Check(box, v);
    if (save_ && !failed_) value = int32_t(v);
}

void DataExchange::Radio(QButtonGroup* group, int32_t& value) {
    if (failed_) return;
    if (save_) {
        if (group->checkedId() >= 0) value = group->checkedId();
        return;
    }
    QAbstractButton* button = group->button(value);
    if (button) {
        button->setChecked(true);
    } else {
        // None of the buttons: an exclusive group only lets go of its
        // checked button while it is not exclusive.
        group->setExclusive(false);
        for (QAbstractButton* b : group->buttons()) b->setChecked(false);
        group->setExclusive(true);
    }
    // Tab enters the group at its checked button (the first when none is);
    // the arrow keys move within it.
    const QList<QAbstractButton*> buttons = group->buttons();
    QAbstractButton* stop = button ? button : buttons.value(0);
    for (QAbstractButton* b : buttons) b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

ExchangeDialog::ExchangeDialog(QWidget* parent) : QDialog(parent) {
    setModal(true);
    // No "What's this" button: these are plain settings dialogs.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool ExchangeDialog::UpdateData(bool save) {
    DataExchange dx(save);
    Exchange(dx);
    return !dx.Failed();
}

void ExchangeDialog::accept() {
    if (UpdateData(true)) QDialog::accept();
}

QDialogButtonBox* ExchangeDialog::MakeButtons(bool withCancel) {
    buttons_ = new QDialogButtonBox(withCancel ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok,
                                    this);
    buttons_->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons_, &QDialogButtonBox::accepted, this, &ExchangeDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &ExchangeDialog::reject);
    return buttons_;
}

QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

QLineEdit* NumberEdit(int digits, const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Room for the digits and the frame, whatever the font.
    const int width = edit->fontMetrics().horizontalAdvance(QString(digits + 1, QChar('0'))) + 14;
    edit->setFixedWidth(width);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}  // namespace vexa::dialogs
