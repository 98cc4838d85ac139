// Where Vexa keeps and finds its files: one decision for the program, the
// sequencer library and the tool. Inline, so that the library and the
// programs that read the remembered device choice find the same file without
// the library exporting more than its calls.
//
// Two layouts:
// - Portable (the build tree, or a copied folder that already holds its
//   settings): everything beside the program, as the program has always
//   kept it: "vexa.INI" (shared by the program, the tool and the
//   synthesizer), "RITMO32.INI",
//   "user/user.inu", "Lessons/", "help/", the render helper. The build puts
//   the marker file kPortableMarker beside its programs; a folder without
//   it that already holds "vexa.INI" or "user/user.inu" stays portable, so
//   an existing setup keeps its settings and progress.
// - Installed: settings in $XDG_CONFIG_HOME/vexa/ (default ~/.config/vexa/),
//   progress in $XDG_DATA_HOME/vexa/ (default ~/.local/share/vexa/), both
//   made when missing; lessons and the manual in the installed data folder,
//   found from the program's own place in the install tree, so the tree
//   works wherever it is unpacked.
//
// VEXA_RITMO32_INI names another device-choice file (tests, the tool).
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

// The install tree's folders relative to its prefix, from the build.
#ifndef VEXA_INSTALL_BINDIR
#define VEXA_INSTALL_BINDIR "bin"
#endif
#ifndef VEXA_INSTALL_PKGLIBDIR
#define VEXA_INSTALL_PKGLIBDIR "lib/vexa"
#endif
#ifndef VEXA_INSTALL_PKGDATADIR
#define VEXA_INSTALL_PKGDATADIR "share/vexa"
#endif

namespace vexa {

enum class VexaFile {
    ProgramSettings,  // vexa.INI: window, MIDI routing, metronome, recent files, synthesizer
    SeqSettings,      // RITMO32.INI: the chosen devices
    UserSettings,     // user.inu: pass criteria, practice time, lesson settings, progress
    BundledLessons,   // the folder of the lessons that come with the program
    Manual,           // the HTML manual
    RenderHelper,     // vexa-lesson-render
};

constexpr char kPortableMarker[] = "vexa.portable";

namespace paths_detail {

inline bool Exists(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0;
}

inline std::string FolderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : file.substr(0, slash);
}

inline bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

inline std::string SelfProgram() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string("vexa");
}

// An XDG base folder: the variable when it holds an absolute path (the
// standard says a relative one is to be ignored), else the home folder
// (HOME, or the user's entry when it is unset) + fallback.
inline std::string BaseFolder(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v && v[0] == '/') return v;
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        if (const passwd* user = getpwuid(getuid())) home = user->pw_dir;
    return std::string(home && *home ? home : "/") + fallback;
}

// mkdir -p, private to the user as the XDG standard asks; failures are left
// to the write that follows, which reports them.
inline void MakeFolders(const std::string& dir) {
    for (size_t i = 1; i <= dir.size(); ++i)
        if (i == dir.size() || dir[i] == '/') {
            const std::string part = dir.substr(0, i);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return;
        }
}

// The install prefix of a program in its bin folder or of a helper in the
// private library folder; empty for a program anywhere else.
inline std::string InstallPrefix(const std::string& folder) {
    for (std::string_view dir : {std::string_view(VEXA_INSTALL_BINDIR), std::string_view(VEXA_INSTALL_PKGLIBDIR)})
        if (EndsWith(folder, "/" + std::string(dir))) return folder.substr(0, folder.size() - dir.size() - 1);
    return {};
}

}  // namespace paths_detail

inline bool IsPortableProgram(const std::string& programFile) {
    using namespace paths_detail;
    const std::string folder = FolderOf(programFile);
    return Exists(folder + "/" + kPortableMarker) || Exists(folder + "/vexa.INI") || Exists(folder + "/user/user.inu");
}

// The path of `which` for the program file given (empty: the running
// program). The settings folders are made when missing.
inline std::string VexaPath(VexaFile which, std::string programFile = {}) {
    using namespace paths_detail;
    if (which == VexaFile::SeqSettings)
        if (const char* own = std::getenv("VEXA_RITMO32_INI"); own && *own) return own;
    if (programFile.empty()) programFile = SelfProgram();
    const std::string folder = FolderOf(programFile);
    if (IsPortableProgram(programFile)) {
        switch (which) {
        case VexaFile::ProgramSettings: return folder + "/vexa.INI";
        case VexaFile::SeqSettings: return folder + "/RITMO32.INI";
        case VexaFile::UserSettings: return folder + "/user/user.inu";
        case VexaFile::BundledLessons: return folder + "/Lessons";
        case VexaFile::Manual: return folder + "/help/index.html";
        case VexaFile::RenderHelper: return folder + "/vexa-lesson-render";
        }
    }
    const std::string prefix = InstallPrefix(folder);
    // A program outside an install tree finds its data beside itself.
    const std::string data = prefix.empty() ? folder : prefix + "/" VEXA_INSTALL_PKGDATADIR;
    const std::string config = BaseFolder("XDG_CONFIG_HOME", "/.config") + "/vexa";
    const std::string userData = BaseFolder("XDG_DATA_HOME", "/.local/share") + "/vexa";
    switch (which) {
    case VexaFile::ProgramSettings: MakeFolders(config); return config + "/vexa.INI";
    case VexaFile::SeqSettings: MakeFolders(config); return config + "/RITMO32.INI";
    case VexaFile::UserSettings: MakeFolders(userData); return userData + "/user.inu";
    case VexaFile::BundledLessons: return data + "/Lessons";
    case VexaFile::Manual: return data + "/help/index.html";
    case VexaFile::RenderHelper:
        return (prefix.empty() ? folder : prefix + "/" VEXA_INSTALL_PKGLIBDIR) + "/vexa-lesson-render";
    }
    return {};
}

namespace seq {

// Where the sequencer library keeps its device choice.
inline std::string SeqSettingsPath() { return VexaPath(VexaFile::SeqSettings); }

}  // namespace seq
}  // namespace vexa
