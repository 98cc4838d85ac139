#include "shell/window_title.h"

#include <cctype>

namespace vexa {
namespace {

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// "Begin 01" against "Begin01": the same words, whatever the spaces and case.
bool SameName(const std::string& a, const std::string& b) {
    auto squeeze = [](const std::string& s) {
        std::string out;
        for (unsigned char c : s)
            if (!std::isspace(c)) out += char(std::tolower(c));
        return out;
    };
    return squeeze(a) == squeeze(b);
}

}  // namespace

std::string MainWindowTitle(const std::string& lessonPath, const std::string& lessonTitle,
                            const std::string& lessonSubtitle) {
    if (lessonPath.empty()) return "Vexa";
    const std::size_t slash = lessonPath.find_last_of('/');
    const std::string name = slash == std::string::npos ? lessonPath : lessonPath.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    // A title that only repeats the file's name says nothing; the subtitle
    // names the piece or what the lesson brings.
    const std::string& title = SameName(lessonTitle, stem) && !Blank(lessonSubtitle) ? lessonSubtitle : lessonTitle;
    if (Blank(title)) return name + " \u2013 Vexa";
    return stem + " \u2014 " + title + " \u2013 Vexa";
}

}  // namespace vexa
