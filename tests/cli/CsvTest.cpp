// SPDX-License-Identifier: MIT
// The CSV reader and writer of cogen-batch in process: records, their lines
// and fields, however the input arrives, and the failures it reports; the
// delimiter of a header, and records and fields with each delimiter.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Csv.h"

namespace {

struct Record {
    std::string text;
    long long line;
    bool operator==(const Record& o) const { return text == o.text && line == o.line; }
};

std::ostream& operator<<(std::ostream& os, const Record& r) { return os << r.line << ":[" << r.text << "]"; }

struct Read {
    std::vector<Record> records;
    csv::RecordReader::Result last;
    std::string failure;
    long long unended; // the line of a last record without a line end
};

Read ReadAll(int fd, char delimiter = ',')
{
    csv::RecordReader reader(fd, delimiter);
    Read read;
    for (;;) {
        std::string text;
        long long line = 0;
        read.last = reader.Next(text, line);
        if (read.last != csv::RecordReader::kRecord) break;
        read.records.push_back({text, line});
    }
    read.failure = reader.Failure();
    read.unended = reader.UnendedLine();
    return read;
}

// The input as a file.
Read ReadFile(const std::string& input, char delimiter = ',')
{
    const int fd = memfd_create("csv", 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(static_cast<ssize_t>(input.size()), write(fd, input.data(), input.size()));
    lseek(fd, 0, SEEK_SET);
    Read read = ReadAll(fd, delimiter);
    close(fd);
    return read;
}

// The input through a pipe, written in pieces of `piece` bytes: records
// arrive split at every place.
Read ReadPipe(const std::string& input, std::size_t piece)
{
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    std::thread writer([&] {
        for (std::size_t at = 0; at < input.size(); at += piece)
            if (write(fds[1], input.data() + at, std::min(piece, input.size() - at)) < 0) break;
        close(fds[1]);
    });
    Read read = ReadAll(fds[0]);
    writer.join();
    close(fds[0]);
    return read;
}

struct Case {
    const char* what;
    std::string input;
    std::vector<Record> records;
};

const Case kCases[] = {
    {"empty input", "", {}},
    {"one record, line end", "a,b\n", {{"a,b", 1}}},
    {"no line end at the end", "a,b\nc,d", {{"a,b", 1}, {"c,d", 2}}},
    {"CRLF line ends", "a,b\r\nc,d\r\n", {{"a,b", 1}, {"c,d", 2}}},
    {"CR before the end of the input", "a\r", {{"a", 1}}},
    {"a lone CR inside a record stays", "a\rb\n", {{"a\rb", 1}}},
    {"blank lines are skipped and counted", "\n\na\n\r\n\nb\n\n", {{"a", 3}, {"b", 6}}},
    {"byte-order mark", "\xEF\xBB\xBFTUR_T\n1\n", {{"TUR_T", 1}, {"1", 2}}},
    {"byte-order mark only", "\xEF\xBB\xBF", {}},
    {"line breaks inside quotes", "\"a\nb\",c\nd\n", {{"\"a\nb\",c", 1}, {"d", 3}}},
    {"quoted CRLF", "\"a\r\n\",x\r\ny\r\n", {{"\"a\r\n\",x", 1}, {"y", 3}}},
    {"doubled quotes", "\"a\"\"\nb\"\nc\n", {{"\"a\"\"\nb\"", 1}, {"c", 3}}},
    {"quote inside an unquoted field", "a\"b,c\nd\n", {{"a\"b,c", 1}, {"d", 2}}},
    {"NUL bytes are data", std::string("a\0b\n", 4), {{std::string("a\0b", 3), 1}}},
};

TEST(Csv, RecordsAndTheirLines)
{
    for (const Case& c : kCases) {
        const Read read = ReadFile(c.input);
        EXPECT_EQ(csv::RecordReader::kEnd, read.last) << c.what << ": " << read.failure;
        EXPECT_EQ(c.records, read.records) << c.what;
        for (std::size_t piece : {1, 2, 3, 7}) {
            const Read piped = ReadPipe(c.input, piece);
            EXPECT_EQ(c.records, piped.records) << c.what << ", pieces of " << piece;
        }
    }
}

// The line of a last record without a line feed, for a warning that the
// input may have been cut.
TEST(Csv, LastRecordWithoutLineEnd)
{
    const struct {
        std::string input;
        long long line; // 0: none
    } cases[] = {
        {"", 0},          {"a\n", 0},      {"a\r\n", 0},      {"a\n\n\n", 0}, {"a\nb", 2},
        {"a\n\nb\r", 3},  {"a", 1},         {"\"x\ny\"", 1}, {"a\n\"x\ny\"", 2}, {"a\n\r", 0},
        {"\xEF\xBB\xBF" "a", 1},
    };
    for (const auto& c : cases) {
        const Read read = ReadFile(c.input);
        EXPECT_EQ(csv::RecordReader::kEnd, read.last) << c.input;
        EXPECT_EQ(c.line, read.unended) << "[" << c.input << "]";
        for (std::size_t piece : {1, 2}) EXPECT_EQ(c.line, ReadPipe(c.input, piece).unended) << "[" << c.input << "]";
    }
}

// Records longer than a read, and a record that ends exactly where a read
// does.
TEST(Csv, RecordsAcrossReads)
{
    const std::string big(200000, 'x');
    std::string input = "h\n" + big + "\n\"" + big + "\n" + big + "\"\n";
    input += std::string(65536 - 2 - input.size() % 65536, 'y') + "\n" + "last";
    const Read read = ReadFile(input);
    ASSERT_EQ(csv::RecordReader::kEnd, read.last) << read.failure;
    ASSERT_EQ(5u, read.records.size());
    EXPECT_EQ(big, read.records[1].text);
    EXPECT_EQ('"' + big + '\n' + big + '"', read.records[2].text);
    EXPECT_EQ(5, read.records[3].line);
    EXPECT_EQ((Record{"last", 6}), read.records[4]);
}

TEST(Csv, Failures)
{
    const std::size_t max = csv::RecordReader::kMaxRecordBytes;
    struct Failure {
        const char* what;
        std::string input;
        std::size_t records;
        std::string message;
    } const failures[] = {
        {"a quote not closed", "a\n\"b\nc\n", 1, "line 2: a quoted field is not closed at the end of the input"},
        {"a record far over the limit", "a\n" + std::string(3 * max, 'x') + "\n", 1,
         "line 2: a record longer than 1048576 bytes (a quoted field not closed?)"},
        {"an unclosed quote runs on", "h\n\"" + std::string(2 * max, '\n'), 1,
         "line 2: a record longer than 1048576 bytes (a quoted field not closed?)"},
    };
    for (const Failure& f : failures) {
        const Read read = ReadFile(f.input);
        EXPECT_EQ(csv::RecordReader::kFailed, read.last) << f.what;
        EXPECT_EQ(f.records, read.records.size()) << f.what;
        EXPECT_EQ(f.message, read.failure) << f.what;
    }
    // At the limit a record is read.
    const Read atLimit = ReadFile(std::string(max, 'x') + "\n");
    EXPECT_EQ(csv::RecordReader::kEnd, atLimit.last) << atLimit.failure;
}

// The limit on a record's length holds to the byte, however the input
// arrives: a file, or a pipe written in small or large pieces.
TEST(Csv, RecordLimitToTheByte)
{
    const std::size_t max = csv::RecordReader::kMaxRecordBytes;
    const std::string tooLong = "line 2: a record longer than 1048576 bytes (a quoted field not closed?)";
    const std::string quoted = "\"" + std::string(max / 2 - 1, 'x') + "\n" + std::string(max / 2 - 2, 'y') + "\"";
    const struct {
        const char* what;
        std::string record, end;
        bool read;
    } cases[] = {
        {"at the limit, LF", std::string(max, 'x'), "\n", true},
        {"at the limit, CRLF", std::string(max, 'x'), "\r\n", true},
        {"at the limit, at the end of the input", std::string(max, 'x'), "", true},
        {"at the limit, quoted with a line break", quoted, "\n", true},
        {"one over, LF", std::string(max + 1, 'x'), "\n", false},
        {"one over, CRLF", std::string(max + 1, 'x'), "\r\n", false},
        {"one over, a CR last", std::string(max, 'x') + "\r", "\r\n", false},
        {"one over, at the end of the input", std::string(max + 1, 'x'), "", false},
        {"one over, quoted with a line break", quoted + "z", "\n", false},
    };
    for (const auto& c : cases) {
        // A record before and, when the record has a line end, one after.
        const std::string input = "h\n" + c.record + c.end + (c.end.empty() ? "" : "t\n");
        const std::size_t pieces[] = {0, 1000, 4093, 65535, 65537, 1 << 21}; // 0: a file
        for (const std::size_t piece : pieces) {
            const Read read = piece == 0 ? ReadFile(input) : ReadPipe(input, piece);
            const std::string how =
                std::string(c.what) + (piece == 0 ? ", a file" : ", a pipe written " + std::to_string(piece) + " bytes at a time");
            if (c.read) {
                EXPECT_EQ(csv::RecordReader::kEnd, read.last) << how << ": " << read.failure;
                ASSERT_EQ(c.end.empty() ? 2u : 3u, read.records.size()) << how;
                EXPECT_TRUE(c.record == read.records[1].text) << how;
            } else {
                EXPECT_EQ(csv::RecordReader::kFailed, read.last) << how;
                EXPECT_EQ(1u, read.records.size()) << how;
                EXPECT_EQ(tooLong, read.failure) << how;
            }
        }
    }
}

// A descriptor that does not block (O_NONBLOCK) is waited on, not taken for
// a read error.
TEST(Csv, InputThatDoesNotBlockIsWaitedFor)
{
    int fds[2];
    ASSERT_EQ(0, pipe2(fds, O_NONBLOCK));
    std::thread writer([&fds] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(4, write(fds[1], "a,b\n", 4));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(3, write(fds[1], "c\nd", 3));
        close(fds[1]);
    });
    const Read read = ReadAll(fds[0]);
    writer.join();
    close(fds[0]);
    EXPECT_EQ(csv::RecordReader::kEnd, read.last) << read.failure;
    EXPECT_EQ((std::vector<Record>{{"a,b", 1}, {"c", 2}, {"d", 3}}), read.records);
}

TEST(Csv, ReadErrorIsReported)
{
    const int fd = memfd_create("csv", 0);
    ASSERT_GE(fd, 0);
    close(fd); // reading a closed descriptor fails with EBADF
    const Read read = ReadAll(fd);
    EXPECT_EQ(csv::RecordReader::kFailed, read.last);
    EXPECT_EQ("the input could not be read: Bad file descriptor", read.failure);
}

std::vector<std::string> Split(const std::string& record, char delimiter = ',')
{
    std::vector<std::string> fields;
    std::string value;
    bool asRead = false;
    const char* const end = record.data() + record.size();
    const std::size_t n = csv::SplitFields(
        record.data(), end, delimiter, value,
        [&](std::size_t index, std::string_view text) {
            EXPECT_EQ(fields.size(), index);
            fields.push_back(std::string(text));
        },
        &asRead);
    EXPECT_EQ(fields.size(), n);
    // Whether the text reads back as the same fields: as LeadingFields says.
    const csv::Leading leading = csv::LeadingFields(record.data(), end, n, delimiter);
    EXPECT_EQ(leading.asRead, asRead) << "[" << record << "]";
    EXPECT_EQ(end, leading.end) << "[" << record << "]";
    return fields;
}

// The text with every comma made the delimiter d.
std::string With(std::string text, char d)
{
    for (char& c : text)
        if (c == ',') c = d;
    return text;
}

TEST(Csv, FieldsOfARecord)
{
    using V = std::vector<std::string>;
    const struct {
        std::string record; // its commas made the delimiter, and those of the fields too
        V fields;
    } cases[] = {
        {"", {""}},
        {",", {"", ""}},
        {"a,b,c", {"a", "b", "c"}},
        {"\"a,b\",c", {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",", {"say \"hi\"", ""}},
        {"\"a\nb\"", {"a\nb"}},
        {"\"\",x", {"", "x"}},
        // Read leniently: a quote in an unquoted field, or text after a
        // closing quote, is kept.
        {"a\"b,c", {"a\"b", "c"}},
        {"\"a\"b\"c", {"ab\"c"}},
        {" a , \"b\"", {" a ", " \"b\""}},
        // Quoted fields: cut out, or collected when they hold "" or are
        // followed by text (or not closed).
        {"\"a\",b", {"a", "b"}},
        {"b,\"a\"", {"b", "a"}},
        {"\"\",\"\"", {"", ""}},
        {"\"\"\"\"", {"\""}},
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"\"ab,c", {"ab,c"}},
        {"\"a\"b,c", {"ab", "c"}},
        {std::string("a\0,\r", 4), {std::string("a\0", 2), "\r"}},
    };
    for (const char d : {',', ';', '\t'}) {
        for (const auto& c : cases) {
            V fields;
            for (const std::string& f : c.fields) fields.push_back(With(f, d));
            EXPECT_EQ(fields, Split(With(c.record, d), d)) << "[" << With(c.record, d) << "]";
        }
    }
    // The other two are text like any other.
    EXPECT_EQ((V{"a;b\tc", "d"}), Split("a;b\tc,d", ','));
    EXPECT_EQ((V{"0,1", "a\tb", "x;y"}), Split("0,1;a\tb;\"x;y\"", ';'));
    EXPECT_EQ((V{"0,1;2", "", "c"}), Split("0,1;2\t\"\"\tc", '\t'));
    EXPECT_EQ((V{"a,\"b\"", "c"}), Split("a,\"b\";c", ';'));
}

// The delimiter of a header: of comma, semicolon and tab the one outside
// quotes, the most frequent of several (a tie: the first), the fallback
// without any.
TEST(Csv, DelimiterOfAHeader)
{
    const struct {
        std::string header;
        char delimiter;
    } cases[] = {
        {"TUR_T,TUR_P,CDR_P,STX_T", ','},
        {"TUR_T;TUR_P;CDR_P;STX_T", ';'},
        {"TUR_T\tTUR_P\tCDR_P\tSTX_T", '\t'},
        {"", '|'},
        {"TUR_T", '|'},
        {"TUR_T TUR_P", '|'},
        // Inside quotes they do not count (a quote after any of them opens a
        // quoted field; "" inside it is a quote).
        {"\"p, bar\";\"t, C\";x", ';'},
        {"\"a;b;c\",\"d;e\"", ','},
        {"x;\"a,b,c\"\"d,e\";y", ';'},
        {"\"a\tb\"", '|'},
        {"\"a,b", '|'}, // a quote not closed runs to the end
        // A quote inside an unquoted field is ordinary.
        {"a\"b,c\"d;e;f", ';'},
        // Several: the most frequent.
        {"site;TUR_T;TUR_P;CDR_P;STX_T;note, one, two", ';'},
        {"a,b,c;d", ','},
        {"a;b\tc\td", '\t'},
        // A tie: the first of them.
        {"a,b;c", ','},
        {"a;b,c", ';'},
        {"a\tb;c,d", '\t'},
        {"a;b\tc;d\te", ';'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.delimiter, csv::HeaderDelimiter(c.header.data(), c.header.data() + c.header.size(), '|'))
            << "[" << c.header << "]";
}

// Where a record ends depends on the delimiter: a quote opens a quoted field
// (whose line feeds do not end the record) only at the start of a field.
// Before the delimiter is known, after any of the three; after
// SetDelimiter, after the delimiter only.
TEST(Csv, RecordsWithEachDelimiter)
{
    const std::string input = "x;\"a\nb\"\ny\t\"c\nd\"\n";
    const struct {
        char delimiter;
        std::vector<Record> records;
    } cases[] = {
        {',', {{"x;\"a", 1}, {"b\"", 2}, {"y\t\"c", 3}, {"d\"", 4}}},
        {';', {{"x;\"a\nb\"", 1}, {"y\t\"c", 3}, {"d\"", 4}}},
        {'\t', {{"x;\"a", 1}, {"b\"", 2}, {"y\t\"c\nd\"", 3}}},
        {csv::kAnyDelimiter, {{"x;\"a\nb\"", 1}, {"y\t\"c\nd\"", 3}}},
    };
    for (const auto& c : cases) {
        const Read read = ReadFile(input, c.delimiter);
        EXPECT_EQ(csv::RecordReader::kEnd, read.last) << read.failure;
        EXPECT_EQ(c.records, read.records) << "delimiter " << static_cast<int>(c.delimiter);
    }

    // The header before its delimiter is known, the records after with it.
    const std::string file = "h;\"1\n2\",x\n\"3\n4\";y\nz,\"5\n6\"\nz;\"7\n8\"\n";
    const int fd = memfd_create("csv", 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(file.size()), write(fd, file.data(), file.size()));
    lseek(fd, 0, SEEK_SET);
    csv::RecordReader reader(fd, csv::kAnyDelimiter);
    std::vector<Record> records;
    std::string text;
    long long line = 0;
    ASSERT_EQ(csv::RecordReader::kRecord, reader.Next(text, line));
    records.push_back({text, line});
    reader.SetDelimiter(',');
    for (text.clear(); reader.Next(text, line) == csv::RecordReader::kRecord; text.clear()) records.push_back({text, line});
    close(fd);
    EXPECT_EQ((std::vector<Record>{
                  {"h;\"1\n2\",x", 1}, {"\"3\n4\";y", 3}, {"z,\"5\n6\"", 5}, {"z;\"7", 7}, {"8\"", 8}}),
              records);
}

TEST(Csv, FieldsWrittenReadBack)
{
    for (const char d : {',', ';', '\t'}) {
        for (const std::string text :
             {"", "plain", "a,b", "a;b", "a\tb", "say \"hi\"", "two\nlines", "cr\r", "\"", ",,", ";\t,"}) {
            std::string record;
            csv::AppendField(record, text, d);
            record += d;
            csv::AppendField(record, "next", d);
            EXPECT_EQ((std::vector<std::string>{text, "next"}), Split(record, d)) << record;
        }
    }
    // Quoted only where needed: the delimiter, not the other two.
    const struct {
        std::string text;
        char delimiter;
        std::string out;
    } cases[] = {
        {"40", ',', "40"},
        {std::string("a\0b", 3), ',', std::string("\"a\0b\"", 5)}, // a NUL byte is quoted
        {"0,1", ',', "\"0,1\""},
        {"0,1", ';', "0,1"},
        {"0,1", '\t', "0,1"},
        {"a;b", ',', "a;b"},
        {"a;b", ';', "\"a;b\""},
        {"a;b", '\t', "a;b"},
        {"a\tb", ',', "a\tb"},
        {"a\tb", ';', "a\tb"},
        {"a\tb", '\t', "\"a\tb\""},
        {"say \"hi\"", ';', "\"say \"\"hi\"\"\""},
    };
    for (const auto& c : cases) {
        std::string out;
        csv::AppendField(out, c.text, c.delimiter);
        EXPECT_EQ(c.out, out) << "[" << c.text << "] delimiter " << static_cast<int>(c.delimiter);
    }
}

// A record written as read when RFC 4180 reads it back as the same fields,
// else field by field; its first `fields` fields only.
TEST(Csv, RecordsWrittenAsReadOrQuoted)
{
    const struct {
        std::string record;
        std::size_t fields;
        std::string out;
        bool asRead;
        char delimiter = ',';
    } cases[] = {
        {"a,b,c", 3, "a,b,c", true},
        {"a,b,c", 2, "a,b", true},
        {"a,b,c", 1, "a", true},
        {"a,b", 5, "a,b", true},
        {"\"a,b\",\"\",\"x\"\"\ny\"", 3, "\"a,b\",\"\",\"x\"\"\ny\"", true},
        {"\"400\",\"q\rr\"", 9, "\"400\",\"q\rr\"", true},
        {"a,b,x\"y", 2, "a,b", true}, // what is dropped does not count
        {"a\"b,\"400\"", 2, "\"a\"\"b\",400", false},
        {"\"a\"b,c", 2, "ab,c", false},
        {"a\rb,c", 2, "\"a\rb\",c", false},
        {"c,b\r", 2, "c,\"b\r\"", false},
        {std::string("a\0b,c", 5), 2, std::string("\"a\0b\",c", 7), false},
        {" \"b\"", 1, "\" \"\"b\"\"\"", false},
        {"a,x\ry,z", 2, "a,\"x\ry\"", false},
        // Other delimiters: only the delimiter separates, and quotes.
        {"a,b;c;d", 2, "a,b;c", true, ';'},
        {"\"a;b\";0,1;x", 2, "\"a;b\";0,1", true, ';'},
        {"a\"b;c,d", 2, "\"a\"\"b\";c,d", false, ';'},
        {"\"a\"b;c", 1, "ab", false, ';'},
        {"a;b\tc,d\te", 2, "a;b\tc,d", true, '\t'},
        {"a\rb\t\"x\ty\"\tz", 2, "\"a\rb\"\t\"x\ty\"", false, '\t'},
    };
    for (const auto& c : cases) {
        const csv::Leading leading =
            csv::LeadingFields(c.record.data(), c.record.data() + c.record.size(), c.fields, c.delimiter);
        EXPECT_EQ(c.asRead, leading.asRead) << "[" << c.record << "] " << c.fields;
        if (c.asRead) {
            EXPECT_EQ(c.out, std::string(c.record.data(), leading.end)) << "[" << c.record << "]";
        }
        std::string out = "x", value;
        csv::AppendRecord(out, c.record.data(), c.record.data() + c.record.size(), c.fields, c.delimiter, value);
        EXPECT_EQ("x" + c.out, out) << "[" << c.record << "] " << c.fields;
    }
}

// Without waiting, the reader gives the records that have come and says
// when no more are ready; a record cut between reads waits for its end.
TEST(Csv, RecordsWithoutWaiting)
{
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    csv::RecordReader reader(fds[0], ',');
    std::string text;
    long long line = 0;
    EXPECT_EQ(csv::RecordReader::kPending, reader.Next(text, line, false));
    ASSERT_EQ(6, write(fds[1], "a,b\nc,", 6));
    EXPECT_EQ(csv::RecordReader::kRecord, reader.Next(text, line, false));
    EXPECT_EQ((Record{"a,b", 1}), (Record{text, line}));
    text.clear();
    EXPECT_EQ(csv::RecordReader::kPending, reader.Next(text, line, false));
    EXPECT_EQ("", text);
    ASSERT_EQ(3, write(fds[1], "d\ne", 3));
    EXPECT_EQ(csv::RecordReader::kRecord, reader.Next(text, line, false));
    EXPECT_EQ((Record{"c,d", 2}), (Record{text, line}));
    text.clear();
    EXPECT_EQ(csv::RecordReader::kPending, reader.Next(text, line, false));
    close(fds[1]);
    EXPECT_EQ(csv::RecordReader::kRecord, reader.Next(text, line, false));
    EXPECT_EQ((Record{"e", 3}), (Record{text, line}));
    EXPECT_EQ(3, reader.UnendedLine());
    EXPECT_EQ(csv::RecordReader::kEnd, reader.Next(text, line, false));
    close(fds[0]);
}

} // namespace
