/*
 * Shows a list of lessons in a modal dialog and hands back the path of the one the user opens. The
 * constructor reads the lessons of the given folders once into a vector and builds one row per
 * entry in the same order. That shared order is what ties the window together: the selected row
 * number is used directly as an index into the vector, both to show the lesson's text and to pick
 * its path. Sorting or filtering the rows alone would open the wrong lesson.
 */
#include "shell/chooser/lesson_chooser.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "song/display_text.h"

namespace vexa {
namespace {

// The values double as column numbers, so their order must match the header labels; kColumns,
// last, is their count.
enum Column { kTitle, kSubtitle, kProgress, kBest, kPart, kColumns };

// Lesson texts are bytes of the file, shown as they were written.
QString LessonText(const std::string& bytes) { return QString::fromStdString(DisplayText(bytes)); }

// A lesson not started gets a blank cell, so that "0 %" stands for one that was tried.
QString BestText(const LessonEntry& e) {
    if (e.progress == LessonProgress::NotStarted) return QString();
    return QString::number(e.bestPercent) + " %";
}

// Keeps the order of the folders and drops no duplicates: a folder given twice is listed twice.
std::vector<LessonEntry> ListFolders(const std::vector<std::string>& folders, const std::string& userFile) {
    std::vector<LessonEntry> all;
    for (const std::string& folder : folders) {
        std::vector<LessonEntry> some = ListLessons(folder, userFile);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

}  // namespace

LessonChooserDialog::LessonChooserDialog(const std::string& lessonsDir, const std::string& userFile, QWidget* parent)
    : LessonChooserDialog(std::vector<std::string>{lessonsDir}, userFile, parent) {}

LessonChooserDialog::LessonChooserDialog(const std::vector<std::string>& folders, const std::string& userFile,
                                         QWidget* parent)
    : QDialog(parent), lessons_(ListFolders(folders, userFile)) {
    setWindowTitle("Lessons");

    list_ = new QTreeWidget(this);
    list_->setColumnCount(kColumns);
    list_->setHeaderLabels({"Lesson", "Subtitle", "Progress", "Best", "Part of the course"});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enter opens the lesson through the default button, not the list.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Row to select at first. With passed, passed, not started it becomes 2; it stays -1 when
    // every lesson is passed or there are none, and row 0 is then taken if it exists.
    int current = -1;
    for (size_t i = 0; i < lessons_.size(); ++i) {
        const LessonEntry& e = lessons_[i];
        auto* item = new QTreeWidgetItem(list_);
        item->setText(kTitle, e.title.empty() ? QString::fromStdString(e.fileName) : LessonText(e.title));
        item->setText(kSubtitle, LessonText(e.subtitle));
        item->setText(kProgress, QString::fromStdString(ProgressText(e)));
        item->setText(kBest, BestText(e));
        item->setTextAlignment(kBest, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(kPart, QString::fromStdString(e.coursePart));
        item->setToolTip(kTitle, QString::fromStdString(e.path));
        // The course goes on at the first lesson the user has not passed.
        if (current < 0 && e.progress != LessonProgress::Passed) current = int(i);
    }
    // Measured after the rows are filled, so that the widths fit their texts as well as the
    // headers.
    for (int c = 0; c < kColumns; ++c) list_->resizeColumnToContents(c);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(kSubtitle, QHeaderView::Stretch);

    text_ = new QLabel(this);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setMinimumHeight(text_->fontMetrics().lineSpacing() * 3);

    auto* buttons = new QDialogButtonBox(this);
    open_ = buttons->addButton("&Open", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    open_->setDefault(true);
    open_->setAutoDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &LessonChooserDialog::OpenSelected);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { ShowSelected(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(text_);
    layout->addWidget(buttons);

    if (!lessons_.empty()) list_->setCurrentItem(list_->topLevelItem(current < 0 ? 0 : current));
    // An empty list selects nothing and so sends no change signal; this call still disables Open
    // and shows the message.
    ShowSelected();
    int width = 0;
    for (int c = 0; c < kColumns; ++c) width += list_->columnWidth(c);
    // Columns totalling 700 give a width of 760; a total of 500 gives 560, raised to 640.
    resize(std::max(width + 60, 640), 540);
    list_->setFocus();
}

void LessonChooserDialog::ShowSelected() {
    // With no current item the index is -1, which the code below treats as no selection.
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    open_->setEnabled(row >= 0);
    if (row < 0) {
        text_->setText(lessons_.empty() ? "There are no lessons in this folder." : QString());
        return;
    }
    const LessonEntry& e = lessons_[size_t(row)];
    QString text = LessonText(e.text);
    // Line breaks become spaces and simplified() collapses the runs, so the label wraps the text
    // to its own width.
    text.replace("\r\n", " ").replace('\n', ' ');
    text_->setText(e.readable ? text.simplified() : QString::fromStdString(e.fileName + " is not a lesson file."));
}

void LessonChooserDialog::OpenSelected() {
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    if (row < 0) return;
    // Stored before accept() ends the dialog's loop, since the caller reads it right after; on
    // cancel it stays empty.
    chosen_ = lessons_[size_t(row)].path;
    accept();
}

std::string RunLessonChooser(QWidget* parent, const std::string& lessonsDir, const std::string& userFile) {
    LessonChooserDialog dialog(lessonsDir, userFile, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenPath() : std::string();
}

}  // namespace vexa
