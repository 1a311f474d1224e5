// SPDX-License-Identifier: MIT
#ifndef COGEN_IO_H
#define COGEN_IO_H

#include <cstddef>
#include <string>

// Writes all of data to the file descriptor, through interruptions; false
// when the write failed.
bool WriteAll(int fd, const char* data, std::size_t size);

// The name that diagnostics start with, as GNU tools write them
// ("cogen-batch: error: ..."): the program's, without its directory, set
// once at its start; ProgramName() gives it without allocating.
void SetProgramName(const char* name);
const char* ProgramName();

// "PROGRAM: KIND: MESSAGE" and a line end (kind "error" or "warning").
std::string Diagnostic(const char* kind, const std::string& message);

// That line on standard error, for an error and for a warning.
void ErrorLine(const std::string& message);
void WarningLine(const std::string& message);

#endif
