// SPDX-License-Identifier: MIT
#ifndef COGEN_PROGRESS_H
#define COGEN_PROGRESS_H

#include <chrono>

// A progress line on standard error when it is a terminal and the run lasts
// more than a second: rows written and, for a regular file, the share read.
class Progress {
public:
    explicit Progress(int inputFd);

    void Update(unsigned long long rows, unsigned long long bytes);
    // The last count, and the line ended (when one was shown).
    void Finish(unsigned long long rows, unsigned long long bytes);
    // Before another message: the progress line ends where it stands.
    void EndLine();

private:
    using Clock = std::chrono::steady_clock;

    void Show(unsigned long long rows, unsigned long long bytes);

    bool active_ = false, shown_ = false, open_ = false;
    unsigned long long size_ = 0;
    Clock::time_point start_, last_;
};

#endif
