// SPDX-License-Identifier: MIT
#include "Sweep.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/fs.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Chart.h"
#include "Cogen.h"
#include "Io.h"
#include "Model.h"
#include "Number.h"

extern char** environ;

namespace {
const char* const kDefaultName = "cogen-sweep";
const char* const kSynopsis = " [options] TUR_T TUR_P CDR_P\n";

enum ExitStatus { kOk = 0, kUsage = 1, kMissing = 2, kLimits = 3, kOutput = 4, kNoPoint = 5 };

const char* const kDefaultPoints = "20";
const long kMaxPoints = 100000;
const std::size_t kMaxPointsDigits = 6;
const std::size_t kGnuplotMessageBytes = 2000; // of gnuplot's standard error, in a message
const std::size_t kTitleLine = 100;      // characters of a line of the plot's title, at most: it fits the width

// The end of a run before its work is done: the message is out already,
// status is what the program returns.
struct Stop {
    int status;
};

// -- Interruption -----------------------------------------------------------
// What the handler of SIGINT and SIGTERM puts right: the outputs
// 0 .. g_outputCount - 1, each in the state g_state[i] (see Undo), and
// gnuplot while it runs. They change only while both signals are blocked.
const int kMaxOutputs = 2; // the CSV and the plot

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
volatile std::sig_atomic_t g_gnuplot = 0; // its process id, 0 when none runs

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

// Puts the outputs back, passes the signal on to gnuplot and ends the
// program with status 128 + the signal (130, 143), as a shell does. Only
// async-signal-safe calls.
void OnInterrupt(int signal)
{
    for (int i = 0; i < g_outputCount; ++i) Undo(i);
    if (g_gnuplot > 0) kill(static_cast<pid_t>(g_gnuplot), signal);
    _exit(128 + signal);
}

sigset_t InterruptSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

// SIGINT and SIGTERM held back while the object lives.
class BlockInterrupts {
public:
    BlockInterrupts()
    {
        const sigset_t set = InterruptSignals();
        sigprocmask(SIG_BLOCK, &set, &saved_);
    }
    ~BlockInterrupts() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    BlockInterrupts(const BlockInterrupts&) = delete;
    BlockInterrupts& operator=(const BlockInterrupts&) = delete;

    // The signal mask from before.
    const sigset_t& Saved() const { return saved_; }

private:
    sigset_t saved_;
};

// The signal dispositions of a run: OnInterrupt for SIGINT and SIGTERM
// (unless the program started with them ignored, as a shell starts a
// background job), and SIGPIPE ignored, so that writing the CSV to a pipe
// whose reader has gone is an error to report. The previous ones come back
// at the end.
class SignalDispositions {
public:
    SignalDispositions()
    {
        struct sigaction action = {};
        action.sa_handler = OnInterrupt;
        action.sa_mask = InterruptSignals();
        for (int k = 0; k < 2; ++k) {
            sigaction(kCaught[k], nullptr, &saved_[k]);
            if (saved_[k].sa_handler != SIG_IGN) sigaction(kCaught[k], &action, nullptr);
        }
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &savedPipe_);
    }

    ~SignalDispositions()
    {
        sigaction(SIGPIPE, &savedPipe_, nullptr);
        for (int k = 0; k < 2; ++k) sigaction(kCaught[k], &saved_[k], nullptr);
    }

    SignalDispositions(const SignalDispositions&) = delete;
    SignalDispositions& operator=(const SignalDispositions&) = delete;

    // Whether this run ignores SIGPIPE where it was not ignored before: a
    // program started from here then gets it back at its default.
    bool PipeIgnoredHere() const { return savedPipe_.sa_handler != SIG_IGN; }

private:
    static constexpr int kCaught[2] = {SIGINT, SIGTERM};
    struct sigaction saved_[2];
    struct sigaction savedPipe_;
};

constexpr int SignalDispositions::kCaught[2];

// -- Files ------------------------------------------------------------------
// A file descriptor, closed at the end of its scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool Open() const { return fd_ >= 0; }

    // Takes over another descriptor, closing this one.
    void Reset(int fd)
    {
        Close();
        fd_ = fd;
    }

    // Gives up the descriptor without closing it.
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

    // Closes the descriptor; false when closing reported an error.
    bool Close()
    {
        if (fd_ < 0) return true;
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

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
bool LinkTarget(const std::string& link, std::string& target)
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

// The full name of an executable file: a name with a slash as it is, any
// other looked up on PATH (an empty entry is the current directory). False
// when there is none.
bool FindProgram(const std::string& name, std::string& path)
{
    const auto executable = [](const std::string& file) {
        struct stat status;
        return stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(file.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) {
        path = name;
        return executable(path);
    }
    const char* const variable = std::getenv("PATH");
    const std::string search = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t begin = 0;;) {
        const std::size_t end = std::min(search.find(':', begin), search.size());
        const std::string directory = search.substr(begin, end - begin);
        path = (directory.empty() ? "." : directory) + "/" + name;
        if (executable(path)) return true;
        if (end == search.size()) return false;
        begin = end + 1;
    }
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

// The directory for gnuplot's files: TMPDIR, else /tmp.
std::string ScratchDirectory()
{
    const char* const variable = std::getenv("TMPDIR");
    return variable != nullptr && variable[0] != '\0' ? variable : "/tmp";
}

// A temporary file without a name (removed at once) in ScratchDirectory;
// -1 when it cannot be created.
int CreateScratch()
{
    std::string name = ScratchDirectory() + "/cogen-sweep.XXXXXX";
    const BlockInterrupts blocked;
    const int fd = CreateTemporary(name);
    if (fd >= 0) unlink(name.c_str());
    return fd;
}

// Up to limit bytes from the start of the file (all of it by default).
std::string ReadStart(int fd, std::size_t limit = static_cast<std::size_t>(-1))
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
bool WriteFile(const std::string& file, const std::string& text)
{
    Fd fd(open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return fd.Open() && WriteAll(fd.get(), text.data(), text.size()) && fd.Close();
}

// -- Outputs ----------------------------------------------------------------
// The file that an output replaces: a symbolic link followed to its final
// target, which need not exist (a link that leads nowhere, in a loop or into
// a missing directory, is replaced itself); any other name as it is.
std::string OutputTarget(const std::string& file)
{
    std::string target = file;
    struct stat status;
    if (lstat(file.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && !LinkTarget(file, target)) target = file;
    return target;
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
const char* Protection(const std::string& file)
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
// where no file can be created, renamed and removed (no write permission, a
// read-only file system, an immutable or append-only directory). A target
// that exists and is not a regular file is written directly: its own
// permissions decide.
bool CanReplace(const std::string& file, const std::string& target, std::string& reason)
{
    const std::string it = target == file ? "it" : "its target '" + target + "'";
    struct stat status;
    const bool exists = stat(target.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) {
        reason = it + " is a directory";
        return false;
    }
    if (exists && !S_ISREG(status.st_mode)) return true;
    const std::string directory = DirectoryOf(target);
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
bool LinkBeside(const std::string& file, std::string& name)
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

// The outputs of a run and how each reaches its file: a regular file (or a
// new one) through a temporary file beside it, renamed over it once every
// output is written; a file that exists and is not a regular file (a device,
// a FIFO) cannot be replaced by renaming and is written directly. Until they
// are settled, the files renamed into place can be put back: each file that
// they replaced keeps a second name beside them meanwhile.
class Outputs {
public:
    Outputs() = default;
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    // What was not settled is put back as it was.
    ~Outputs() { PutBack(); }

    // Whether an output can reach its file; false with the message's text
    // when it cannot (see CanReplace).
    static bool Check(const std::string& file, const char* what, std::string& problem)
    {
        std::string reason;
        if (CanReplace(file, OutputTarget(file), reason)) return true;
        problem = std::string("cannot write the ") + what + " to '" + file + "': " + reason;
        return false;
    }

    // Where each output goes; false with the message's text when it cannot.
    // A symbolic link is followed; the temporary file (.cogen-XXXXXX beside
    // the target) gets the mode of the file that it replaces or, for a new
    // one, 0666 less the umask.
    bool Stage(const std::string& text, const std::string& file, const char* what, std::string& problem)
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

    // The files written directly, in the order staged; false with the
    // message's text when one could not be written.
    bool WriteDirect(std::string& problem) const
    {
        for (const Direct& direct : direct_) {
            if (WriteFile(direct.file, direct.text)) continue;
            problem = std::string("cannot write the ") + direct.what + " to '" + direct.file + "'";
            return false;
        }
        return true;
    }

    // The staged files renamed over their targets, in the order staged, the
    // file that each replaces kept under a second name; false with the
    // message's text when one could not be renamed, and then every output is
    // put back.
    bool Place(std::string& problem)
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

    // Every output put back as it was (see Undo); returns, for a message,
    // the text that names the files that could not be, or "".
    std::string PutBack()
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

    // The outputs final: the second names of the files that they replaced go.
    void Settle()
    {
        const BlockInterrupts blocked;
        for (int i = 0; i < g_outputCount; ++i) {
            if (g_state[i] == kPlaced && g_backup[i] != nullptr) unlink(g_backup[i]);
            g_state[i] = kSettled;
        }
        g_outputCount = 0;
    }

private:
    struct Staged {
        std::string temporary;
        std::string target;
        std::string backup; // empty: none
        std::string file;   // as given
        const char* what;
    };
    struct Direct {
        std::string file;
        const char* what;
        std::string text;
    };
    Staged staged_[kMaxOutputs];
    std::vector<Direct> direct_;
};

// -- The sweep --------------------------------------------------------------
enum class Format { kNone, kPng, kSvg, kPdf };

const char* FormatName(Format format)
{
    switch (format) {
    case Format::kPng: return "PNG";
    case Format::kSvg: return "SVG";
    case Format::kPdf: return "PDF";
    case Format::kNone: break;
    }
    return "";
}

// An argument in the plot's title: without leading blanks, and '?' unless
// it is then made only of characters of numbers (the model took it for one).
std::string TitleValue(const std::string& argument)
{
    const std::size_t begin = argument.find_first_not_of(" \t\n\v\f\r");
    if (begin == std::string::npos) return "?";
    const std::string value = argument.substr(begin);
    for (const char c : value) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter && !(c >= '0' && c <= '9') && c != '-' && c != '+' && c != '.') return "?";
    }
    return value;
}

// Parts of a title joined by "; " on lines of at most kTitleLine characters
// (a longer part stands alone on its line), each group starting a line; the
// lines are joined by gnuplot's "\n".
std::string TitleLines(const std::vector<std::vector<std::string>>& groups)
{
    const auto characters = [](const std::string& text) {
        std::size_t count = 0;
        for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80; // UTF-8 lead bytes
        return count;
    };
    std::vector<std::string> lines;
    for (const std::vector<std::string>& parts : groups) {
        std::string line;
        for (const std::string& part : parts) {
            if (line.empty()) {
                line = part;
            } else if (characters(line) + 2 + characters(part) <= kTitleLine) {
                line += "; " + part;
            } else {
                lines.push_back(line + ";");
                line = part;
            }
        }
        lines.push_back(line);
    }
    std::string title;
    for (const std::string& line : lines) title += (title.empty() ? "" : "\\n") + line;
    return title;
}

// The gnuplot commands for each format. The three look alike: a picture of
// 960 x 600 pixels (10 x 6.25 inches at 96 per inch), DejaVu Sans at 11
// points, lines one pixel wide per unit of linewidth. Each terminal measures
// text and lines in its own way, which the scales make even: svg sets the
// font size in pixels (4/3 of the points at 96 per inch), pdfcairo draws text
// 4/3 larger than its points and lines of 0.5 points per unit (0.75 points is
// a pixel at 96 per inch).
const char* Terminal(Format format)
{
    switch (format) {
    case Format::kPng:
        return "if (strstrt(GPVAL_TERMINALS, \"pngcairo\") > 0) {\n"
               "    set terminal pngcairo size 960,600 font \"DejaVu Sans,11\" fontscale 1 linewidth 1\n"
               "} else {\n"
               "    set terminal png size 960,600\n"
               "}\n";
    case Format::kSvg:
        return "set terminal svg size 960,600 font \"DejaVu Sans,11\" fontscale 1.3333 linewidth 1 "
               "background rgb \"white\"\n";
    case Format::kPdf:
        return "set terminal pdfcairo size 10in,6.25in font \"DejaVu Sans,11\" fontscale 0.75 linewidth 1.5\n";
    case Format::kNone: break;
    }
    return "";
}

// Whether the start of a file is that of a file of the format.
bool IsPlotFile(Format format, const std::string& start)
{
    switch (format) {
    case Format::kPng: return start.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0;
    case Format::kSvg: return start.substr(0, 1000).find("<svg") != std::string::npos;
    case Format::kPdf: return start.compare(0, 5, "%PDF-") == 0;
    case Format::kNone: break;
    }
    return false;
}

// Text without its trailing line ends.
std::string WithoutTrailingNewlines(std::string text)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

class Sweep {
public:
    explicit Sweep(const char* name) : name_(name) {}

    int Run(int argc, char* argv[]);

private:
    void Error(const std::string& message) const { ErrorLine(message); }
    void Warning(const std::string& message) const { WarningLine(message); }

    [[noreturn]] void Fail(int status, const std::string& message) const
    {
        Error(message);
        throw Stop{status};
    }

    [[noreturn]] void UsageError(const std::string& message) const
    {
        Error(message);
        const std::string hint = "usage: " + name_ + kSynopsis + "Try '" + name_ + " --help'.\n";
        WriteAll(2, hint.data(), hint.size());
        throw Stop{kUsage};
    }

    // Returns false when the run ends here with success (--help, --version).
    bool ReadArguments(int argc, char* argv[]);
    void CheckArguments();
    // Fails with status 4 when an output cannot reach its file (see
    // Outputs::Check): before any work, and again before the first file is
    // staged.
    void CheckOutputs() const;
    void Compute();
    void Plot(const SignalDispositions& signals);
    std::string PlotScript() const;
    int RunGnuplot(int in, int out, int err, const SignalDispositions& signals, std::string& problem) const;
    void Write();
    std::string Help() const;

    std::string name_;
    std::string points_text_ = kDefaultPoints;
    long points_ = 0;
    std::string output_; // empty: standard output
    std::string plot_;   // empty: no plot
    Format format_ = Format::kNone;
    bool zoom_ = false;
    std::vector<std::string> arguments_; // TUR_T TUR_P CDR_P
    // The isentropic efficiencies of the two expansions, as the plot's title
    // gives them: the model's default, or the values of --eta-hp and
    // --eta-lp (their texts, which Compute gives the model with every point).
    double eta_hp_ = cogen::kDefaultEfficiency;
    double eta_lp_ = cogen::kDefaultEfficiency;
    std::string eta_text_[2]; // of --eta-hp, --eta-lp
    bool eta_given_[2] = {};

    std::string gnuplot_;
    Fd plot_in_, plot_out_, plot_err_; // gnuplot's standard input, output and error
    std::string csv_;        // the header and the rows
    std::vector<std::string> rows_[3]; // the texts of each row: temperature, a, b
    double lo_ = 0, hi_ = 0; // the open range of the extraction temperature, C
    std::string plot_file_;  // what gnuplot drew
};

std::string Sweep::Help() const
{
    const std::string& p = name_;
    return "usage: " + p + kSynopsis +
           "\n"
           "Takes the open range (lo, hi) of admissible extraction temperatures, as\n"
           "'cogen --limits TUR_T TUR_P CDR_P' prints it, then computes a and b, as\n"
           "'cogen [--eta-hp E] [--eta-lp E] TUR_T TUR_P CDR_P STX_T' does, at N evenly\n"
           "spaced temperatures strictly inside it,\n"
           "  STX_T = lo + (hi - lo) * k / (N + 1),  k = 1 .. N,\n"
           "and writes CSV: the header 'stx_t_c,a,b', then one row per point that the\n"
           "model computed (STX_T in C with enough digits to reproduce it, a and b as\n"
           "cogen prints them). The cogeneration model computes the points in process,\n"
           "without running cogen. A point that the model rejects is reported on\n"
           "standard error with its message and skipped.\n"
           "\n"
           "  TUR_T, TUR_P, CDR_P   turbine inlet temperature (C) and pressure (bar),\n"
           "                        condenser pressure (bar), as for cogen\n"
           "\n"
           "options:\n"
           "  -n, --points N        number of points, 1 to 100000 (default 20)\n"
           "  -o, --output FILE     write the CSV to FILE (default: standard output)\n"
           "  -p, --plot FILE       also draw a and b against STX_T into FILE; its name\n"
           "                        ends in .png, .svg or .pdf, which sets the format\n"
           "                        (needs gnuplot: Debian package gnuplot-nox)\n"
           "      --zoom            in the plot, fit each axis to its data instead of\n"
           "                        starting it at zero (the legend gives each span)\n"
           "      --eta-hp E        isentropic efficiency of the expansion to the\n"
           "                        extraction pressure, in (0, 1] (default 0.88), for\n"
           "                        every point and in the plot's title; also --eta-hp=E\n"
           "      --eta-lp E        the same for the expansion to the condenser pressure\n"
           "  -h, --help            show this help and exit\n"
           "      --version         show the version and exit\n"
           "\n"
           "gnuplot is the environment variable GNUPLOT, else gnuplot on PATH.\n"
           "\n"
           "The files are replaced only when the whole run succeeded; on a failure or\n"
           "an interruption they are left as they were and nothing is written to\n"
           "standard output. Where they go is checked before any work (the CSV file\n"
           "and the plot must be two files), and the CSV reaches standard output only\n"
           "once the plot is in place.\n"
           "\n"
           "exit status:\n"
           "  0  success (skipped points are reported on standard error)\n"
           "  1  bad arguments (usage or options, a plot file name of another format;\n"
           "     an argument or an efficiency that is not a number)\n"
           "  2  gnuplot, for --plot, not found\n"
           "  3  the model rejected the efficiencies or the turbine and condenser\n"
           "     conditions\n"
           "  4  the CSV or the plot could not be written (a gnuplot failure included)\n"
           "  5  the model computed none of the points\n"
           "  130, 143  interrupted by SIGINT, SIGTERM (the files are left as they were)\n"
           "\n"
           "example:\n"
           "  " + p + " 400 40 0.1 --points 50 --output sweep.csv --plot sweep.png\n";
}

bool Sweep::ReadArguments(int argc, char* argv[])
{
    for (int i = 1; i < argc;) {
        const std::string argument = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) UsageError("option '" + argument + "' needs a value");
            i += 2;
            return argv[i - 1];
        };
        const auto after = [&](const char* prefix) -> bool {
            return argument.compare(0, std::strlen(prefix), prefix) == 0;
        };
        if (argument == "-h" || argument == "--help") {
            const std::string help = Help();
            if (!WriteAll(1, help.data(), help.size())) Fail(kOutput, "cannot write the help to standard output");
            return false;
        } else if (argument == "-n" || argument == "--points") {
            points_text_ = value();
        } else if (after("--points=")) {
            points_text_ = argument.substr(argument.find('=') + 1);
            ++i;
        } else if (argument == "-o" || argument == "--output") {
            output_ = value();
        } else if (after("--output=")) {
            output_ = argument.substr(argument.find('=') + 1);
            ++i;
        } else if (argument == "-p" || argument == "--plot" || after("--plot=")) {
            plot_ = after("--plot=") ? (++i, argument.substr(argument.find('=') + 1)) : value();
            if (plot_.empty()) UsageError("--plot needs a file name");
        } else if (argument == "--zoom") {
            zoom_ = true;
            ++i;
        } else if (argument == "--eta-hp" || argument == "--eta-lp" || after("--eta-hp=") || after("--eta-lp=")) {
            const std::string option = argument.substr(0, 8);
            const int k = option == "--eta-hp" ? 0 : 1;
            if (eta_given_[k]) UsageError("option '" + option + "' given twice");
            eta_text_[k] = argument.size() > option.size() ? (++i, argument.substr(option.size() + 1)) : value();
            eta_given_[k] = true;
        } else if (argument == "--version") {
            const std::string version = std::string("cogen-sweep ") + cogen::Version() + "\n";
            if (!WriteAll(1, version.data(), version.size())) Fail(kOutput, "cannot write the version to standard output");
            return false;
        } else if (argument == "--") {
            arguments_.insert(arguments_.end(), argv + i + 1, argv + argc);
            break;
        } else if (argument.size() >= 2 && argument[0] == '-' &&
                   ((argument[1] >= '0' && argument[1] <= '9') || argument[1] == '.')) {
            arguments_.push_back(argument); // a negative number
            ++i;
        } else if (argument.size() >= 2 && argument[0] == '-') {
            UsageError("unknown option '" + argument + "'");
        } else {
            arguments_.push_back(argument);
            ++i;
        }
    }
    return true;
}

void Sweep::CheckArguments()
{
    if (arguments_.size() != 3)
        UsageError("expected 3 arguments TUR_T TUR_P CDR_P, got " + std::to_string(arguments_.size()));

    const bool digits = !points_text_.empty() && points_text_.size() <= kMaxPointsDigits &&
                        points_text_.find_first_not_of("0123456789") == std::string::npos;
    points_ = digits ? std::strtol(points_text_.c_str(), nullptr, 10) : 0;
    if (points_ < 1 || points_ > kMaxPoints)
        UsageError("the number of points must be an integer from 1 to 100000, not '" + points_text_ + "'");

    if (output_ == "-") output_.clear();
    if (plot_ == "-") UsageError("--plot needs a file name, not standard output");
    if (!plot_.empty()) {
        std::string suffix = plot_.size() >= 4 ? plot_.substr(plot_.size() - 4) : "";
        for (char& c : suffix)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (suffix == ".png") format_ = Format::kPng;
        else if (suffix == ".svg") format_ = Format::kSvg;
        else if (suffix == ".pdf") format_ = Format::kPdf;
        else UsageError("cannot tell the plot format of '" + plot_ + "': the name must end in .png, .svg or .pdf");
    }
    for (const std::string* file : {&output_, &plot_}) {
        if (file->empty()) continue;
        const std::string directory = DirectoryOf(*file);
        if (!IsDirectory(directory)) UsageError("cannot write '" + *file + "': no directory '" + directory + "'");
        if (IsDirectory(*file)) UsageError("cannot write '" + *file + "': it is a directory");
    }
    if (!output_.empty() && !plot_.empty() && SameFile(output_, plot_))
        UsageError("the CSV file '" + output_ + "' and the plot file '" + plot_ + "' are the same file");
}

void Sweep::CheckOutputs() const
{
    std::string problem;
    if (!output_.empty() && !Outputs::Check(output_, "CSV", problem)) Fail(kOutput, problem);
    if (!plot_.empty() && !Outputs::Check(plot_, "plot", problem)) Fail(kOutput, problem);
}

void Sweep::Compute()
{
    cogen::Text texts[cogen::kInputs];
    for (int input = cogen::kTurT; input <= cogen::kCdrP; ++input)
        texts[input] = {arguments_[input].c_str(), arguments_[input].size()};
    for (int k = 0; k < 2; ++k)
        if (eta_given_[k]) texts[cogen::kEtaHp + k] = {eta_text_[k].c_str(), eta_text_[k].size()};
    Cogen model;
    const cogen::SweepOutcome sweep = cogen::Sweep(texts, points_, model);
    // An argument that is not a number, then an efficiency that is not one,
    // then the efficiencies refused, then the limits refused.
    const cogen::Outcome& limits = sweep.limits;
    const cogen::Outcome& efficiencies = sweep.efficiencies;
    if (limits.status == cogen::Status::kNotANumber) Fail(kUsage, "argument " + limits.message);
    if (efficiencies.status == cogen::Status::kNotANumber) Fail(kUsage, "argument " + efficiencies.message);
    if (!efficiencies.Computed()) Fail(kLimits, efficiencies.message);
    if (!limits.Computed())
        Fail(kLimits, "cogen --limits " + arguments_[0] + " " + arguments_[1] + " " + arguments_[2] +
                          " failed: error: " + WithoutTrailingNewlines(limits.message));
    for (int k = 0; k < 2; ++k)
        if (eta_given_[k]) ParseNumber(eta_text_[k].c_str(), eta_text_[k].size(), k == 0 ? eta_hp_ : eta_lp_);

    lo_ = limits.cdr_tsat;
    hi_ = limits.tur_tsat;
    csv_ = cogen::SweepCsv(sweep);
    char number[32];
    for (const cogen::SweepPoint& point : sweep.points) {
        if (point.status != cogen::Status::kComputed) {
            Warning("skipped STX_T = " + point.text + " C: error: " + point.message); // as cogen would print it
            continue;
        }
        rows_[0].push_back(point.text);
        std::snprintf(number, sizeof number, "%g", point.a);
        rows_[1].push_back(number);
        std::snprintf(number, sizeof number, "%g", point.b);
        rows_[2].push_back(number);
    }
    if (rows_[0].empty()) Fail(kNoPoint, "cogen computed none of the " + std::to_string(points_) + " points");
}

std::string Sweep::PlotScript() const
{
    // Both axes start at zero, so that the slope of a curve shows its true
    // size; with --zoom each axis fits its data and the legend gives the span
    // (the least and greatest values as the CSV has them).
    std::string ranges = "set yrange [*<0:*]\nset y2range [*<0:*]\n";
    std::string a_title = "a (left axis)", b_title = "b (right axis)";
    if (zoom_) {
        std::size_t least[3] = {}, greatest[3] = {};
        for (int column = 1; column <= 2; ++column) {
            const std::vector<std::string>& values = rows_[column];
            for (std::size_t row = 1; row < values.size(); ++row) {
                const double value = std::strtod(values[row].c_str(), nullptr);
                if (value < std::strtod(values[least[column]].c_str(), nullptr)) least[column] = row;
                if (value > std::strtod(values[greatest[column]].c_str(), nullptr)) greatest[column] = row;
            }
        }
        ranges = "set yrange [*:*]\nset y2range [*:*]\n";
        a_title = "a (left axis, zoomed: " + rows_[1][least[1]] + " to " + rows_[1][greatest[1]] + ")";
        b_title = "b (right axis, zoomed: " + rows_[2][least[2]] + " to " + rows_[2][greatest[2]] + ")";
    }
    // The title: the case, the efficiencies (each the shortest text that reads
    // back as its double) and how many of the points the model computed in
    // which range (%.6g, as cogen.plot.sweep writes it).
    char range[80];
    std::snprintf(range, sizeof range, "(%.6g, %.6g)", lo_, hi_);
    const std::string title = TitleLines({
        {"cogen: turbine inlet " + TitleValue(arguments_[0]) + " \u00b0C, " + TitleValue(arguments_[1]) + " bar",
         "condenser " + TitleValue(arguments_[2]) + " bar",
         "efficiencies " + cogen::SweepTemperatureText(eta_hp_) + ", " + cogen::SweepTemperatureText(eta_lp_)},
        {std::to_string(rows_[0].size()) + " of " + std::to_string(points_) + " points in the admissible range " +
         range + " \u00b0C"},
    });
    // Markers show single points; with more than kMaxMarkedPoints they would
    // merge into a band, and the curves are drawn as lines only.
    const bool marked = rows_[0].size() <= static_cast<std::size_t>(cogen::chart::kMaxMarkedPoints);
    const std::string style = marked ? "linespoints" : "lines";
    std::string script = Terminal(format_);
    script += "set encoding utf8\n"
              "set output\n"
              "set datafile separator \",\"\n"
              "set title \"" + title + "\" noenhanced\n"
              "set xlabel \"extraction temperature STX_T (\u00b0C)\" noenhanced\n"
              "set ylabel \"a: work lost per heat delivered (J/J)\" textcolor rgb \"#0060ad\" noenhanced\n"
              "set y2label \"b: heat delivered per work of the expansion (J/J)\" textcolor rgb \"#c0392b\" noenhanced\n"
              "set ytics nomirror textcolor rgb \"#0060ad\"\n"
              "set y2tics nomirror textcolor rgb \"#c0392b\"\n"
              "set xtics nomirror\n"
              "set grid xtics ytics linetype 1 linewidth 1 linecolor rgb \"#dddddd\" dashtype solid\n"
              "set key below horizontal noenhanced\n";
    script += ranges;
    script += "$points << EOD\n";
    script.append(csv_, csv_.find('\n') + 1, std::string::npos); // the rows, without the header
    script += "EOD\n"
              "plot $points using 1:2 axes x1y1 with " + style + " linecolor rgb \"#0060ad\" linewidth 2" +
              (marked ? " pointtype 7 pointsize 0.6" : "") +
              " title \"" + a_title + "\", \\\n"
              "     $points using 1:3 axes x1y2 with " + style + " linecolor rgb \"#c0392b\" linewidth 2" +
              (marked ? " pointtype 5 pointsize 0.6" : "") +
              " title \"" + b_title + "\"\n";
    return script;
}

// Runs gnuplot with the files in, out and err as its standard input, output
// and error; returns its exit status (128 + the signal that ended it), or 126
// or 127 with problem set when it could not be started.
int Sweep::RunGnuplot(int in, int out, int err, const SignalDispositions& signals, std::string& problem) const
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, err, 2);
    std::vector<char> program(gnuplot_.begin(), gnuplot_.end());
    program.push_back('\0');
    char* const arguments[] = {program.data(), nullptr};
    pid_t child = 0;
    int started;
    {
        // The handler knows gnuplot from its start; gnuplot starts with the
        // signal mask from before and SIGPIPE as this program found it.
        const BlockInterrupts blocked;
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        short flags = POSIX_SPAWN_SETSIGMASK;
        posix_spawnattr_setsigmask(&attributes, &blocked.Saved());
        if (signals.PipeIgnoredHere()) {
            sigset_t defaults;
            sigemptyset(&defaults);
            sigaddset(&defaults, SIGPIPE);
            posix_spawnattr_setsigdefault(&attributes, &defaults);
            flags |= POSIX_SPAWN_SETSIGDEF;
        }
        posix_spawnattr_setflags(&attributes, flags);
        started = posix_spawn(&child, program.data(), &actions, &attributes, arguments, environ);
        if (started == 0) g_gnuplot = child;
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        problem = gnuplot_ + ": " + std::strerror(started);
        return started == ENOENT ? 127 : 126;
    }

    // Wait for its end, then forget it before reaping it: the handler never
    // signals a process id that another process may have taken over.
    siginfo_t info;
    while (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    g_gnuplot = 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// gnuplot reads its commands from a file: it gets them all whenever it
// wants them, and its offset in the file tells whether it read them all.
void Sweep::Plot(const SignalDispositions& signals)
{
    const std::string script = PlotScript();
    if (!WriteAll(plot_in_.get(), script.data(), script.size()) || lseek(plot_in_.get(), 0, SEEK_SET) != 0)
        Fail(kOutput, "cannot write the commands for gnuplot to a temporary file");
    std::string problem;
    const int status = RunGnuplot(plot_in_.get(), plot_out_.get(), plot_err_.get(), signals, problem);
    if (problem.empty()) {
        problem = WithoutTrailingNewlines(ReadStart(plot_err_.get(), kGnuplotMessageBytes));
        problem.erase(std::remove(problem.begin(), problem.end(), '\0'), problem.end());
    }
    const off_t consumed = lseek(plot_in_.get(), 0, SEEK_CUR);
    const bool all_read = consumed >= 0 && static_cast<std::size_t>(consumed) >= script.size();
    plot_file_ = ReadStart(plot_out_.get());
    if (status == 0 && all_read && IsPlotFile(format_, plot_file_)) return;
    std::string reason;
    if (status == 0 && !all_read) {
        reason = std::string("it did not read all of its commands") + (problem.empty() ? "" : ": " + problem);
    } else if (status == 0) {
        reason = std::string("its output is not a ") + FormatName(format_) + " file" +
                 (problem.empty() ? "" : ": " + problem);
    } else {
        reason = problem.empty() ? "it gave no message" : problem;
    }
    Fail(kOutput, "gnuplot (status " + std::to_string(status) + ") did not draw the plot: " + reason);
}

// The files first, standard output last: the CSV reaches standard output
// only once every file is in place, and when it cannot, the files are put
// back as they were.
void Sweep::Write()
{
    CheckOutputs();
    Outputs outputs;
    std::string problem;
    if (!output_.empty() && !outputs.Stage(csv_, output_, "CSV", problem)) Fail(kOutput, problem);
    if (!plot_.empty() && !outputs.Stage(plot_file_, plot_, "plot", problem)) Fail(kOutput, problem);
    if (!outputs.WriteDirect(problem)) Fail(kOutput, problem);
    if (!outputs.Place(problem)) Fail(kOutput, problem);
    if (output_.empty() && !WriteAll(1, csv_.data(), csv_.size()))
        Fail(kOutput, "cannot write the CSV to standard output" + outputs.PutBack());
    outputs.Settle();
}

int Sweep::Run(int argc, char* argv[])
{
    const SignalDispositions signals;
    if (!ReadArguments(argc, argv)) return kOk;
    CheckArguments();
    CheckOutputs();

    if (!plot_.empty()) {
        const char* const variable = std::getenv("GNUPLOT");
        const std::string name = variable != nullptr && variable[0] != '\0' ? variable : "gnuplot";
        if (!FindProgram(name, gnuplot_))
            Fail(kMissing,
                 "gnuplot '" + name + "' not found or not executable; --plot needs it (Debian package gnuplot-nox)");
        plot_in_.Reset(CreateScratch());
        plot_out_.Reset(CreateScratch());
        plot_err_.Reset(CreateScratch());
        if (!plot_in_.Open() || !plot_out_.Open() || !plot_err_.Open())
            Fail(kOutput, "cannot create a temporary file for gnuplot in '" + ScratchDirectory() + "'");
    }
    Compute();
    if (!plot_.empty()) Plot(signals);
    Write();
    return kOk;
}

} // namespace

int RunSweep(int argc, char* argv[])
{
    const char* name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : kDefaultName;
    if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
    SetProgramName(name);
    try {
        Sweep sweep(name);
        return sweep.Run(argc, argv);
    } catch (const Stop& stop) {
        return stop.status;
    }
}
