// SPDX-License-Identifier: MIT
#include "Progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "Io.h"

// The progress line is active only when file descriptor 2 is a terminal. The input size is known
// only for a regular file. For a pipe or a failed fstat, size_ stays 0 and Show prints no
// percentage.
Progress::Progress(int inputFd)
{
    active_ = isatty(2) == 1;
    struct stat info;
    if (fstat(inputFd, &info) == 0 && S_ISREG(info.st_mode)) size_ = static_cast<unsigned long long>(info.st_size);
    start_ = last_ = Clock::now();
}

void Progress::Update(unsigned long long rows, unsigned long long bytes)
{
    if (!active_) return;
    const Clock::time_point now = Clock::now();
    // Nothing shows in the first second, then at most once every 250 ms. For example, calls at 0.5
    // s, 1.1 s and 1.2 s show only the one at 1.1 s.
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(250)) return;
    last_ = now;
    Show(rows, bytes);
}

void Progress::Finish(unsigned long long rows, unsigned long long bytes)
{
    // A run that never showed a line leaves standard error untouched.
    if (!shown_) return;
    Show(rows, bytes);
    EndLine();
}

void Progress::EndLine()
{
    // Show writes "\r" and no line end, so a newline is owed only while a line is open.
    if (open_) WriteAll(2, "\n", 1);
    open_ = false;
}

void Progress::Show(unsigned long long rows, unsigned long long bytes)
{
    char line[96];
    int n = std::snprintf(line, sizeof line, "\rcogen-batch: %llu rows", rows);
    // The suffix is added only when the first part fit. Bytes are clamped to size_, so 300 of 200
    // bytes shows 100%, and 50 of 200 shows 25%.
    if (size_ > 0 && n > 0 && n < static_cast<int>(sizeof line))
        n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " (%llu%%)",
                           (bytes >= size_ ? size_ : bytes) * 100 / size_);
    // snprintf returns the length it wanted, so the count is clamped to what the buffer holds,
    // leaving out the terminating null.
    if (n > 0) WriteAll(2, line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
    shown_ = open_ = true;
}
