// SPDX-License-Identifier: MIT
#include "Io.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void ErrorLine(const std::string& message)
{
    const std::string line = "error: " + message + "\n";
    WriteAll(2, line.data(), line.size());
}

void WarningLine(const std::string& message)
{
    const std::string line = "warning: " + message + "\n";
    WriteAll(2, line.data(), line.size());
}
