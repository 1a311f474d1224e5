// SPDX-License-Identifier: MIT
#ifndef COGEN_IO_H
#define COGEN_IO_H

#include <cstddef>
#include <string>

// Writes all of data to the file descriptor, through interruptions; false
// when the write failed.
bool WriteAll(int fd, const char* data, std::size_t size);

// "error: MESSAGE" and a line end on standard error.
void ErrorLine(const std::string& message);

// "warning: MESSAGE" and a line end on standard error.
void WarningLine(const std::string& message);

#endif
