// SPDX-License-Identifier: MIT
#include "OutputFiles.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Io.h"

namespace {

// -- Interruption -----------------------------------------------------------
// What UndoOutputs puts right (from the handler of SIGINT and SIGTERM of a
// program): the outputs 0 .. g_outputCount - 1, each in the state g_state[i]
// (see Undo). They change only while both signals are blocked.
const int kMaxOutputs = Outputs::kMaxOutputs;

// An output's file, through a run:
//   kStaged  its temporary file g_temporary[i] is written beside the target
//            g_target[i]; g_backup[i], when not null, is a second name of the
//            file that it will replace;
//   kPlaced  the temporary file was renamed over the target, whose file from
//            before is g_backup[i] (null: there was none, or it has no second
//            name, as g_existed[i] tells);
//   kSettled nothing to put right.
enum OutputState : int { kSettled = 0, kStaged, kPlaced };
const char* volatile g_temporary[kMaxOutputs] = {};
const char* volatile g_backup[kMaxOutputs] = {};
const char* volatile g_target[kMaxOutputs] = {};
volatile std::sig_atomic_t g_existed[kMaxOutputs] = {};
volatile std::sig_atomic_t g_state[kMaxOutputs] = {};
volatile std::sig_atomic_t g_outputCount = 0;

// Puts output i back as it was before the run, as far as it can: a staged
// file and the backup go; a placed file makes way for the file from before,
// or goes when there was none. Returns false when a file from before that
// had no second name was replaced. Only async-signal-safe calls.
bool Undo(int i)
{
    bool restored = true;
    if (g_state[i] == kStaged) {
        unlink(g_temporary[i]);
        if (g_backup[i] != nullptr) unlink(g_backup[i]);
    } else if (g_state[i] == kPlaced) {
        if (g_backup[i] != nullptr) restored = rename(g_backup[i], g_target[i]) == 0;
        else if (g_existed[i]) restored = false;
        else unlink(g_target[i]);
    }
    g_state[i] = kSettled;
    return restored;
}

} // namespace

// -- Signals ------------------------------------------------------------------
sigset_t InterruptSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

BlockInterrupts::BlockInterrupts()
{
    const sigset_t set = InterruptSignals();
    sigprocmask(SIG_BLOCK, &set, &saved_);
}

BlockInterrupts::~BlockInterrupts() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }

void UndoOutputs()
{
    for (int i = 0; i < g_outputCount; ++i) Undo(i);
}

// -- Files ----------------------------------------------------------------------
void Fd::Reset(int fd)
{
    Close();
    fd_ = fd;
}

int Fd::Release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool Fd::Close()
{
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
}

// The directory part of a file name, as dirname(1) gives it: "." for a name
// without a slash, trailing slashes ignored.
std::string DirectoryOf(const std::string& file)
{
    std::size_t end = file.size();
    while (end > 1 && file[end - 1] == '/') --end;
    while (end > 0 && file[end - 1] != '/') --end;
    if (end == 0) return !file.empty() && file[0] == '/' ? "/" : ".";
    while (end > 1 && file[end - 1] == '/') --end;
    return file.substr(0, end);
}

// The last part of a file name, as basename(1) gives it.
std::string BaseOf(const std::string& file)
{
    std::size_t end = file.size();
    while (end > 1 && file[end - 1] == '/') --end;
    std::size_t begin = end;
    while (begin > 0 && file[begin - 1] != '/') --begin;
    if (begin == end) return file.empty() ? "" : "/";
    return file.substr(begin, end - begin);
}

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The file that a name finally names, as readlink -f gives it: every
// symbolic link followed, the last name allowed not to exist. False when
// there is none (a loop, a missing directory).
static bool LinkTarget(const std::string& link, std::string& target)
{
    if (char* const resolved = realpath(link.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
        return true;
    }
    std::string path = link;
    for (int links = 0; links < 40; ++links) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0) {
            if (errno != ENOENT) return false;
            char* const directory = realpath(DirectoryOf(path).c_str(), nullptr);
            if (directory == nullptr) return false;
            target = directory;
            std::free(directory);
            if (target != "/") target += '/';
            target += BaseOf(path);
            return true;
        }
        if (!S_ISLNK(status.st_mode)) return false;
        std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
        const ssize_t size = readlink(path.c_str(), text.data(), text.size());
        if (size < 0 || static_cast<std::size_t>(size) >= text.size()) return false;
        const std::string next(text.data(), static_cast<std::size_t>(size));
        path = !next.empty() && next[0] == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    return false;
}

// A new temporary file from a mkstemp template, not inherited by programs
// started from here; -1 when it cannot be created.
int CreateTemporary(std::string& name)
{
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    const int fd = mkstemp(text.data());
    if (fd < 0) return -1;
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    name.assign(text.data());
    return fd;
}

// Up to limit bytes from the start of the file (all of it by default).
std::string ReadStart(int fd, std::size_t limit)
{
    std::string text;
    char buffer[65536];
    while (text.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - text.size());
        const ssize_t n = pread(fd, buffer, want, static_cast<off_t>(text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Writes the whole text to a file opened here (created with mode 0666 less
// the umask when it is missing); false when it could not be opened or
// written.
static bool WriteFile(const std::string& file, const std::string& text)
{
    Fd fd(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return fd.Open() && WriteAll(fd.get(), text.data(), text.size()) && fd.Close();
}

// The file that an output replaces: each symbolic link followed to what it
// names, its text taken relative to the link's directory as it is (a
// relative name stays relative), to a name that is no link (which need not
// exist); a link in a loop, or one that cannot be read, is replaced itself.
std::string OutputTarget(const std::string& file)
{
    std::string path = file;
    for (int links = 0; links < 40; ++links) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::vector<char> text(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1);
        const ssize_t size = readlink(path.c_str(), text.data(), text.size());
        if (size < 0 || static_cast<std::size_t>(size) >= text.size()) return file;
        const std::string next(text.data(), static_cast<std::size_t>(size));
        const bool here = path.find('/') == std::string::npos; // a name in the current directory
        path = !next.empty() && next[0] == '/' ? next : here ? next : DirectoryOf(path) + "/" + next;
    }
    return file;
}

// Whether two names name one file: the same device and inode when a file
// exists under either name, else the same name once every link is followed.
bool SameFile(const std::string& first, const std::string& second)
{
    struct stat a, b;
    const bool has_first = stat(first.c_str(), &a) == 0;
    const bool has_second = stat(second.c_str(), &b) == 0;
    if (has_first || has_second) return has_first && has_second && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    std::string resolved_first, resolved_second;
    return LinkTarget(first, resolved_first) && LinkTarget(second, resolved_second) &&
           resolved_first == resolved_second;
}

// What keeps a file from being replaced or removed, by its inode flags (see
// chattr(1)): "immutable", "append-only", or null when nothing does, the
// file system keeps no such flags or they cannot be read.
static const char* Protection(const std::string& file)
{
#ifdef FS_IOC_GETFLAGS
    Fd fd(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    int flags = 0;
    if (!fd.Open() || ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return nullptr;
    if (flags & FS_IMMUTABLE_FL) return "immutable";
    if (flags & FS_APPEND_FL) return "append-only";
#else
    (void)file;
#endif
    return nullptr;
}

// Whether a finished output can take the place of its target (what
// OutputTarget gives for the name file); false with the reason when the
// target is a directory, is immutable or append-only, or is in a directory
// that is missing or where no file can be created, renamed and removed (no
// write permission, a read-only file system, an immutable or append-only
// directory). A target that exists and is not a regular file is written
// directly: its own permissions decide.
static bool CanReplace(const std::string& file, const std::string& target, std::string& reason)
{
    const std::string it = target == file ? "it" : "its target '" + target + "'";
    struct stat status;
    const bool exists = stat(target.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) {
        reason = std::strerror(errno);
        return false;
    }
    if (exists && S_ISDIR(status.st_mode)) {
        reason = target == file ? std::strerror(EISDIR) : it + " is a directory";
        return false;
    }
    if (exists && !S_ISREG(status.st_mode)) return true;
    const std::string directory = DirectoryOf(target);
    if (stat(directory.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (const char* const protection = Protection(directory)) {
        reason = "the directory '" + directory + "' is " + protection;
        return false;
    }
    if (access(directory.c_str(), W_OK | X_OK) != 0) {
        reason = "cannot create files in the directory '" + directory + "': " + std::strerror(errno);
        return false;
    }
    if (const char* const protection = exists ? Protection(target) : nullptr) {
        reason = it + " is " + protection;
        return false;
    }
    return true;
}

// A second name (a hard link) for a file, new in its directory:
// .cogen-XXXXXX. False when none can be made (a file system without hard
// links, say).
static bool LinkBeside(const std::string& file, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = DirectoryOf(file) + "/.cogen-XXXXXX";
        const int fd = CreateTemporary(name); // a name that no file has
        if (fd < 0) break;
        close(fd);
        unlink(name.c_str());
        if (link(file.c_str(), name.c_str()) == 0) return true;
        if (errno != EEXIST) break;
    }
    name.clear();
    return false;
}

bool Outputs::Check(const std::string& file, const char* what, std::string& problem)
{
    std::string reason;
    if (CanReplace(file, OutputTarget(file), reason)) return true;
    problem = std::string("cannot write the ") + what + " to '" + file + "': " + reason;
    return false;
}


bool Outputs::Stage(const std::string& text, const std::string& file, const char* what, std::string& problem)
{
    const std::string target = OutputTarget(file);
    struct stat status;
    const bool exists = stat(target.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        direct_.push_back({file, what, text});
        return true;
    }

    std::string temporary = DirectoryOf(target) + "/.cogen-XXXXXX";
    Fd fd;
    {
        const BlockInterrupts blocked;
        Fd created(CreateTemporary(temporary));
        if (!created.Open()) {
            problem = std::string("cannot write the ") + what + " to '" + file +
                      "': cannot create a temporary file beside it: " + std::strerror(errno);
            return false;
        }
        const int i = g_outputCount;
        staged_[i] = {temporary, target, std::string(), file, what};
        g_temporary[i] = staged_[i].temporary.c_str();
        g_target[i] = staged_[i].target.c_str();
        g_backup[i] = nullptr;
        g_existed[i] = 0;
        g_state[i] = kStaged;
        g_outputCount = i + 1;
        fd.Reset(created.Release());
    }
    if (exists) {
        fchmod(fd.get(), status.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd.get(), 0666 & ~mask);
    }
    if (!WriteAll(fd.get(), text.data(), text.size()) || !fd.Close()) {
        problem = std::string("cannot write the ") + what + " to '" + file + "'";
        return false;
    }
    return true;
}


bool Outputs::WriteDirect(std::string& problem) const
{
    for (const Direct& direct : direct_) {
        if (WriteFile(direct.file, direct.text)) continue;
        problem = std::string("cannot write the ") + direct.what + " to '" + direct.file + "'";
        return false;
    }
    return true;
}


bool Outputs::Place(std::string& problem)
{
    for (int i = 0; i < g_outputCount; ++i) {
        const BlockInterrupts blocked;
        Staged& staged = staged_[i];
        struct stat status;
        g_existed[i] = lstat(staged.target.c_str(), &status) == 0;
        if (g_existed[i] && LinkBeside(staged.target, staged.backup)) g_backup[i] = staged.backup.c_str();
        if (rename(staged.temporary.c_str(), staged.target.c_str()) != 0) {
            const int error = errno;
            const std::string it = staged.target == staged.file ? "it" : "its target '" + staged.target + "'";
            problem = std::string("cannot write the ") + staged.what + " to '" + staged.file +
                      "': cannot rename the finished file over " + it + ": " + std::strerror(error) + PutBack();
            return false;
        }
        g_state[i] = kPlaced;
    }
    return true;
}


std::string Outputs::PutBack()
{
    const BlockInterrupts blocked;
    std::string lost;
    for (int i = 0; i < g_outputCount; ++i) {
        const Staged& staged = staged_[i];
        const char* const backup = g_backup[i];
        if (Undo(i)) continue;
        lost += std::string(lost.empty() ? "" : ", ") + "the " + staged.what + " '" + staged.file + "'" +
                (backup != nullptr ? " (its file from before is '" + staged.backup + "')" : "");
    }
    g_outputCount = 0;
    return lost.empty() ? "" : "; replaced already and not put back: " + lost;
}


void Outputs::Settle()
{
    const BlockInterrupts blocked;
    for (int i = 0; i < g_outputCount; ++i) {
        if (g_state[i] == kPlaced && g_backup[i] != nullptr) unlink(g_backup[i]);
        g_state[i] = kSettled;
    }
    g_outputCount = 0;
}

