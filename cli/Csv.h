// SPDX-License-Identifier: MIT
#ifndef COGEN_CSV_H
#define COGEN_CSV_H

// Records of CSV (RFC 4180) as cogen-batch reads and writes them, with the
// fields separated by a delimiter: a comma, a semicolon or a tab (what
// spreadsheets write in locales whose decimal separator is a comma, and
// tab-separated files); RFC 4180 is the comma.
//
// Reading is lenient: a quote inside an unquoted field, or after the
// closing quote of a quoted field, is an ordinary character; a record ends
// at a line feed outside quotes, with a carriage return before it dropped;
// blank lines are skipped; a UTF-8 byte-order mark at the start is dropped.
// Writing is strict: what is written reads back as the same fields under
// RFC 4180 with that delimiter, with a field quoted when it holds the
// delimiter, a quote, a carriage return, a line feed or a NUL byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace csv {

// A delimiter is ',', ';' or '\t'. kAnyDelimiter, for a reader that does not
// know the delimiter yet (the header's), stands for all three at once: each
// of them separates fields, so that a quote after any of them opens a
// quoted field.
constexpr char kAnyDelimiter = '\0';

// The bytes that separate fields, as a set of bytes below 64 (bit b for the
// byte b): the delimiter, or all three for kAnyDelimiter.
constexpr std::uint64_t DelimiterSet(char delimiter)
{
    return delimiter == kAnyDelimiter ? (1ull << ',' | 1ull << ';' | 1ull << '\t')
                                      : 1ull << static_cast<unsigned char>(delimiter);
}

// Whether the byte c is in a set of bytes below 64.
inline bool InSet(std::uint64_t set, char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 64 && (set >> u & 1) != 0;
}

// The delimiter of a file, from its header (its first record, without the
// line end): of the comma, the semicolon and the tab, the one that occurs
// most often outside quotes; of several that occur equally often, the one
// that occurs first; `fallback` when none occurs. Quotes are taken as the
// reader takes them before the delimiter is known (kAnyDelimiter).
char HeaderDelimiter(const char* begin, const char* end, char fallback);

// Appends a field to an output record: as it is, or quoted when it holds the
// delimiter, a quote, a carriage return, a line feed or a NUL byte.
void AppendField(std::string& out, std::string_view text, char delimiter);

// The first `fields` (1 or more) fields of a record, its text without the
// line end: where they end (at the delimiter before the next field, or at
// the end of the record), and whether that text, written as it is, reads
// back as the same fields under RFC 4180: each field either unquoted without
// a quote, carriage return, line feed or NUL byte, or quoted from its first
// byte to its last with the quotes inside it doubled.
struct Leading {
    const char* end;
    bool asRead;
};
Leading LeadingFields(const char* begin, const char* end, std::size_t fields, char delimiter);

// Appends the first `fields` fields of a record: its text as read when
// that reads back as the same fields (LeadingFields), else each field as
// AppendField writes it, separated by the delimiter. `value` is a buffer.
void AppendRecord(std::string& out, const char* begin, const char* end, std::size_t fields, char delimiter,
                  std::string& value);

// The records of an input file descriptor one after the other, with the
// line each starts on. At most one record and one read are held.
class RecordReader {
public:
    // kPending: no whole record is held and no input is ready (only when
    // Next is told not to wait).
    enum Result { kRecord, kEnd, kFailed, kPending };

    static const std::size_t kMaxRecordBytes = 1 << 20; // one record, quoted line breaks included

    // delimiter: the file's, or kAnyDelimiter while it is not known.
    RecordReader(int fd, char delimiter) : fd_(fd), delimiters_(DelimiterSet(delimiter)) {}

    // The delimiter of the records after those returned so far (after the
    // header, once it has given the file's delimiter).
    void SetDelimiter(char delimiter) { delimiters_ = DelimiterSet(delimiter); }

    // The next record: its text without the line end is appended to text,
    // and line is the line it starts on. kFailed: the input could not be
    // read, or a record is too long or not closed (Failure says which).
    // Without wait, kPending instead of a read that would block. When
    // memory runs out it throws std::bad_alloc, and Line() is the line of
    // the record that was not read.
    Result Next(std::string& text, long long& line, bool wait = true);
    const std::string& Failure() const { return failure_; }
    // The line the next record would start on.
    long long Line() const { return line_; }
    unsigned long long BytesConsumed() const { return consumed_ + pos_; }
    // The line of the last record when the input ended without a line feed
    // after it; 0 when it did not (or no such record has been returned).
    long long UnendedLine() const { return unendedLine_; }

    // Where a scanner stands within a record.
    enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

private:
    static const std::size_t kReadBytes = 1 << 16; // one read from the input

    bool Fill();
    bool Ready() const;
    Result Fail(const std::string& message)
    {
        failure_ = message;
        return kFailed;
    }
    Result TooLong();

    int fd_;
    std::uint64_t delimiters_; // DelimiterSet of the delimiter
    std::string buffer_;
    std::size_t pos_ = 0;  // start of the current record in buffer_
    std::size_t scan_ = 0; // first byte of the current record not yet scanned
    State state_ = State::kFieldStart;
    long long line_ = 1;        // the line the current record starts on
    long long linesInside_ = 0; // line feeds inside quoted fields of it so far
    long long unendedLine_ = 0;
    bool started_ = false, ended_ = false;
    int readError_ = 0;
    std::string failure_;
    unsigned long long consumed_ = 0; // bytes dropped from the buffer
};

// Where a scanner stands after the character c of a record, with the bytes
// `delimiters` (DelimiterSet) separating fields (a line feed outside quotes
// ends the record and is never passed here).
inline RecordReader::State NextState(RecordReader::State state, char c, std::uint64_t delimiters)
{
    using State = RecordReader::State;
    if (InSet(delimiters, c)) return state == State::kQuoted ? State::kQuoted : State::kFieldStart;
    if (c == '"') {
        switch (state) {
        case State::kFieldStart: return State::kQuoted;
        case State::kQuoted: return State::kQuoteInQuoted;
        case State::kQuoteInQuoted: return State::kQuoted; // "" in a quoted field: one quote
        case State::kUnquoted: return State::kUnquoted;
        }
    }
    return state == State::kQuoted ? State::kQuoted : State::kUnquoted;
}

// The bytes that end an unquoted field (the delimiter) or may not be in one
// as it is written (a quote, a carriage return, a line feed, a NUL byte), as
// a set of bytes below 64.
constexpr std::uint64_t PlainStops(char delimiter)
{
    return DelimiterSet(delimiter) | 1ull << '"' | 1ull << '\r' | 1ull << '\n' | 1ull << '\0';
}

// The first delimiter at or after p, or end; plain becomes false on the way
// at a byte that an unquoted field may not hold as it is written. stops:
// PlainStops(delimiter).
inline const char* EndOfUnquoted(const char* p, const char* end, char delimiter, std::uint64_t stops, bool& plain)
{
    for (;;) {
        while (p != end && !InSet(stops, *p)) ++p;
        if (p == end || *p == delimiter) return p;
        plain = false;
        ++p;
    }
}

// Calls field(index, text) for every field of one record (its text without
// the line end), text a std::string_view of the field with its quotes
// removed, valid during the call; returns the number of fields. `value` is
// the buffer for a field whose quotes cannot simply be cut off. With
// asRead, also says whether the record's text, written as it is, reads back
// as the same fields under RFC 4180 (as LeadingFields does for all of
// them).
template <class Field>
std::size_t SplitFields(const char* p, const char* end, char delimiter, std::string& value, Field field,
                        bool* asRead = nullptr)
{
    const std::uint64_t stops = PlainStops(delimiter);
    std::size_t index = 0;
    bool plain = true;
    for (;;) {
        std::string_view text;
        const char* stop; // the delimiter after the field, or end
        if (p == end || *p != '"') {
            stop = EndOfUnquoted(p, end, delimiter, stops, plain);
            text = std::string_view(p, static_cast<std::size_t>(stop - p));
        } else {
            const char* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1)));
            if (close != nullptr && (close + 1 == end || close[1] == delimiter)) {
                // Quoted, without a quote inside it or text after it.
                text = std::string_view(p + 1, static_cast<std::size_t>(close - p - 1));
                stop = close + 1;
            } else {
                // Quoted with "" standing for a quote, up to the closing
                // quote; what follows that quote up to the next delimiter
                // is taken as it is.
                value.clear();
                for (++p;;) {
                    const char* quote =
                        static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
                    if (quote == nullptr) { // not closed: to the end of the record
                        quote = end;
                        plain = false;
                    }
                    value.append(p, static_cast<std::size_t>(quote - p));
                    p = quote == end ? end : quote + 1;
                    if (p == end || *p != '"') break;
                    value += '"';
                    ++p;
                }
                if (p != end && *p != delimiter) plain = false; // text after the closing quote
                stop = EndOfUnquoted(p, end, delimiter, stops, plain);
                value.append(p, static_cast<std::size_t>(stop - p));
                text = value;
            }
        }
        field(index++, text);
        if (stop == end) {
            if (asRead != nullptr) *asRead = plain;
            return index;
        }
        p = stop + 1;
    }
}

} // namespace csv

#endif
