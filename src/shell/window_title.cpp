#include "shell/window_title.h"

namespace vexa {

std::string MainWindowTitle(const std::string& lessonPath, const std::string& lessonTitle) {
    if (lessonPath.empty()) return "Vexa";
    const std::size_t slash = lessonPath.find_last_of('/');
    const std::string name = slash == std::string::npos ? lessonPath : lessonPath.substr(slash + 1);
    if (lessonTitle.find_first_not_of(" \t") == std::string::npos) return name + " \u2013 Vexa";
    const std::size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return stem + " \u2014 " + lessonTitle + " \u2013 Vexa";
}

}  // namespace vexa
