// SPDX-License-Identifier: MIT
// Fuzz target over cogen-batch's CSV path: the input, after its first byte,
// is a whole input file; the first byte gives the options that change how it
// is read (bit 0 --decimal-comma, bit 1 --limits, bit 2 two threads instead
// of one; bit 3 the file name before the options, bit 4 --threads=N instead
// of --threads N). The front end runs in process on a memory file named by
// its /proc/self/fd path, as a user runs it on a file, with file descriptors
// 1 and 2 captured.
//
// The target reads the file itself, independently of the program and as
// man/cogen-batch.1 describes it (records and their lines, the header's
// delimiter, fields, header names, numbers with or without a decimal comma,
// the 1 MiB record limit), computes each row through cogen::Evaluate on the
// values it parsed, and checks on every input:
//
//   - the exit status is 0, 1, 3 or 4, as the file calls for;
//   - with status 1, or a header that cannot be read, nothing is on
//     standard output;
//   - standard output parses as strict RFC 4180 with the header's delimiter,
//     ends on a whole row, and every row (the header's included) has the
//     header's width plus the four result columns;
//   - row k of the output carries the fields of record k of the input (so
//     the rows come out in input order, and after a failure that stops the
//     run the output ends with the last record read before it), padded with
//     empty fields or cut to the header's width, and the row's bytes are
//     the record's when those read back as the same fields;
//   - a row with status 0 carries the doubles cogen::Evaluate gives, bit for
//     bit, each the shortest text that reads back as it (with a decimal
//     comma when asked); status 2 the field that is not a number and its
//     column, or the row's width; status 3 exactly the model's message;
//   - standard output and standard error are byte for byte what the manual
//     page says: the diagnostics of short and long rows with their lines,
//     the header's problems, the failures and the warning about a last
//     record without a line end.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <map>
#include <string>
#include <vector>

#include "Batch.h"
#include "Capture.h"
#include "FuzzCheck.h"
#include "Model.h"

namespace {

const std::size_t kMaxRecordBytes = 1048576; // man/cogen-batch.1: a record at most, its line end not counted

// The input file: a memory file, rewritten for every input.
class InputFile {
public:
    InputFile() : fd_(memfd_create("cases.csv", 0)) { FUZZ_CHECK(fd_ >= 0); }
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }
    void Write(const std::string& text)
    {
        FUZZ_CHECK(ftruncate(fd_, 0) == 0);
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
            FUZZ_CHECK(n > 0);
            done += static_cast<std::size_t>(n);
        }
    }

private:
    int fd_;
};

// A text for a message about a failed check: printable, short.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size() && shown.size() < 2000; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') shown += "\\n\n";
        else if (c < 0x20 || c >= 0x7F || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown.size() < text.size() ? shown + "..." : shown;
}

// FUZZ_CHECK(a == b) on two texts, showing both when they differ.
#define FUZZ_CHECK_TEXT(expected, actual)                                                                     \
    do {                                                                                                      \
        if ((expected) != (actual)) {                                                                         \
            std::fprintf(stderr, "expected:\n%s\nactual:\n%s\n", Shown(expected).c_str(), Shown(actual).c_str()); \
            FUZZ_CHECK((expected) == (actual));                                                               \
        }                                                                                                     \
    } while (0)

// ---------------------------------------------------------------------------
// The input, read as the manual page describes it.

const char* const kAnyDelimiter = ",;\t"; // the header's record: each of them separates fields

bool IsDelimiter(char c, const char* delimiters) { return c != '\0' && std::strchr(delimiters, c) != nullptr; }

struct Record {
    std::string text; // without the line end
    long long line;   // the line it starts on
};

// Records one after the other: a record ends at a line feed outside quotes
// (with one carriage return before it dropped); a quote at the start of a
// field opens a quoted field, which "" does not close; blank lines are
// skipped; a UTF-8 byte-order mark at the start is dropped.
class Reader {
public:
    enum Result { kRecord, kEnd, kNotClosed, kTooLong };

    explicit Reader(const std::string& in) : in_(in)
    {
        if (in_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    }

    Result Next(const char* delimiters, Record& record)
    {
        const std::size_t n = in_.size();
        for (;;) {
            const std::size_t start = pos_;
            const long long startLine = line_;
            long long inside = 0; // line feeds inside quotes
            bool quoted = false, fieldStart = true;
            std::size_t i = start;
            for (; i < n; ++i) {
                const char c = in_[i];
                if (quoted) {
                    if (c == '"') {
                        if (i + 1 < n && in_[i + 1] == '"') ++i;
                        else quoted = false, fieldStart = false;
                    } else if (c == '\n') {
                        ++inside;
                    }
                    continue;
                }
                if (c == '\n') break;
                if (IsDelimiter(c, delimiters)) fieldStart = true;
                else if (c == '"' && fieldStart) quoted = true;
                else fieldStart = false;
            }
            failLine_ = startLine;
            if (i == n && quoted) {
                // At the end of the input, in a quoted field: too long when no
                // line end could bring it within the limit, else not closed.
                pos_ = n;
                return n - start > kMaxRecordBytes + 1 ? kTooLong : kNotClosed;
            }
            std::size_t end = i;
            if (end > start && in_[end - 1] == '\r') --end;
            if (end - start > kMaxRecordBytes) return kTooLong;
            if (i < n) {
                line_ += inside + 1;
                pos_ = i + 1;
                if (end == start) continue; // blank line
            } else {
                pos_ = n;
                if (end == start) return kEnd;
                unended_ = startLine;
            }
            record = {in_.substr(start, end - start), startLine};
            return kRecord;
        }
    }

    long long Line() const { return line_; }         // where the next record would start
    long long FailLine() const { return failLine_; } // of the record that failed
    long long Unended() const { return unended_; }   // a last record without a line end: its line

private:
    const std::string& in_;
    std::size_t pos_ = 0;
    long long line_ = 1, failLine_ = 0, unended_ = 0;
};

// The header's delimiter: of the comma, semicolon and tab, the one that
// occurs most often outside quotes (quotes as the header is read: after any
// of the three); on a tie the first; the fallback when none does.
char HeaderDelimiter(const std::string& header, char fallback)
{
    const char candidates[3] = {',', ';', '\t'};
    std::size_t count[3] = {0, 0, 0}, first[3] = {0, 0, 0};
    bool quoted = false, fieldStart = true;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const char c = header[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < header.size() && header[i + 1] == '"') ++i;
                else quoted = false, fieldStart = false;
            }
            continue;
        }
        if (IsDelimiter(c, kAnyDelimiter)) {
            const int k = c == ',' ? 0 : c == ';' ? 1 : 2;
            if (count[k]++ == 0) first[k] = i;
            fieldStart = true;
        } else if (c == '"' && fieldStart) {
            quoted = true;
        } else {
            fieldStart = false;
        }
    }
    int best = -1;
    for (int k = 0; k < 3; ++k)
        if (count[k] > 0 && (best < 0 || count[k] > count[best] || (count[k] == count[best] && first[k] < first[best])))
            best = k;
    return best < 0 ? fallback : candidates[best];
}

struct Field {
    std::string value;
    std::size_t end; // where its text ends in the record
    bool strict;     // its text reads back as the same value under RFC 4180
};

// The fields of a record: a quoted field up to its closing quote ("" for
// one quote; not closed: to the end of the record), then what follows up to
// the delimiter as it is; a quote elsewhere is an ordinary character.
std::vector<Field> Fields(const std::string& text, char delimiter)
{
    std::vector<Field> fields;
    Field field{"", 0, true};
    enum { kStart, kPlain, kQuoted, kAfterQuote } state = kStart;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (state == kQuoted) {
            if (c != '"') field.value += c;
            else if (i + 1 < text.size() && text[i + 1] == '"') field.value += '"', ++i;
            else state = kAfterQuote;
            continue;
        }
        if (c == delimiter) {
            field.end = i;
            fields.push_back(field);
            field = Field{"", 0, true};
            state = kStart;
            continue;
        }
        if (state == kStart && c == '"') {
            state = kQuoted;
            continue;
        }
        if (state == kAfterQuote || c == '"' || c == '\r' || c == '\n' || c == '\0') field.strict = false;
        if (state == kStart) state = kPlain;
        field.value += c;
    }
    if (state == kQuoted) field.strict = false; // not closed
    field.end = text.size();
    fields.push_back(field);
    return fields;
}

// A field as RFC 4180 writes it: in quotes when it holds the delimiter, a
// quote, a carriage return, a line feed or a NUL byte.
std::string Quoted(const std::string& value, char delimiter)
{
    bool plain = true;
    for (const char c : value) plain = plain && c != delimiter && c != '"' && c != '\r' && c != '\n' && c != '\0';
    if (plain) return value;
    std::string quoted = "\"";
    for (const char c : value) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A record as the output carries it: its first `width` fields, padded with
// empty ones; its own bytes when those fields read back as they were read,
// else field by field.
std::string Carried(const std::string& text, const std::vector<Field>& fields, std::size_t width, char delimiter)
{
    const std::size_t kept = std::min(fields.size(), width);
    bool strict = true;
    for (std::size_t i = 0; i < kept; ++i) strict = strict && fields[i].strict;
    std::string out;
    if (strict) {
        out = text.substr(0, fields[kept - 1].end);
    } else {
        for (std::size_t i = 0; i < kept; ++i) {
            if (i > 0) out += delimiter;
            out += Quoted(fields[i].value, delimiter);
        }
    }
    out.append(width - kept, delimiter);
    return out;
}

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// A field as a number: the whole of it read by strtod in the C locale; with
// a decimal comma, the comma is the decimal separator and a full stop is no
// number.
bool Number(const std::string& field, bool decimalComma, double& value)
{
    std::string text = field;
    if (decimalComma) {
        if (text.find('.') != std::string::npos) return false;
        for (char& c : text)
            if (c == ',') c = '.';
    }
    char* end = nullptr;
    const double v = strtod_l(text.c_str(), &end, CLocale());
    if (end == text.c_str() || end != text.c_str() + text.size()) return false;
    value = v;
    return true;
}

// A header name as it names an input: ASCII case and blanks around it aside.
bool Names(const std::string& name, const char* input)
{
    std::size_t b = 0, e = name.size();
    while (b < e && (name[b] == ' ' || name[b] == '\t')) ++b;
    while (e > b && (name[e - 1] == ' ' || name[e - 1] == '\t')) --e;
    if (e - b != std::strlen(input)) return false;
    for (std::size_t i = b; i < e; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (c != input[i - b]) return false;
    }
    return true;
}

// The header as a message shows it.
std::string Excerpt(const std::string& header)
{
    std::size_t size = std::min<std::size_t>(header.size(), 60);
    while (size > 0 && size < header.size() && (static_cast<unsigned char>(header[size]) & 0xC0) == 0x80) --size;
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(header[i]);
        if (c == '\t') text += "\\t";
        else if (c == '\r') text += "\\r";
        else if (c == '\n') text += "\\n";
        else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            text += hex;
        } else {
            text += static_cast<char>(c);
        }
    }
    return size < header.size() ? text + "..." : text;
}

std::string Shortest(double value, bool decimalComma)
{
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    FUZZ_CHECK(r.ec == std::errc());
    std::string s(text, r.ptr);
    if (decimalComma)
        for (char& c : s)
            if (c == '.') c = ',';
    return s;
}

std::uint64_t Bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// What the model gives for a case, remembered across inputs (it depends on
// the case only).
struct Result {
    cogen::Status status;
    std::string message;
    double first, second; // a, b or cdr_tsat, tur_tsat
};

const Result& Evaluated(const cogen::Case& in, cogen::Mode mode)
{
    static std::map<std::array<std::uint64_t, 7>, Result> memo;
    const std::array<std::uint64_t, 7> key = {Bits(in.tur_t),  Bits(in.tur_p),  Bits(in.cdr_p),
                                              Bits(in.stx_t),  Bits(in.eta_hp), Bits(in.eta_lp),
                                              static_cast<std::uint64_t>(mode)};
    const auto found = memo.find(key);
    if (found != memo.end()) return found->second;
    if (memo.size() > 20000) memo.clear();
    const cogen::Outcome out = cogen::Evaluate(in, mode);
    const bool limits = mode == cogen::Mode::kLimits;
    Result r{out.status, out.message, limits ? out.cdr_tsat : out.a, limits ? out.tur_tsat : out.b};
    FUZZ_CHECK(out.status == cogen::Status::kComputed || out.status == cogen::Status::kRejected);
    return memo.emplace(key, r).first->second;
}

struct Options {
    bool decimalComma = false, limits = false;
    int threads = 1;
    bool fileFirst = false, joined = false;
};

// One output row as the check expects it.
struct Row {
    std::vector<std::string> fields; // the carried fields, the header's width
    int status;                      // 0, 2 or 3
    double first, second;            // status 0
    std::string message;
};

// Everything a run must give.
struct Expected {
    int status = 0;
    std::string out, err;
    bool header = false; // the header was written
    char delimiter = ',';
    std::size_t width = 0;
    std::vector<std::string> names; // the output header's fields
    std::vector<Row> rows;
};

Expected Expect(const std::string& in, const Options& options)
{
    Expected e;
    Reader reader(in);
    Record header;
    const char* const readFailure[] = {"", "", "a quoted field is not closed at the end of the input",
                                       "a record longer than 1048576 bytes (a quoted field not closed?)"};
    switch (const Reader::Result r = reader.Next(kAnyDelimiter, header)) {
    case Reader::kEnd:
        e.status = 1;
        e.err = "cogen-batch: error: line " + std::to_string(reader.Line()) + ": no header: the input is empty\n";
        return e;
    case Reader::kNotClosed:
    case Reader::kTooLong:
        e.status = 4;
        e.err = "cogen-batch: error: line " + std::to_string(reader.FailLine()) + ": " + readFailure[r] + "\n";
        return e;
    case Reader::kRecord: break;
    }

    const char d = HeaderDelimiter(header.text, options.decimalComma ? ';' : ',');
    e.delimiter = d;
    const std::vector<Field> names = Fields(header.text, d);
    e.width = names.size();
    const std::string where = "cogen-batch: error: line " + std::to_string(header.line) + ": ";
    const std::string asRead = " (header read as '" + Excerpt(header.text) + "' with delimiter " +
                               (d == '\t' ? std::string("tab") : "'" + std::string(1, d) + "'");
    if (options.decimalComma && d == ',') {
        e.status = 1;
        e.err = where + "--decimal-comma needs fields separated by semicolons or tabs, not commas" + asRead + ")\n";
        return e;
    }
    const cogen::Mode mode = options.limits ? cogen::Mode::kLimits : cogen::Mode::kCalculate;
    const int recognised = options.limits ? 3 : 6; // TUR_T, TUR_P, CDR_P (STX_T, ETA_HP, ETA_LP)
    const int required = options.limits ? 3 : 4;
    int column[cogen::kInputs] = {-1, -1, -1, -1, -1, -1};
    bool numbers = true;
    for (std::size_t f = 0; f < names.size(); ++f) {
        double unused;
        numbers = numbers && Number(names[f].value, options.decimalComma, unused);
        for (int c = 0; c < recognised; ++c) {
            if (!Names(names[f].value, cogen::kInputNames[c])) continue;
            if (column[c] >= 0) {
                e.status = 1;
                e.err = where + "the header names the column " + cogen::kInputNames[c] + " twice\n";
                return e;
            }
            column[c] = static_cast<int>(f);
        }
    }
    for (int c = 0; c < required; ++c) {
        if (column[c] >= 0) continue;
        e.status = 1;
        e.err = where + "the header has no column " + cogen::kInputNames[c] + asRead +
                (numbers ? "; it holds numbers only: is the header line missing?)\n" : ")\n");
        return e;
    }

    e.header = true;
    for (const Field& f : names) e.names.push_back(f.value);
    e.out = Carried(header.text, names, e.width, d);
    for (const char* name : {options.limits ? "cdr_tsat" : "a", options.limits ? "tur_tsat" : "b", "status", "error"}) {
        e.out += d;
        e.out += name;
        e.names.push_back(name);
    }
    e.out += '\n';

    const char delimiters[2] = {d, '\0'};
    bool failed = false;
    for (;;) {
        Record record;
        const Reader::Result r = reader.Next(delimiters, record);
        if (r == Reader::kEnd) break;
        if (r != Reader::kRecord) {
            e.status = 4;
            e.err += "cogen-batch: error: line " + std::to_string(reader.FailLine()) + ": " + readFailure[r] + "\n";
            return e;
        }
        const std::vector<Field> fields = Fields(record.text, d);
        Row row{{}, 0, 0, 0, ""};
        for (std::size_t f = 0; f < e.width; ++f) row.fields.push_back(f < fields.size() ? fields[f].value : "");
        const std::size_t n = fields.size(), w = e.width;
        if (n != w) {
            row.status = 2;
            row.message = "the row has " + std::to_string(n) + " fields, the header has " + std::to_string(w);
            if (n == w + 1)
                row.message += ": the extra field " + std::to_string(n) + " is dropped";
            else if (n > w + 1)
                row.message += ": the " + std::to_string(n - w) + " extra fields " + std::to_string(w + 1) + " to " +
                               std::to_string(n) + " are dropped";
            e.err += "cogen-batch: error: line " + std::to_string(record.line) + ": " + row.message + "\n";
        } else {
            cogen::Case c;
            double* const value[cogen::kInputs] = {&c.tur_t, &c.tur_p, &c.cdr_p, &c.stx_t, &c.eta_hp, &c.eta_lp};
            for (int i = 0; i < recognised && row.status == 0; ++i) {
                if (column[i] < 0) continue;
                const std::string& text = fields[static_cast<std::size_t>(column[i])].value;
                if (i >= cogen::kEtaHp && text.empty()) continue; // the default, as without the column
                if (Number(text, options.decimalComma, *value[i])) continue;
                row.status = 2;
                row.message = "field '" + text + "' of column " + cogen::kInputNames[i] + " is not a number";
                double unused;
                if (d == ',') {
                } else if (options.decimalComma) {
                    if (text.find('.') != std::string::npos && Number(text, false, unused))
                        row.message += " (with --decimal-comma the decimal separator is a comma)";
                } else if (text.find(',') != std::string::npos && Number(text, true, unused)) {
                    row.message += " (a decimal comma needs --decimal-comma)";
                }
            }
            if (row.status == 0) {
                const Result& result = Evaluated(c, mode);
                if (result.status == cogen::Status::kComputed) {
                    row.first = result.first;
                    row.second = result.second;
                } else {
                    row.status = 3;
                    row.message = result.message;
                }
            }
        }
        failed = failed || row.status != 0;
        e.out += Carried(record.text, fields, w, d);
        e.out += d;
        if (row.status == 0) {
            e.out += Shortest(row.first, options.decimalComma);
            e.out += d;
            e.out += Shortest(row.second, options.decimalComma);
        } else {
            e.out += d;
        }
        e.out += d;
        e.out += static_cast<char>('0' + row.status);
        e.out += d;
        e.out += Quoted(row.message, d);
        e.out += '\n';
        e.rows.push_back(row);
    }
    if (reader.Unended() > 0)
        e.err += "cogen-batch: warning: line " + std::to_string(reader.Unended()) +
                 ": the last record has no line end (was the input cut short?)\n";
    e.status = failed ? 3 : 0;
    return e;
}

// ---------------------------------------------------------------------------
// The output, read back as strict RFC 4180: false on anything RFC 4180 does
// not allow (a quote, carriage return or NUL byte in an unquoted field, text
// after a closing quote, a quoted field not closed, a last record without
// its line end).
bool ParseStrict(const std::string& text, char delimiter, std::vector<std::vector<std::string>>& rows)
{
    std::vector<std::string> row;
    std::string field;
    enum { kStart, kPlain, kQuoted, kClosed } state = kStart;
    for (const char c : text) {
        if (state == kQuoted) {
            if (c == '"') state = kClosed;
            else field += c;
            continue;
        }
        if (state == kClosed && c == '"') { // "" in a quoted field
            field += c;
            state = kQuoted;
            continue;
        }
        if (state == kStart && c == '"') {
            state = kQuoted;
            continue;
        }
        if (c == delimiter || c == '\n') {
            row.push_back(field);
            field.clear();
            state = kStart;
            if (c == '\n') {
                rows.push_back(row);
                row.clear();
            }
            continue;
        }
        if (state == kClosed || c == '"' || c == '\r' || c == '\0') return false;
        field += c;
        state = kPlain;
    }
    return state == kStart && row.empty() && field.empty();
}

// A number of the output read back: the whole text, by strtod in the C
// locale, with the decimal comma turned into a full stop.
bool ReadBack(std::string text, bool decimalComma, double& value)
{
    if (decimalComma) {
        if (text.find('.') != std::string::npos) return false;
        for (char& c : text)
            if (c == ',') c = '.';
    }
    char* end = nullptr;
    value = strtod_l(text.c_str(), &end, CLocale());
    return !text.empty() && end == text.c_str() + text.size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ReportToRealStandardError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Options options;
    const unsigned flags = size > 0 ? data[0] : 0;
    options.decimalComma = (flags & 1) != 0;
    options.limits = (flags & 2) != 0;
    options.threads = (flags & 4) != 0 ? 2 : 1;
    options.fileFirst = (flags & 8) != 0;
    options.joined = (flags & 16) != 0;
    const std::string in = size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();

    static InputFile file;
    file.Write(in);
    std::vector<std::string> args = {"cogen-batch"};
    if (options.fileFirst) args.push_back(file.Path());
    if (options.decimalComma) args.push_back("--decimal-comma");
    if (options.joined) {
        args.push_back("--threads=" + std::to_string(options.threads));
    } else {
        args.push_back("--threads");
        args.push_back(std::to_string(options.threads));
    }
    if (options.limits) args.push_back("--limits");
    if (!options.fileFirst) args.push_back(file.Path());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    static Capture out(1), err(2);
    std::fflush(stdout);
    std::fflush(stderr);
    out.Begin();
    err.Begin();
    const int status = RunBatch(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    std::fflush(stderr);
    const std::string e = err.End(), o = out.End();

    FUZZ_CHECK(status == 0 || status == 1 || status == 3 || status == 4);
    const Expected x = Expect(in, options);
    if (status != x.status) std::fprintf(stderr, "status %d, expected %d\n", status, x.status);
    FUZZ_CHECK(status == x.status);

    // A header that failed: nothing on standard output.
    if (!x.header) {
        FUZZ_CHECK(o.empty());
        FUZZ_CHECK_TEXT(x.err, e);
        return 0;
    }

    // The output as CSV: whole rows, each as wide as the header plus four.
    std::vector<std::vector<std::string>> rows;
    FUZZ_CHECK(ParseStrict(o, x.delimiter, rows));
    FUZZ_CHECK(!rows.empty());
    for (const std::vector<std::string>& row : rows) FUZZ_CHECK(row.size() == x.width + 4);
    FUZZ_CHECK(rows[0] == x.names);
    // Row k: record k's fields and what the model gives for them.
    FUZZ_CHECK(rows.size() == x.rows.size() + 1);
    for (std::size_t r = 0; r < x.rows.size(); ++r) {
        const std::vector<std::string>& got = rows[r + 1];
        const Row& want = x.rows[r];
        FUZZ_CHECK(std::equal(want.fields.begin(), want.fields.end(), got.begin()));
        const std::size_t w = x.width;
        FUZZ_CHECK(got[w + 2] == std::string(1, static_cast<char>('0' + want.status)));
        FUZZ_CHECK(got[w + 3] == want.message);
        if (want.status != 0) {
            FUZZ_CHECK(got[w].empty() && got[w + 1].empty());
            continue;
        }
        double first = 0, second = 0;
        FUZZ_CHECK(ReadBack(got[w], options.decimalComma, first));
        FUZZ_CHECK(ReadBack(got[w + 1], options.decimalComma, second));
        FUZZ_CHECK(Bits(first) == Bits(want.first) && Bits(second) == Bits(want.second));
        FUZZ_CHECK(got[w] == Shortest(want.first, options.decimalComma));
        FUZZ_CHECK(got[w + 1] == Shortest(want.second, options.decimalComma));
    }
    // Byte for byte.
    FUZZ_CHECK_TEXT(x.out, o);
    FUZZ_CHECK_TEXT(x.err, e);
    return 0;
}
