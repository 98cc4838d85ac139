// File Info: the lesson's path, its four texts and its number of stages.
// Information only; OK checks the path against the length the lesson
// settings allow.
#pragma once

#include <QString>
#include <cstdint>

#include "shell/dialogs/data_exchange.h"

class QPlainTextEdit;

namespace vexa {
class CVexDoc;
}

namespace vexa::dialogs {

inline constexpr int kFileInfoPathMax = 128;

// A lesson text as the file holds it, ready to show.
QString LessonDisplayText(const char* text);

struct FileInfo {
    QString path, title, subTitle, copyright, text;
    int32_t stageCount = 0;
};
FileInfo FileInfoOf(const CVexDoc& doc);

class FileInfoDialog : public ExchangeDialog {
public:
    explicit FileInfoDialog(const FileInfo& info, QWidget* parent = nullptr);

    QLabel* PathText() const { return path_; }
    QLabel* Title() const { return title_; }
    QLabel* SubTitle() const { return subTitle_; }
    QLabel* Copyright() const { return copyright_; }
    QLabel* Stages() const { return stages_; }
    QPlainTextEdit* Text() const { return text_; }

protected:
    void Exchange(DataExchange& dx) override;

private:
    QLabel* path_;
    QLabel* title_;
    QLabel* subTitle_;
    QLabel* copyright_;
    QLabel* stages_;
    QPlainTextEdit* text_;
};

}  // namespace vexa::dialogs
