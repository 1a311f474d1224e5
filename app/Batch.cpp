#include "Batch.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "Cogen.h"
#include "Number.h"

namespace {
const char* const kDefaultName = "cogen-batch";

enum ExitStatus { kAllComputed = 0, kUsage = 1, kSomeFailed = 3, kInputOutput = 4 };
enum RowStatus { kComputed = 0, kNotANumber = 2, kRejected = 3 };

const std::size_t kMaxRecordBytes = 1 << 20; // one record, quoted line breaks included
const std::size_t kBlockRows = 1024;         // a block of work ends at this many rows
const std::size_t kBlockBytes = 1 << 18;     // or at this much record text
const std::size_t kReadBytes = 1 << 16;      // one read from the input
const int kMaxThreads = 256;

// The columns the model reads, in the order in which their fields are
// checked (the order of cogen's arguments).
enum Column { kTurT, kTurP, kCdrP, kStxT, kEtaHp, kEtaLp, kColumns };
const char* const kColumnNames[kColumns] = {"TUR_T", "TUR_P", "CDR_P", "STX_T", "ETA_HP", "ETA_LP"};

// Where a CSV scanner stands within a record. RFC 4180, read leniently: a
// quote inside an unquoted field, or after the closing quote of a quoted
// field, is an ordinary character.
enum class Csv { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

// The state after the character c (a line feed outside a quoted field ends
// the record and is never passed here).
Csv NextState(Csv state, char c)
{
    if (c == ',') return state == Csv::kQuoted ? Csv::kQuoted : Csv::kFieldStart;
    if (c == '"') {
        switch (state) {
        case Csv::kFieldStart: return Csv::kQuoted;
        case Csv::kQuoted: return Csv::kQuoteInQuoted;
        case Csv::kQuoteInQuoted: return Csv::kQuoted; // "" in a quoted field: one quote
        case Csv::kUnquoted: return Csv::kUnquoted;
        }
    }
    return state == Csv::kQuoted ? Csv::kQuoted : Csv::kUnquoted;
}

// Calls field(index, value) for every field of one record (its text without
// the line end), quotes removed; returns the number of fields.
template <class Field>
std::size_t SplitFields(const char* p, const char* end, std::string& value, Field field)
{
    std::size_t index = 0;
    Csv state = Csv::kFieldStart;
    value.clear();
    for (; p != end; ++p) {
        const char c = *p;
        if (c == ',' && state != Csv::kQuoted) {
            field(index++, value);
            value.clear();
        } else if (!(c == '"' && (state == Csv::kFieldStart || state == Csv::kQuoted))) {
            value += c;
        }
        state = NextState(state, c);
    }
    field(index++, value);
    return index;
}

// A field of the output: as it is, or quoted when it holds a comma, a quote
// or a line break.
void AppendField(std::string& out, const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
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

// 17 significant digits (printf's %.17g in the C locale): reads back as the
// same double.
void AppendNumber(std::string& out, double value)
{
    char text[32];
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17);
    out.append(text, written.ptr);
}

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

// The records of the input one after the other, blank lines skipped, with
// the line each starts on. At most one record and one read are held.
class RecordReader {
public:
    enum Result { kRecord, kEnd, kFailed };

    explicit RecordReader(int fd) : fd_(fd) {}

    // The next record: its text without the line end is appended to text.
    // kFailed: the input could not be read, or a record is too long or
    // not closed (Failure says which).
    Result Next(std::string& text, long long& line);
    const std::string& Failure() const { return failure_; }
    // The line the next record would start on.
    long long Line() const { return line_; }
    unsigned long long BytesConsumed() const { return consumed_ + pos_; }

private:
    bool Fill();
    Result Fail(const std::string& message)
    {
        failure_ = message;
        return kFailed;
    }

    int fd_;
    std::string buffer_;
    std::size_t pos_ = 0;  // start of the current record in buffer_
    std::size_t scan_ = 0; // first byte of the current record not yet scanned
    Csv state_ = Csv::kFieldStart;
    long long line_ = 1;        // the line the current record starts on
    long long linesInside_ = 0; // line feeds inside quoted fields of it so far
    bool started_ = false, ended_ = false;
    int readError_ = 0;
    std::string failure_;
    unsigned long long consumed_ = 0; // bytes dropped from the buffer
};

// Reads more input after the unread part of the buffer; false at the end of
// the input or on a read error (readError_).
bool RecordReader::Fill()
{
    if (ended_) return false;
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        scan_ -= pos_;
        consumed_ += pos_;
        pos_ = 0;
    }
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kReadBytes);
    ssize_t n;
    do {
        n = read(fd_, &buffer_[kept], kReadBytes);
    } while (n < 0 && errno == EINTR);
    if (n < 0) readError_ = errno;
    buffer_.resize(kept + (n > 0 ? static_cast<std::size_t>(n) : 0));
    if (n <= 0) ended_ = true;
    return n > 0;
}

RecordReader::Result RecordReader::Next(std::string& text, long long& line)
{
    if (!started_) {
        started_ = true;
        while (buffer_.size() < 3 && Fill()) {
        }
        if (buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = scan_ = 3; // UTF-8 byte-order mark
    }
    for (;;) {
        for (; scan_ < buffer_.size(); ++scan_) {
            const char c = buffer_[scan_];
            if (c != '\n') {
                state_ = NextState(state_, c);
                continue;
            }
            if (state_ == Csv::kQuoted) {
                ++linesInside_;
                continue;
            }
            std::size_t end = scan_;
            if (end > pos_ && buffer_[end - 1] == '\r') --end;
            const std::size_t begin = pos_;
            line = line_;
            line_ += linesInside_ + 1;
            linesInside_ = 0;
            state_ = Csv::kFieldStart;
            pos_ = scan_ + 1;
            if (end == begin) continue; // blank line
            ++scan_;
            text.append(buffer_, begin, end - begin);
            return kRecord;
        }
        if (scan_ - pos_ > kMaxRecordBytes)
            return Fail("line " + std::to_string(line_) + ": a record longer than " + std::to_string(kMaxRecordBytes) +
                        " bytes (a quoted field not closed?)");
        if (Fill()) continue;
        if (readError_ != 0) return Fail(std::string("the input could not be read: ") + std::strerror(readError_));
        if (state_ == Csv::kQuoted)
            return Fail("line " + std::to_string(line_) + ": a quoted field is not closed at the end of the input");
        // The last record, without a line end.
        std::size_t end = buffer_.size();
        if (end > pos_ && buffer_[end - 1] == '\r') --end;
        const std::size_t begin = pos_;
        pos_ = scan_ = buffer_.size();
        if (end == begin) return kEnd;
        line = line_;
        text.append(buffer_, begin, end - begin);
        return kRecord;
    }
}

// Which field of a row holds which column.
struct Layout {
    bool limits = false;
    std::size_t fields = 0;       // fields in the header
    std::vector<int> column;      // per field: its Column, or -1 (carried through)
    bool used[kColumns] = {};     // the columns the model reads from this file
};

// The layout from the header; an empty string, or what is wrong with it.
std::string ReadHeader(const std::string& header, bool limits, Layout& layout)
{
    const int required = limits ? kStxT : kEtaHp; // the columns before it
    const int read = limits ? kStxT : kColumns;   // the columns the model reads
    std::string value, problem;
    layout.limits = limits;
    layout.fields = SplitFields(header.data(), header.data() + header.size(), value,
                                [&](std::size_t, const std::string& name) {
                                    int column = -1;
                                    for (int c = 0; c < read; ++c)
                                        if (name == kColumnNames[c]) column = c;
                                    if (column >= 0 && layout.used[column] && problem.empty())
                                        problem = std::string("the header names the column ") + kColumnNames[column] +
                                                  " twice";
                                    if (column >= 0) layout.used[column] = true;
                                    layout.column.push_back(column);
                                });
    if (!problem.empty()) return problem;
    for (int c = 0; c < required; ++c)
        if (!layout.used[c]) return std::string("the header has no column ") + kColumnNames[c];
    return "";
}

// The rows of one block of the input and, once computed, what they give.
struct Block {
    std::string text;                 // the records one after the other
    std::vector<std::size_t> ends;    // where each record ends in text
    std::vector<long long> lines;     // the line each record starts on
    std::string out;                  // the output rows
    std::string diagnostics;          // for standard error
    bool failed = false;              // some row failed
    bool done = false;                // out, diagnostics and failed are complete

    void Clear()
    {
        text.clear();
        ends.clear();
        lines.clear();
        out.clear();
        diagnostics.clear();
        failed = false;
        done = false;
    }
};

// One thread's model and the output row of each record.
class RowEvaluator {
public:
    explicit RowEvaluator(const Layout& layout)
        : layout_(layout), defaultHp_(model_.ETA_HP), defaultLp_(model_.ETA_LP)
    {
    }

    // Appends the output row of one record; returns its status.
    int Evaluate(const char* begin, const char* end, long long line, std::string& out, std::string& diagnostics)
    {
        const std::size_t count = SplitFields(begin, end, value_, [this](std::size_t index, const std::string& text) {
            if (index < layout_.fields && layout_.column[index] >= 0) field_[layout_.column[index]] = text;
        });
        out.append(begin, end);
        if (count != layout_.fields) {
            message_ = "the row has " + std::to_string(count) + " fields, the header has " +
                       std::to_string(layout_.fields);
            diagnostics += "error: line " + std::to_string(line) + ": " + message_ + "\n";
            for (std::size_t i = count; i < layout_.fields; ++i) out += ',';
            return Finish(out, kNotANumber, nullptr);
        }

        double value[kColumns] = {0, 0, 0, 0, defaultHp_, defaultLp_};
        for (int c = 0; c < kColumns; ++c) {
            if (!layout_.used[c]) continue;
            const std::string& text = field_[c];
            if (!ParseNumber(text.c_str(), text.size(), value[c])) {
                message_ = "field '" + text + "' of column " + kColumnNames[c] + " is not a number";
                return Finish(out, kNotANumber, nullptr);
            }
        }

        model_.TUR_T = value[kTurT];
        model_.TUR_P = value[kTurP];
        model_.CDR_P = value[kCdrP];
        if (layout_.limits) {
            if (!model_.Limits()) return Rejected(out);
            const double result[2] = {model_.CDR_TSAT, model_.TUR_TSAT};
            return Finish(out, kComputed, result);
        }
        model_.STX_T = value[kStxT];
        model_.ETA_HP = value[kEtaHp];
        model_.ETA_LP = value[kEtaLp];
        if (!model_.Calculate()) return Rejected(out);
        const double result[2] = {model_.a, model_.b};
        return Finish(out, kComputed, result);
    }

private:
    int Rejected(std::string& out)
    {
        message_ = model_.Error;
        return Finish(out, kRejected, nullptr);
    }

    // The result columns: both numbers (none on failure), status, message.
    int Finish(std::string& out, int status, const double* result)
    {
        out += ',';
        if (result != nullptr) {
            AppendNumber(out, result[0]);
            out += ',';
            AppendNumber(out, result[1]);
        } else {
            out += ',';
        }
        out += ',';
        out += static_cast<char>('0' + status);
        out += ',';
        if (status != kComputed) AppendField(out, message_);
        out += '\n';
        return status;
    }

    const Layout& layout_;
    Cogen model_;
    const double defaultHp_, defaultLp_;
    std::string value_, message_;
    std::string field_[kColumns];
};

// The computing threads: each takes the next block submitted, computes all
// of its rows with its own model and marks it done.
class Workers {
public:
    // As many threads as the system gives, up to count (the results do not
    // depend on how many).
    Workers(int count, const Layout& layout) : layout_(layout)
    {
        try {
            for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
        } catch (const std::system_error&) {
        }
    }

    std::size_t Count() const { return threads_.size(); }

    ~Workers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void Submit(Block* block)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(block);
        }
        work_.notify_one();
    }

    void Wait(const Block* block)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [block] { return block->done; });
    }

private:
    void Run()
    {
        const std::unique_ptr<RowEvaluator> evaluator = std::make_unique<RowEvaluator>(layout_);
        for (;;) {
            Block* block = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (stopping_) return;
                block = queue_.front();
                queue_.pop_front();
            }
            std::size_t begin = 0;
            for (std::size_t r = 0; r < block->ends.size(); ++r) {
                const char* text = block->text.data();
                if (evaluator->Evaluate(text + begin, text + block->ends[r], block->lines[r], block->out,
                                        block->diagnostics) != kComputed)
                    block->failed = true;
                begin = block->ends[r];
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                block->done = true;
            }
            done_.notify_all();
        }
    }

    const Layout& layout_;
    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Block*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// A progress line on standard error when it is a terminal and the run lasts
// more than a second: rows written and, for a regular file, the share read.
class Progress {
public:
    explicit Progress(int inputFd)
    {
        active_ = isatty(2) == 1;
        struct stat info;
        if (fstat(inputFd, &info) == 0 && S_ISREG(info.st_mode)) size_ = static_cast<unsigned long long>(info.st_size);
        start_ = last_ = Clock::now();
    }

    void Update(unsigned long long rows, unsigned long long bytes)
    {
        if (!active_) return;
        const Clock::time_point now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(250)) return;
        last_ = now;
        Show(rows, bytes);
    }

    void Finish(unsigned long long rows, unsigned long long bytes)
    {
        if (!shown_) return;
        Show(rows, bytes);
        EndLine();
    }

    // Before another message: the progress line ends where it stands.
    void EndLine()
    {
        if (open_) WriteAll(2, "\n", 1);
        open_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;

    void Show(unsigned long long rows, unsigned long long bytes)
    {
        char line[96];
        int n = std::snprintf(line, sizeof line, "\rcogen-batch: %llu rows", rows);
        if (size_ > 0 && n > 0 && n < static_cast<int>(sizeof line))
            n += std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " (%llu%%)",
                               (bytes >= size_ ? size_ : bytes) * 100 / size_);
        if (n > 0) WriteAll(2, line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
        shown_ = open_ = true;
    }

    bool active_ = false, shown_ = false, open_ = false;
    unsigned long long size_ = 0;
    Clock::time_point start_, last_;
};

int DefaultThreads()
{
    cpu_set_t set;
    int count = 0;
    if (sched_getaffinity(0, sizeof set, &set) == 0) count = CPU_COUNT(&set);
    if (count < 1) count = static_cast<int>(std::thread::hardware_concurrency());
    return count < 1 ? 1 : count > kMaxThreads ? kMaxThreads : count;
}

// A whole number from 1 to kMaxThreads, digits only.
bool ParseThreads(const char* text, int& threads)
{
    int value = 0;
    const char* end = text + std::strlen(text);
    const std::from_chars_result parsed = std::from_chars(text, end, value);
    if (*text < '0' || *text > '9' || parsed.ec != std::errc() || parsed.ptr != end || value < 1 || value > kMaxThreads)
        return false;
    threads = value;
    return true;
}

int Usage(const char* name, const std::string& problem)
{
    ErrorLine(problem);
    const std::string usage = std::string("usage: ") + name + " [--limits] [--threads N] [FILE]\n";
    WriteAll(2, usage.data(), usage.size());
    return kUsage;
}

// Closes the input file (not standard input) on every way out.
struct InputFile {
    int fd = 0;
    ~InputFile()
    {
        if (fd > 0) close(fd);
    }
};

// The output could not be written: the message, and the status to return.
int OutputFailed()
{
    ErrorLine("the results could not be written to standard output");
    return kInputOutput;
}
} // namespace

int RunBatch(int argc, char* argv[])
{
    const char* name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : kDefaultName;
    bool limits = false;
    int threads = DefaultThreads();
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--limits") {
            limits = true;
        } else if (arg == "--threads") {
            if (++i == argc) return Usage(name, "--threads needs a number");
            if (!ParseThreads(argv[i], threads))
                return Usage(name, "--threads takes a whole number from 1 to " + std::to_string(kMaxThreads) + ", not '" +
                                       argv[i] + "'");
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage(name, "unknown option '" + arg + "'");
        } else if (path != nullptr) {
            return Usage(name, "more than one input file: '" + std::string(path) + "' and '" + arg + "'");
        } else {
            path = argv[i];
        }
    }

    InputFile input;
    if (path != nullptr && std::strcmp(path, "-") != 0) {
        do {
            input.fd = open(path, O_RDONLY | O_CLOEXEC);
        } while (input.fd < 0 && errno == EINTR);
        if (input.fd < 0) {
            ErrorLine(std::string("cannot open '") + path + "': " + std::strerror(errno));
            return kInputOutput;
        }
    }

    RecordReader reader(input.fd);
    std::string header;
    long long headerLine = 0;
    switch (reader.Next(header, headerLine)) {
    case RecordReader::kFailed: ErrorLine(reader.Failure()); return kInputOutput;
    case RecordReader::kEnd:
        ErrorLine("line " + std::to_string(reader.Line()) + ": no header: the input is empty");
        return kUsage;
    case RecordReader::kRecord: break;
    }
    Layout layout;
    const std::string problem = ReadHeader(header, limits, layout);
    if (!problem.empty()) {
        ErrorLine("line " + std::to_string(headerLine) + ": " + problem);
        return kUsage;
    }

    // Blocks are read ahead while earlier ones are computed, and written in
    // the order they were read. (The blocks outlive the workers, which may
    // still hold one when an output failure ends the run.)
    std::deque<std::unique_ptr<Block>> inFlight;
    std::vector<std::unique_ptr<Block>> spare;
    Workers workers(threads, layout);
    if (workers.Count() == 0) {
        ErrorLine("no thread could be started to compute the rows");
        return kUsage;
    }
    const std::size_t window = 2 * workers.Count() + 2;

    header += limits ? ",cdr_tsat,tur_tsat,status,error\n" : ",a,b,status,error\n";
    if (!WriteAll(1, header.data(), header.size())) return OutputFailed();
    Progress progress(input.fd);
    unsigned long long rows = 0;
    bool failed = false, more = true;
    RecordReader::Result last = RecordReader::kRecord;
    while (more || !inFlight.empty()) {
        if (more && inFlight.size() < window) {
            std::unique_ptr<Block> block;
            if (spare.empty()) {
                block = std::make_unique<Block>();
            } else {
                block = std::move(spare.back());
                spare.pop_back();
            }
            block->Clear();
            long long line = 0;
            while (block->ends.size() < kBlockRows && block->text.size() < kBlockBytes) {
                last = reader.Next(block->text, line);
                if (last != RecordReader::kRecord) break;
                block->ends.push_back(block->text.size());
                block->lines.push_back(line);
            }
            more = last == RecordReader::kRecord;
            if (!block->ends.empty()) {
                workers.Submit(block.get());
                inFlight.push_back(std::move(block));
            }
            continue;
        }
        Block& block = *inFlight.front();
        workers.Wait(&block);
        if (!block.diagnostics.empty()) {
            progress.EndLine();
            WriteAll(2, block.diagnostics.data(), block.diagnostics.size());
        }
        if (!WriteAll(1, block.out.data(), block.out.size())) {
            progress.EndLine();
            return OutputFailed();
        }
        rows += block.ends.size();
        failed = failed || block.failed;
        progress.Update(rows, reader.BytesConsumed());
        spare.push_back(std::move(inFlight.front()));
        inFlight.pop_front();
    }
    progress.Finish(rows, reader.BytesConsumed());
    if (last == RecordReader::kFailed) {
        ErrorLine(reader.Failure());
        return kInputOutput;
    }
    return failed ? kSomeFailed : kAllComputed;
}
