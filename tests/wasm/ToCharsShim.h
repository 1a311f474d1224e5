// Emscripten 3.1.6's libc++ has no floating-point std::to_chars; the general
// format with a precision is printf's %.*g.
#include <charconv>
#include <cstdio>
#include <system_error>
namespace std {
inline to_chars_result to_chars(char* first, char* last, double value, chars_format, int precision)
{
    const int n = std::snprintf(first, static_cast<size_t>(last - first), "%.*g", precision, value);
    if (n < 0 || n >= last - first) return {last, errc::value_too_large};
    return {first + n, errc()};
}
}
