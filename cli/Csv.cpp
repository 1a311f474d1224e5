// SPDX-License-Identifier: MIT
#include "Csv.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace csv {

using State = RecordReader::State;

// Counts each candidate delimiter outside quotes and picks the most frequent, breaking a tie by
// the earliest first occurrence. For "a;b,c;d", ';' counts 2 and ',' counts 1, so ';' wins. With
// no candidate at all, fallback is returned.
char HeaderDelimiter(const char* p, const char* end, char fallback)
{
    const char candidates[] = {',', ';', '\t'};
    const std::uint64_t any = DelimiterSet(kAnyDelimiter);
    std::size_t count[3] = {}, first[3] = {};
    State state = State::kFieldStart;
    for (const char* begin = p; p != end; ++p) {
        // The state before this character decides whether it is counted. NextState then moves past
        // it.
        if (state != State::kQuoted && InSet(any, *p)) {
            const int k = *p == ',' ? 0 : *p == ';' ? 1 : 2;
            if (count[k]++ == 0) first[k] = static_cast<std::size_t>(p - begin);
        }
        state = NextState(state, *p, any);
    }
    int best = -1;
    for (int k = 0; k < 3; ++k)
        if (count[k] > 0 && (best < 0 || count[k] > count[best] || (count[k] == count[best] && first[k] < first[best])))
            best = k;
    return best < 0 ? fallback : candidates[best];
}

void AppendField(std::string& out, std::string_view text, char delimiter)
{
    const std::uint64_t stops = PlainStops(delimiter);
    // A field with no stop character is copied as is. Otherwise it is quoted with each '"'
    // doubled: a"b becomes "a""b".
    if (std::none_of(text.begin(), text.end(), [stops](char c) { return InSet(stops, c); })) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Walks at most `fields` fields. It returns where the last kept field ends and whether those
// fields can be copied byte for byte. asRead turns false on a stop character in unquoted text or
// on text after a closing quote.
Leading LeadingFields(const char* p, const char* end, std::size_t fields, char delimiter)
{
    const std::uint64_t stops = PlainStops(delimiter);
    bool asRead = true;
    for (std::size_t index = 0;;) {
        if (p != end && *p == '"') {
            for (++p;;) {
                const char* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
                if (quote == nullptr) return {end, false}; // not closed
                p = quote + 1;
                // A quote followed by another quote is an escaped quote; any other quote closes
                // the field.
                if (p == end || *p != '"') break;
                ++p; // "" in a quoted field
            }
            if (p != end && *p != delimiter) asRead = false; // text after the closing quote
        }
        for (; p != end && *p != delimiter; ++p)
            if (InSet(stops, *p)) asRead = false;
        if (p == end) return {end, asRead};
        // Stops at the delimiter after the last kept field, so extra fields are dropped. With
        // fields 2, "a,b,c" ends at the second comma, giving "a,b".
        if (++index == fields) return {p, asRead};
        ++p;
    }
}

void AppendRecord(std::string& out, const char* begin, const char* end, std::size_t fields, char delimiter,
                  std::string& value)
{
    const Leading leading = LeadingFields(begin, end, fields, delimiter);
    if (leading.asRead) {
        out.append(begin, static_cast<std::size_t>(leading.end - begin));
        return;
    }
    // Rewrites the record field by field, with value as scratch space for each field's text;
    // fields past the header's count are skipped.
    SplitFields(begin, end, delimiter, value, [&out, fields, delimiter](std::size_t index, std::string_view text) {
        if (index >= fields) return;
        if (index > 0) out += delimiter;
        AppendField(out, text, delimiter);
    });
}

// Reads more input after the unread part of the buffer; false at the end of
// the input or on a read error (readError_).
bool RecordReader::Fill()
{
    if (ended_) return false;
    if (pos_ > 0) {
        // Drops the consumed prefix and shifts scan_ by the same amount. consumed_ keeps the total
        // offset.
        buffer_.erase(0, pos_);
        scan_ -= pos_;
        consumed_ += pos_;
        pos_ = 0;
    }
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kReadBytes);
    ssize_t n;
    for (;;) {
        n = read(fd_, &buffer_[kept], kReadBytes);
        // EINTR retries at once. EAGAIN and EWOULDBLOCK wait in a blocking poll, then read again.
        if (n >= 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) break;
        if (errno != EINTR) { // a descriptor that does not block: wait for input
            pollfd input{fd_, POLLIN, 0};
            poll(&input, 1, -1);
        }
    }
    if (n < 0) readError_ = errno;
    buffer_.resize(kept + (n > 0 ? static_cast<std::size_t>(n) : 0));
    // Both the end of input (0) and an error end reading; later calls return false at once.
    if (n <= 0) ended_ = true;
    return n > 0;
}

// Whether a read would return at once: input ready, its end, or an error.
bool RecordReader::Ready() const
{
    if (ended_) return true;
    pollfd input{fd_, POLLIN, 0};
    int n;
    do {
        n = poll(&input, 1, 0);
    } while (n < 0 && errno == EINTR);
    // A poll error also counts as ready, so the following read reports it.
    return n != 0;
}

RecordReader::Result RecordReader::TooLong()
{
    return Fail("line " + std::to_string(line_) + ": a record longer than " + std::to_string(kMaxRecordBytes) +
                " bytes (a quoted field not closed?)");
}

RecordReader::Result RecordReader::Next(std::string& text, long long& line, bool wait)
{
    if (!started_) {
        // Waits for three bytes, or the end, so the UTF-8 byte-order mark can be checked before
        // any record.
        while (buffer_.size() < 3 && !ended_) {
            if (!wait && !Ready()) return kPending;
            Fill();
        }
        started_ = true;
        if (buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = scan_ = 3; // UTF-8 byte-order mark
    }
    for (;;) {
        const std::uint64_t delimiters = delimiters_;
        // scan_ and state_ persist between calls, so bytes already scanned are not scanned again
        // when more input arrives.
        for (; scan_ < buffer_.size(); ++scan_) {
            const char c = buffer_[scan_];
            if (c != '\n') {
                state_ = NextState(state_, c, delimiters);
                continue;
            }
            if (state_ == State::kQuoted) {
                // A line end inside quotes belongs to the record; it is counted so line_ stays
                // right.
                ++linesInside_;
                continue;
            }
            std::size_t end = scan_;
            // A CR just before the LF is not part of the record.
            if (end > pos_ && buffer_[end - 1] == '\r') --end;
            const std::size_t begin = pos_;
            if (end - begin > kMaxRecordBytes) return TooLong();
            // (The text first: when it cannot be appended, the record is
            // still the next one.)
            if (end != begin) text.append(buffer_, begin, end - begin);
            line = line_;
            line_ += linesInside_ + 1;
            linesInside_ = 0;
            state_ = State::kFieldStart;
            pos_ = scan_ + 1;
            // A blank line gives no record but still advances line_.
            if (end == begin) continue; // blank line
            ++scan_;
            return kRecord;
        }
        // Over the limit even if a CR and LF follow.
        if (scan_ - pos_ > kMaxRecordBytes + 1) return TooLong();
        if (!wait && !Ready()) return kPending;
        if (Fill()) continue;
        if (readError_ != 0) return Fail(std::string("the input could not be read: ") + std::strerror(readError_));
        if (state_ == State::kQuoted)
            return Fail("line " + std::to_string(line_) + ": a quoted field is not closed at the end of the input");
        // The last record, without a line end.
        std::size_t end = buffer_.size();
        if (end > pos_ && buffer_[end - 1] == '\r') --end;
        const std::size_t begin = pos_;
        if (end - begin > kMaxRecordBytes) return TooLong();
        text.append(buffer_, begin, end - begin);
        // With ended_ set, the next call finds no new input and returns kEnd here.
        pos_ = scan_ = buffer_.size();
        if (end == begin) return kEnd;
        line = line_;
        // Marks the line of the last record, which had no line end.
        unendedLine_ = line_;
        return kRecord;
    }
}

} // namespace csv
