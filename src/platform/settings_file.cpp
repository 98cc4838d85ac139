#include "platform/settings_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace vexa {

namespace {

std::atomic<bool> g_diskFull{false};

struct Place {
    std::string folder;  // with its trailing slash, or "./"
    std::string base;
};

Place Split(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) return {"./", target};
    return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

std::string JournalPath(const Place& p) { return p.folder + "." + p.base + ".journal"; }
std::string NewPath(const Place& p) { return p.folder + "." + p.base + ".new"; }

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a killed writer may have left beside the file: the named new text
// before its rename, a temporary file of this version (".NAME.new.XXXXXX")
// or of an older one (".NAME.XXXXXX"). A name of six letters without a digit
// or capital is taken for the user's own (".user.inu.backup").
bool IsLeftover(const std::string& name, const std::string& base) {
    const std::string prefix = "." + base + ".";
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    std::string rest = name.substr(prefix.size());
    if (rest == "new") return true;
    const bool ours = rest.compare(0, 4, "new.") == 0;
    if (ours) rest.erase(0, 4);
    if (rest.size() != 6) return false;
    bool random = ours;
    for (char c : rest) {
        if (!IsAlnum(c)) return false;
        random = random || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    }
    return random;
}

// The file itself, through symbolic links (a missing file keeps its path).
std::string Resolve(const std::string& path) {
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    return target;
}

SettingsLoad ReadWhole(const std::string& path, std::string& text) {
    text.clear();
    if (path.empty()) return SettingsLoad::Failed;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? SettingsLoad::Missing : SettingsLoad::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SettingsLoad::Failed;
    }
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return SettingsLoad::Failed;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return SettingsLoad::Ok;
}

// The text as a killed copy meant it, else the file's.
SettingsLoad ReadSettled(const std::string& target, std::string& text) {
    if (ReadWhole(JournalPath(Split(target)), text) == SettingsLoad::Ok) return SettingsLoad::Ok;
    return ReadWhole(target, text);
}

int OpenFolder(const std::string& folder) { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// A writer holds the lock for one read and replacement of a small file;
// one that holds it longer (a stopped process) is not waited for forever.
constexpr int kLockWaitMs = 2000;

// Waits until the folder's writers let go; -1 where the folder cannot be
// locked (unreadable, or held too long), which leaves the writer without
// the repairs and a reader without the wait.
int LockFolder(const std::string& folder, int how) {
    int fd = OpenFolder(folder);
    if (fd < 0) return -1;
    for (int waited = 0; ::flock(fd, how | LOCK_NB) != 0; ++waited) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || waited >= kLockWaitMs) {
            ::close(fd);
            return -1;
        }
        ::usleep(1000);
    }
    return fd;
}

mode_t NewFileMode() {
    // The process umask, read without changing it (umask() would race with
    // other threads creating files).
    mode_t mask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) {
            mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
            break;
        }
    return 0666 & ~mask;
}

bool WriteRaw(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    const bool full = g_diskFull.load();
    if (!WriteRaw(fd, text.data(), full ? text.size() / 2 : text.size())) return false;
    if (full) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

void SyncFolder(const std::string& folder) {
    int fd = OpenFolder(folder);
    if (fd >= 0) {
        ::fsync(fd);  // a rename or removal survives a crash
        ::close(fd);
    }
}

// Writes the text over the file itself. Not atomic, so a failed write puts
// the old text back as far as it can.
bool WriteInPlace(const std::string& target, const std::string& text, const std::string& old) {
    int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text) && ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
    if (!ok) {
        if (::lseek(fd, 0, SEEK_SET) == 0 && WriteRaw(fd, old.data(), old.size()) &&
            ::ftruncate(fd, static_cast<off_t>(old.size())) == 0)
            ::fsync(fd);
    }
    ok = (::close(fd) == 0) && ok;
    return ok;
}

enum class Made { Yes, CannotMake, Failed };

// The whole text in a new file beside the target, synced, under `name`
// (which it replaces). The text goes into an unnamed file first, which a
// kill leaves nowhere; where the file system has none, a named temporary
// file of the mkstemp form, which the next writer removes. With `owner` the
// file gets its owner and group, or is not made.
Made MakeFile(const Place& p, const std::string& name, mode_t mode, const struct stat* owner, const std::string& text) {
    std::string temp;
    int fd = ::open(p.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) {
        temp = p.folder + "." + p.base + ".new.XXXXXX";
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return Made::CannotMake;
    }
    auto drop = [&](Made why) {
        ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        return why;
    };
    if (owner && ::fchown(fd, owner->st_uid, owner->st_gid) != 0) return drop(Made::CannotMake);
    if (::fchmod(fd, mode) != 0) return drop(Made::CannotMake);
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) return drop(Made::Failed);
    if (temp.empty()) {
        // Gives the unnamed file a name; a stale one of a killed writer goes.
        ::unlink(name.c_str());
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return drop(Made::CannotMake);
        return ::close(fd) == 0 ? Made::Yes : Made::Failed;
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), name.c_str()) != 0) {
        ::unlink(temp.c_str());
        return Made::Failed;
    }
    return Made::Yes;
}

// A file with several links: the journal first, then the copy in place.
bool WriteLinked(const std::string& target, const Place& p, mode_t mode, const std::string& text,
                 const std::string& old) {
    const std::string journal = JournalPath(p);
    const Made made = MakeFile(p, NewPath(p), mode, nullptr, text);
    if (made == Made::Failed) return false;
    // No room for a journal (a folder the user may not write): in place,
    // as well as it can be done.
    if (made == Made::CannotMake) return WriteInPlace(target, text, old);
    if (::rename(NewPath(p).c_str(), journal.c_str()) != 0) {
        ::unlink(NewPath(p).c_str());
        return false;
    }
    SyncFolder(p.folder);
    const bool ok = WriteInPlace(target, text, old);
    ::unlink(journal.c_str());
    return ok;
}

}  // namespace

SettingsLoad ReadSettingsFile(const std::string& path, std::string& text) {
    if (path.empty()) return SettingsLoad::Failed;
    const std::string target = Resolve(path);
    struct stat st {};
    // Only a file with several links is ever written in place, so only its
    // readers wait for a writer to finish.
    int lock = -1;
    if (::stat(target.c_str(), &st) == 0 && st.st_nlink > 1) lock = LockFolder(Split(target).folder, LOCK_SH);
    const SettingsLoad load = ReadSettled(target, text);
    if (lock >= 0) ::close(lock);
    return load;
}

SettingsWrite::SettingsWrite(const std::string& path) : path_(path), target_(path.empty() ? path : Resolve(path)) {
    if (path.empty()) return;
    const Place p = Split(target_);
    folderFd_ = LockFolder(p.folder, LOCK_EX);
    if (folderFd_ < 0) return;
    // A killed copy into a file with several links is finished first.
    const std::string journal = JournalPath(p);
    std::string text;
    if (ReadWhole(journal, text) == SettingsLoad::Ok) {
        struct stat st {};
        const bool there = ::stat(target_.c_str(), &st) == 0;
        if (there ? WriteInPlace(target_, text, text) : ::rename(journal.c_str(), target_.c_str()) == 0)
            ::unlink(journal.c_str());
    }
    int dup = ::dup(folderFd_);
    DIR* dir = dup >= 0 ? ::fdopendir(dup) : nullptr;
    if (!dir) {
        if (dup >= 0) ::close(dup);
        return;
    }
    while (dirent* e = ::readdir(dir))
        if (IsLeftover(e->d_name, p.base)) ::unlinkat(folderFd_, e->d_name, 0);
    ::closedir(dir);
}

SettingsWrite::~SettingsWrite() {
    if (folderFd_ >= 0) ::close(folderFd_);
}

SettingsLoad SettingsWrite::Read(std::string& text) const {
    if (path_.empty()) {
        text.clear();
        return SettingsLoad::Failed;
    }
    return ReadSettled(target_, text);
}

bool SettingsWrite::Replace(const std::string& text, const std::string& old, bool existed) const {
    const Place p = Split(target_);
    struct stat st {};
    if (existed) {
        if (::stat(target_.c_str(), &st) != 0) return false;
        if (st.st_nlink > 1) return WriteLinked(target_, p, st.st_mode & 07777, text, old);
    }
    const mode_t mode = existed ? st.st_mode & 07777 : NewFileMode();
    const Made made = MakeFile(p, NewPath(p), mode, existed ? &st : nullptr, text);
    // A folder where no file can be made, an owner that cannot be given:
    // the file the user may write is written in place.
    if (made == Made::CannotMake) return existed && WriteInPlace(target_, text, old);
    if (made == Made::Failed) return false;
    if (::rename(NewPath(p).c_str(), target_.c_str()) != 0) {
        ::unlink(NewPath(p).c_str());
        return false;
    }
    SyncFolder(p.folder);
    return true;
}

void SimulateSettingsDiskFull(bool on) { g_diskFull.store(on); }

}  // namespace vexa
