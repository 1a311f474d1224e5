// SPDX-License-Identifier: MIT
#ifndef COGEN_TESTS_CAPTURE_H
#define COGEN_TESTS_CAPTURE_H

#include <unistd.h>

#include <cstdio>
#include <string>

// What a piece of code writes to the process's standard output and standard
// error (file descriptors 1 and 2, whatever writes to them: stdio or
// iostreams), captured through temporary files.
struct CapturedStreams {
    std::string out, err;
};

inline std::string ReadBack(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
    return text;
}

template <class Run>
CapturedStreams CaptureStandardStreams(Run run)
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int savedOut = dup(1), savedErr = dup(2);
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    run();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    return {ReadBack(out), ReadBack(err)};
}

#endif
