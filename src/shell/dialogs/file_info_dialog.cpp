/*
 * Copies the lesson's path, texts and stage count into a FileInfo, then builds a read-only dialog
 * from that copy alone, so the dialog holds no reference to the document. Null texts become empty
 * strings on the way, and empty title lines are hidden. The labels must exist before UpdateData
 * runs at the end of the constructor, because Exchange reads the path back from its label.
 */
#include "shell/dialogs/file_info_dialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "lesson/document/vex_doc.h"
#include "song/display_text.h"

namespace vexa::dialogs {
namespace {

QLabel* InfoLabel(const QString& text, const char* name) {
    // Made without a parent: the dialog's layout gives it one when it is added, and the dialog
    // then deletes it.
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    // Texts can be selected and copied, also from the keyboard.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Without this, Qt guesses the format, and a lesson text that looks like markup would be
    // rendered instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

QString LessonDisplayText(const char* text) { return text ? QString::fromStdString(DisplayText(text)) : QString(); }

FileInfo FileInfoOf(const CVexDoc& doc) {
    const LessonTextSet t = doc.LessonTexts();
    FileInfo info;
    info.path = QString::fromStdString(doc.PathName());
    info.title = LessonDisplayText(t.Title);
    info.subTitle = LessonDisplayText(t.SubTitle);
    info.copyright = LessonDisplayText(t.Copyright);
    info.text = LessonDisplayText(t.Text);
    info.stageCount = doc.State().StageCount;
    return info;
}

FileInfoDialog::FileInfoDialog(const FileInfo& info, QWidget* parent) : ExchangeDialog(parent) {
    setWindowTitle(tr("File Info"));
    path_ = InfoLabel(info.path, "fileName");
    title_ = InfoLabel(info.title, "fileTitle");
    QFont bold = title_->font();
    bold.setBold(true);
    // A title font of 8 points becomes 10.
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    title_->setFont(bold);
    subTitle_ = InfoLabel(info.subTitle, "fileSubTitle");
    copyright_ = InfoLabel(info.copyright, "fileCopyright");
    stages_ = InfoLabel(
        info.stageCount == 1 ? tr("%1 Stage").arg(info.stageCount) : tr("%1 Stages").arg(info.stageCount),
        "stageCount");
    text_ = new QPlainTextEdit(info.text);
    text_->setObjectName(QStringLiteral("fileText"));
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on to the next widget instead of staying in the text box.
    text_->setTabChangesFocus(true);
    // Room for at least 48 letters x across and seven lines, measured in the dialog's font; a
    // longer text scrolls.
    text_->setMinimumSize(fontMetrics().horizontalAdvance(QString(48, QChar('x'))), fontMetrics().lineSpacing() * 7);

    // A lesson without a subtitle or copyright shows no empty lines for them.
    for (QLabel* l : {title_, subTitle_, copyright_}) l->setVisible(!l->text().isEmpty());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(subTitle_);
    layout->addWidget(copyright_);
    layout->addSpacing(fontMetrics().lineSpacing() / 2);
    layout->addWidget(path_);
    layout->addWidget(stages_);
    layout->addWidget(text_, 1);
    layout->addWidget(MakeButtons(false));
    // The text scrolls: a fixed size, as the other dialogs have (no resize
    // handle below the buttons).
    layout->setSizeConstraint(QLayout::SetFixedSize);
    UpdateData(false);
}

// Only the path is checked, and FileInfo is not kept, so there is no member for an edited value to
// go back to.
void FileInfoDialog::Exchange(DataExchange& dx) { dx.MaxChars(path_, path_->text(), kFileInfoPathMax); }

}  // namespace vexa::dialogs
