// The lesson chooser (File menu "&Lessons...", Ctrl+L): the lessons of the
// lessons folder in order with their titles and subtitles and the user's
// progress with each, from which one is opened. The course comes first; the
// lessons of another folder the user opened follow it.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "lesson/lesson_catalog.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vexa {

class LessonChooserDialog : public QDialog {
    Q_OBJECT
public:
    LessonChooserDialog(const std::string& lessonsDir, const std::string& userFile, QWidget* parent = nullptr);
    // The lessons of several folders, one after the other (the course first).
    LessonChooserDialog(const std::vector<std::string>& folders, const std::string& userFile,
                        QWidget* parent = nullptr);

    // The path of the lesson chosen when the dialog was accepted, else "".
    std::string ChosenPath() const { return chosen_; }
    QTreeWidget* List() const { return list_; }
    QLabel* Text() const { return text_; }
    const std::vector<LessonEntry>& Lessons() const { return lessons_; }

private:
    void ShowSelected();
    void OpenSelected();

    std::vector<LessonEntry> lessons_;
    std::string chosen_;
    QTreeWidget* list_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* open_ = nullptr;
};

// Shows the chooser; returns the chosen lesson's path, or "" when the user
// cancels.
std::string RunLessonChooser(QWidget* parent, const std::string& lessonsDir, const std::string& userFile);

}  // namespace vexa
