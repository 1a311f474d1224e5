// SPDX-License-Identifier: MIT
#ifndef COGEN_FUZZ_CAPTURE_H
#define COGEN_FUZZ_CAPTURE_H

#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "FuzzCheck.h"

// A memory file that stands in for one standard file descriptor while the
// front end runs in process: Begin() points the descriptor at it, End()
// puts the descriptor back and returns what was written.
class Capture {
public:
    explicit Capture(int fd) : fd_(fd), file_(memfd_create(fd == 1 ? "stdout" : "stderr", 0)), saved_(-1)
    {
        FUZZ_CHECK(file_ >= 0);
    }
    void Begin()
    {
        FUZZ_CHECK(ftruncate(file_, 0) == 0 && lseek(file_, 0, SEEK_SET) == 0);
        saved_ = dup(fd_);
        FUZZ_CHECK(saved_ >= 0 && dup2(file_, fd_) == fd_);
    }
    std::string End()
    {
        FUZZ_CHECK(dup2(saved_, fd_) == fd_ && close(saved_) == 0);
        std::string text;
        char buffer[65536];
        ssize_t n;
        FUZZ_CHECK(lseek(file_, 0, SEEK_SET) == 0);
        while ((n = read(file_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        FUZZ_CHECK(n == 0);
        return text;
    }

private:
    int fd_, file_, saved_;
};

// Sanitizer reports go to the real standard error even while the front
// end's is captured: a target's LLVMFuzzerInitialize calls this once.
inline void ReportToRealStandardError()
{
    const int reports = dup(2);
    FUZZ_CHECK(reports >= 0);
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(reports)));
}

#endif
