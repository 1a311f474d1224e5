// SPDX-License-Identifier: MIT
#include "Io.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// Writes whole buffers to file descriptors and formats diagnostics as "name: kind: message" lines
// for standard error; g_program holds that name, set by SetProgramName and used by every
// diagnostic.
char g_program[256] = "cogen";
} // namespace

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        // A write cut short by a signal is retried; a write of zero bytes returns false rather
        // than looping.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void SetProgramName(const char* name)
{
    if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
    std::strncpy(g_program, name, sizeof g_program - 1);
    // strncpy leaves no terminator for names of 255 bytes or more, so longer names are cut to 255
    // bytes here.
    g_program[sizeof g_program - 1] = '\0';
}

const char* ProgramName() { return g_program; }

std::string Diagnostic(const char* kind, const std::string& message)
{
    return std::string(g_program) + ": " + kind + ": " + message + "\n";
}

void ErrorLine(const std::string& message)
{
    const std::string line = Diagnostic("error", message);
    WriteAll(2, line.data(), line.size());
}

void WarningLine(const std::string& message)
{
    const std::string line = Diagnostic("warning", message);
    WriteAll(2, line.data(), line.size());
}
