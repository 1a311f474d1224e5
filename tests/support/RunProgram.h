// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_RUN_PROGRAM_H
#define COGEN_TESTS_RUN_PROGRAM_H

// A program run as a user runs it: its standard input from a string (or a
// file), its standard output and error into temporary files (so that no
// pipe can fill up), its exit status and peak resident memory; optionally
// with a limit on its address space. Or a program that runs while a test
// feeds its standard input and reads its standard output through pipes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

struct Outcome {
    std::string out, err;
    int status;              // the exit status; -1 when a signal ended the program
    long peakResidentKb = 0; // the program's peak resident memory, kB
};

// The program under test: the one the environment variable names when it is
// set (an installed program, as .ci/steps/75-packages runs these tests
// against /usr/bin), else the one this build made.
inline const char* ProgramUnderTest(const char* variable, const char* built)
{
    const char* named = std::getenv(variable);
    return named != nullptr && *named != '\0' ? named : built;
}

// Everything from the start of a file descriptor; closes it.
inline std::string ReadAll(int fd)
{
    std::string text;
    char buffer[65536];
    ssize_t n;
    lseek(fd, 0, SEEK_SET);
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
}

// An unnamed temporary file holding content, positioned at its start.
inline int TemporaryFile(const std::string& content = "")
{
    char name[] = "/tmp/cogen-test-XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    if (!content.empty() && write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) return -1;
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// How a program is run, beyond its arguments.
struct RunOptions {
    std::string input;                  // standard input, unless inputFd is given
    int inputFd = -1;                   // standard input from this descriptor (left open)
    const char* stdoutPath = nullptr;   // standard output to this file instead of captured
    std::size_t addressSpaceBytes = 0;  // RLIMIT_AS of the program; 0: the test's own
};

// argv = {name, args...} for execv.
inline std::vector<char*> Argv(const char* name, const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(name)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Waits for the program; its exit status (-1 after a signal) and peak
// resident memory.
inline int WaitFor(pid_t pid, long& peakResidentKb)
{
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    peakResidentKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Run the executable at program as options say.
inline Outcome Run(const char* program, const char* name, const std::vector<std::string>& args,
                   const RunOptions& options)
{
    const int inFd = options.inputFd >= 0 ? options.inputFd : TemporaryFile(options.input);
    const int outFd = TemporaryFile(), errFd = TemporaryFile();
    std::vector<char*> argv = Argv(name, args);
    const pid_t pid = fork();
    if (pid == 0) {
        if (options.addressSpaceBytes > 0) {
            const rlimit limit{options.addressSpaceBytes, options.addressSpaceBytes};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        dup2(inFd, 0);
        dup2(options.stdoutPath ? open(options.stdoutPath, O_WRONLY) : outFd, 1);
        dup2(errFd, 2);
        execv(program, argv.data());
        _exit(127);
    }
    long peak = 0;
    const int status = WaitFor(pid, peak);
    if (options.inputFd < 0) close(inFd);
    return {ReadAll(outFd), ReadAll(errFd), status, peak};
}

// Run argv = {name, args...} of the executable at program with the given
// standard input; standard output goes to stdoutPath when it is given.
inline Outcome Run(const char* program, const char* name, const std::vector<std::string>& args,
                   const std::string& input = "", const char* stdoutPath = nullptr)
{
    RunOptions options;
    options.input = input;
    options.stdoutPath = stdoutPath;
    return Run(program, name, args, options);
}

// A program whose standard input and output are pipes held by the test: it
// runs while the test writes input and reads output. Standard error goes to
// a temporary file. The destructor kills a program still running.
class RunningProgram {
public:
    RunningProgram(const char* program, const char* name, const std::vector<std::string>& args)
    {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        errFd_ = TemporaryFile();
        std::vector<char*> argv = Argv(name, args);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(errFd_, 2);
            execv(program, argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    ~RunningProgram()
    {
        CloseInput();
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            long peak = 0;
            WaitFor(pid_, peak);
        }
        if (out_ >= 0) close(out_);
        if (errFd_ >= 0) close(errFd_);
    }

    bool Started() const { return pid_ > 0 && in_ >= 0 && out_ >= 0; }

    // Writes text to the program's standard input, from a thread of its own
    // so that the program may fill its output pipe meanwhile.
    void Write(const std::string& text)
    {
        FinishWrite();
        writer_ = std::thread([this, text] {
            for (std::size_t at = 0; at < text.size();) {
                const ssize_t n = write(in_, text.data() + at, text.size() - at);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
        });
    }

    // Standard output until `bytes` bytes have come in all (or the output
    // ends, or `seconds` pass): everything read so far.
    const std::string& ReadUntil(std::size_t bytes, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (out_ >= 0 && read_.size() < bytes) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd ready{out_, POLLIN, 0};
            const int n = poll(&ready, 1, static_cast<int>(left.count()));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            char buffer[65536];
            const ssize_t got = read(out_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                close(out_);
                out_ = -1;
                break;
            }
            read_.append(buffer, static_cast<std::size_t>(got));
        }
        return read_;
    }

    // Ends the standard input.
    void CloseInput()
    {
        FinishWrite();
        if (in_ >= 0) close(in_);
        in_ = -1;
    }

    // Closes the input, reads the output to its end and waits for the
    // program.
    Outcome Finish()
    {
        CloseInput();
        ReadUntil(static_cast<std::size_t>(-1), 600);
        long peak = 0;
        const int status = pid_ > 0 ? WaitFor(pid_, peak) : -1;
        pid_ = -1;
        const std::string err = errFd_ >= 0 ? ReadAll(errFd_) : "";
        errFd_ = -1;
        return {read_, err, status, peak};
    }

private:
    void FinishWrite()
    {
        if (writer_.joinable()) writer_.join();
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, errFd_ = -1;
    std::string read_;
    std::thread writer_;
};

#endif
