// SPDX-License-Identifier: MIT
#ifndef COGEN_OUTPUT_FILES_H
#define COGEN_OUTPUT_FILES_H

// Output files committed all or nothing, as cogen-sweep and cogen-report
// write theirs: each output is written to a temporary file beside its target
// (a symbolic link followed to the file that it names) and renamed over it
// only once every output is written; the file that it replaces keeps a
// second name until the outputs are settled, so that a late failure can put
// everything back. A target that cannot be replaced (a directory, an
// immutable or append-only file, a directory where no file can be created) is
// found before any work (Outputs::Check). SIGINT and SIGTERM are held back
// while the state changes, and UndoOutputs, safe in a signal handler, puts
// back whatever a run left.
#include <signal.h>

#include <cstddef>
#include <string>
#include <vector>

// A file descriptor, closed at the end of its scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool Open() const { return fd_ >= 0; }
    void Reset(int fd);  // takes over another descriptor, closing this one
    int Release();       // gives up the descriptor without closing it
    bool Close();        // false when closing reported an error

private:
    int fd_;
};

// SIGINT and SIGTERM.
sigset_t InterruptSignals();

// SIGINT and SIGTERM held back while the object lives.
class BlockInterrupts {
public:
    BlockInterrupts();
    ~BlockInterrupts();
    BlockInterrupts(const BlockInterrupts&) = delete;
    BlockInterrupts& operator=(const BlockInterrupts&) = delete;

    // The signal mask from before.
    const sigset_t& Saved() const { return saved_; }

private:
    sigset_t saved_;
};

// The directory part of a file name, as dirname(1) gives it; its last part,
// as basename(1) gives it.
std::string DirectoryOf(const std::string& file);
std::string BaseOf(const std::string& file);
bool IsDirectory(const std::string& path);

// A new temporary file from a mkstemp template (its name replaced by the
// file's), not inherited by programs started from here; -1 when it cannot be
// created.
int CreateTemporary(std::string& name);

// Up to limit bytes from the start of the file (all of it by default).
std::string ReadStart(int fd, std::size_t limit = static_cast<std::size_t>(-1));

// Whether two names name one file: the same device and inode when a file
// exists under either name, else the same name once every link is followed.
bool SameFile(const std::string& first, const std::string& second);

// The file that an output replaces: a symbolic link followed to its final
// target, which need not exist; any other name as it is.
std::string OutputTarget(const std::string& file);

// Puts back whatever the outputs of the run left (staged files, files
// renamed into place): only async-signal-safe calls, for a signal handler.
void UndoOutputs();

// The outputs of a run (at most kMaxOutputs).
class Outputs {
public:
    static const int kMaxOutputs = 2;

    Outputs() = default;
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    // What was not settled is put back as it was.
    ~Outputs() { PutBack(); }

    // Whether an output can reach its file; false with the message's text
    // ("cannot write the WHAT to 'FILE': REASON") when it cannot.
    static bool Check(const std::string& file, const char* what, std::string& problem);

    // Where each output goes; false with the message's text when it cannot.
    // A symbolic link is followed; the temporary file (.cogen-XXXXXX beside
    // the target) gets the mode of the file that it replaces or, for a new
    // one, 0666 less the umask. A target that exists and is not a regular
    // file (a device, a FIFO) is written directly by WriteDirect.
    bool Stage(const std::string& text, const std::string& file, const char* what, std::string& problem);

    // The files written directly, in the order staged; false with the
    // message's text when one could not be written.
    bool WriteDirect(std::string& problem) const;

    // The staged files renamed over their targets, in the order staged;
    // false with the message's text when one could not be renamed, and then
    // every output is put back.
    bool Place(std::string& problem);

    // Every output put back as it was; returns, for a message, the text that
    // names the files that could not be, or "".
    std::string PutBack();

    // The outputs final: the second names of the files that they replaced go.
    void Settle();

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

#endif
