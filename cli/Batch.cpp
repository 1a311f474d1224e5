// SPDX-License-Identifier: MIT
#include "Batch.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BlockPipeline.h"
#include "Cogen.h"
#include "Csv.h"
#include "ExitStatus.h"
#include "Io.h"
#include "Model.h"
#include "Number.h"
#include "Progress.h"

namespace {
const char* const kDefaultName = "cogen-batch";

enum ExitStatus { kAllComputed = 0, kUsage = 1, kSomeFailed = 3, kInputOutput = 4 };

const std::size_t kBlockRows = 1024;     // a block of work ends at this many rows
const std::size_t kBlockBytes = 1 << 18; // or at this much record text (less with many threads)
// Record text read and not yet written: no block is read beyond it (but one
// block is, when none is in flight).
const std::size_t kTextInFlight = 1 << 22;
const int kMaxThreads = 256; // accepted by --threads; no more are started than CPUs
const std::size_t kKeptBufferBytes = 1 << 16; // a thread's buffers kept from one block to the next

const std::size_t kHeaderExcerptBytes = 60; // of the header, in a message about it

// The shortest text that reads back as the same double (std::to_chars
// without a precision, in the C locale), with a decimal comma instead of the
// full stop when asked.
void AppendNumber(std::string& out, double value, bool decimalComma)
{
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    if (decimalComma) std::replace(text, written.ptr, '.', ',');
    out.append(text, written.ptr);
}

// The dialect of a file and which field of a row holds which input of the
// model.
struct Layout {
    cogen::Mode mode = cogen::Mode::kCalculate;
    char delimiter = ',';           // between fields, in the input and the output
    bool decimalComma = false;      // numbers read and written with a decimal comma
    cogen::Range range = cogen::Range::kDefault; // the model's range (--range)
    std::size_t fields = 0;         // fields in the header
    std::vector<int> column;        // per field: its cogen::Input, or -1 (carried through)
    bool used[cogen::kInputs] = {}; // the inputs the model reads from this file
};

// A header name as it names an input: without the blanks (spaces and tabs)
// around it, ASCII letters in either case.
bool Names(std::string_view name, const char* input)
{
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    name = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    const std::size_t size = std::strlen(input);
    if (name.size() != size) return false;
    for (std::size_t i = 0; i < size; ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != input[i]) return false;
    }
    return true;
}

// The delimiter as a message names it.
std::string DelimiterName(char delimiter)
{
    return delimiter == '\t' ? "tab" : std::string("'") + delimiter + "'";
}

// The header as a message shows it: its first kHeaderExcerptBytes bytes
// (not cutting a UTF-8 character), "..." when there is more, control bytes
// written as \t, \r, \n or \xHH, so that the message stays one line.
std::string Excerpt(const std::string& header)
{
    std::size_t size = std::min(header.size(), kHeaderExcerptBytes);
    while (size < header.size() && size > 0 && (static_cast<unsigned char>(header[size]) & 0xC0) == 0x80) --size;
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(header[i]);
        if (c == '\t') text += "\\t";
        else if (c == '\r') text += "\\r";
        else if (c == '\n') text += "\\n";
        else if (c < 0x20 || c == 0x7F) {
            const char* const hex = "0123456789ABCDEF";
            text += "\\x";
            text += hex[c >> 4];
            text += hex[c & 15];
        } else {
            text += static_cast<char>(c);
        }
    }
    return size < header.size() ? text + "..." : text;
}

// Whether a text, with a decimal comma or not, is a number.
bool IsNumber(std::string text, bool decimalComma)
{
    if (decimalComma) {
        if (text.find('.') != std::string::npos) return false;
        std::replace(text.begin(), text.end(), ',', '.');
    }
    double value = 0;
    return ParseNumber(text.c_str(), text.size(), value);
}

// The layout from the header, read with the delimiter of layout; an empty
// string, or what is wrong with it.
std::string ReadHeader(const std::string& header, cogen::Mode mode, Layout& layout)
{
    const bool limits = mode == cogen::Mode::kLimits;
    const int required = limits ? cogen::kStxT : cogen::kEtaHp; // the inputs before it
    const int read = limits ? cogen::kStxT : cogen::kInputs;    // the inputs the model reads
    const std::string asRead =
        " (header read as '" + Excerpt(header) + "' with delimiter " + DelimiterName(layout.delimiter);
    if (layout.decimalComma && layout.delimiter == ',')
        return "--decimal-comma needs fields separated by semicolons or tabs, not commas" + asRead + ")";
    std::string value, problem;
    bool numbers = true; // every name of the header is a number
    layout.mode = mode;
    layout.fields = csv::SplitFields(header.data(), header.data() + header.size(), layout.delimiter, value,
                                     [&](std::size_t, std::string_view name) {
                                         int column = -1;
                                         for (int c = 0; c < read; ++c)
                                             if (Names(name, cogen::kInputNames[c])) column = c;
                                         if (column >= 0 && layout.used[column] && problem.empty())
                                             problem = std::string("the header names the column ") +
                                                       cogen::kInputNames[column] + " twice";
                                         if (column >= 0) layout.used[column] = true;
                                         layout.column.push_back(column);
                                         numbers = numbers && IsNumber(std::string(name), layout.decimalComma);
                                     });
    if (!problem.empty()) return problem;
    for (int c = 0; c < required; ++c)
        if (!layout.used[c])
            return std::string("the header has no column ") + cogen::kInputNames[c] + asRead +
                   (numbers ? "; it holds numbers only: is the header line missing?)" : ")");
    return "";
}

// One thread's model and the output row of each record.
class RowEvaluator {
public:
    explicit RowEvaluator(const Layout& layout) : layout_(layout) {}

    // Every row of the block.
    void Evaluate(Block& block)
    {
        std::size_t begin = 0;
        for (std::size_t r = 0; r < block.ends.size(); ++r) {
            const char* text = block.text.data();
            if (Evaluate(text + begin, text + block.ends[r], block.lines[r], block.out, block.diagnostics) !=
                cogen::Status::kComputed)
                block.failed = true;
            begin = block.ends[r];
        }
        // A long field leaves long buffers: they are not kept for the next
        // block, so that the memory held does not grow with the threads.
        if (value_.capacity() > kKeptBufferBytes) std::string().swap(value_);
        if (message_.capacity() > kKeptBufferBytes) std::string().swap(message_);
        for (std::string* fields : {field_, number_})
            for (int c = 0; c < cogen::kInputs; ++c)
                if (fields[c].capacity() > kKeptBufferBytes) std::string().swap(fields[c]);
    }

private:
    // Appends the output row of one record; returns its status.
    cogen::Status Evaluate(const char* begin, const char* end, long long line, std::string& out,
                           std::string& diagnostics)
    {
        const char delimiter = layout_.delimiter;
        bool asRead = false;
        const std::size_t count = csv::SplitFields(
            begin, end, delimiter, value_,
            [this](std::size_t index, std::string_view text) {
                if (index < layout_.fields && layout_.column[index] >= 0)
                    field_[layout_.column[index]].assign(text.data(), text.size());
            },
            &asRead);
        if (asRead && count <= layout_.fields)
            out.append(begin, end);
        else
            csv::AppendRecord(out, begin, end, layout_.fields, delimiter, value_);
        if (count != layout_.fields) {
            message_ = "the row has " + std::to_string(count) + " fields, the header has " +
                       std::to_string(layout_.fields);
            if (count == layout_.fields + 1)
                message_ += ": the extra field " + std::to_string(count) + " is dropped";
            else if (count > layout_.fields)
                message_ += ": the " + std::to_string(count - layout_.fields) + " extra fields " +
                            std::to_string(layout_.fields + 1) + " to " + std::to_string(count) + " are dropped";
            diagnostics += Diagnostic("error", "line " + std::to_string(line) + ": " + message_);
            out.append(layout_.fields - std::min(count, layout_.fields), delimiter);
            return Finish(out, cogen::Status::kNotANumber, nullptr);
        }

        // With a decimal comma the model reads each field with its commas and
        // full stops swapped: "0,1" as 0.1, and "0.1" as "0,1", not a number.
        // An empty efficiency field, as a missing column, is the default.
        cogen::Text texts[cogen::kInputs];
        for (int c = 0; c < cogen::kInputs; ++c) {
            if (!layout_.used[c]) continue;
            if ((c == cogen::kEtaHp || c == cogen::kEtaLp) && field_[c].empty()) continue;
            const std::string* text = &field_[c];
            if (layout_.decimalComma) {
                number_[c] = field_[c];
                for (char& d : number_[c])
                    if (d == ',' || d == '.') d = d == ',' ? '.' : ',';
                text = &number_[c];
            }
            texts[c] = {text->c_str(), text->size()};
        }
        const cogen::Outcome outcome = cogen::Evaluate(texts, layout_.mode, model_, layout_.range);
        switch (outcome.status) {
        case cogen::Status::kComputed: {
            const bool limits = layout_.mode == cogen::Mode::kLimits;
            const double result[2] = {limits ? outcome.cdr_tsat : outcome.a, limits ? outcome.tur_tsat : outcome.b};
            return Finish(out, outcome.status, result);
        }
        case cogen::Status::kNotANumber:
            message_ = "field '" + field_[outcome.input] + "' of column " + cogen::kInputNames[outcome.input] +
                       " is not a number" + DecimalHint(field_[outcome.input]);
            break;
        case cogen::Status::kRejected: message_ = outcome.message; break;
        }
        return Finish(out, outcome.status, nullptr);
    }

    // What a field that is not a number would be with the other decimal
    // separator, in a file whose delimiter allows a decimal comma: a hint
    // after the message, or nothing.
    const char* DecimalHint(const std::string& field) const
    {
        if (layout_.delimiter == ',') return "";
        if (layout_.decimalComma) {
            if (field.find('.') != std::string::npos && IsNumber(field, false))
                return " (with --decimal-comma the decimal separator is a comma)";
        } else if (IsDecimalCommaNumber(field.c_str(), field.size())) {
            return " (a decimal comma needs --decimal-comma)";
        }
        return "";
    }

    // The result columns: both numbers (none on failure), status, message.
    cogen::Status Finish(std::string& out, cogen::Status status, const double* result)
    {
        const char delimiter = layout_.delimiter;
        out += delimiter;
        if (result != nullptr) {
            AppendNumber(out, result[0], layout_.decimalComma);
            out += delimiter;
            AppendNumber(out, result[1], layout_.decimalComma);
        } else {
            out += delimiter;
        }
        out += delimiter;
        out += static_cast<char>('0' + ExitStatusOf(status));
        out += delimiter;
        if (status != cogen::Status::kComputed) csv::AppendField(out, message_, delimiter);
        out += '\n';
        return status;
    }

    const Layout& layout_;
    Cogen model_;
    std::string value_, message_;
    std::string field_[cogen::kInputs];
    std::string number_[cogen::kInputs]; // with a decimal comma: the field as the model reads it
};

// The CPUs this process may run on: no more threads than these are started
// (the work is CPU-bound: more would only take memory).
int Cpus()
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

const char* const kSynopsis = " [--limits] [--range R] [--threads N] [--decimal-comma] [FILE]\n";

int Usage(const char* name, const std::string& problem)
{
    ErrorLine(problem);
    const std::string usage = std::string("usage: ") + name + kSynopsis + "Try '" + name + " --help'.\n";
    WriteAll(2, usage.data(), usage.size());
    return kUsage;
}

std::string Help(const char* name)
{
    const std::string p = name;
    return "usage: " + p + kSynopsis +
           "\n"
           "Computes what cogen computes, for every row of a CSV file: the cogeneration\n"
           "coefficients a and b of a steam turbine with one extraction (or, with\n"
           "--limits, the open range of the extraction temperature). Reads FILE\n"
           "(standard input without it or with -) and writes CSV to standard output:\n"
           "every row as it was read, followed by a,b,status,error (with --limits:\n"
           "cdr_tsat,tur_tsat,status,error), in input order. The numbers are the\n"
           "shortest texts that read back as the model's doubles; status is 0\n"
           "(computed), 2 (a field is not a number) or 3 (the model rejected the row),\n"
           "error the message.\n"
           "\n"
           "columns, named by the header in any order and letter case:\n"
           "  TUR_T           turbine inlet temperature, C\n"
           "  TUR_P           turbine inlet pressure, bar\n"
           "  CDR_P           condenser pressure, bar\n"
           "  STX_T           extraction temperature, C (not with --limits)\n"
           "  ETA_HP, ETA_LP  isentropic efficiencies of the expansions to the\n"
           "                  extraction and to the condenser pressure, in (0, 1]\n"
           "                  (optional: 0.88 without the column or in an empty\n"
           "                  field)\n"
           "Other columns are carried through. The fields are separated by the comma,\n"
           "semicolon or tab that the header holds most often outside quotes; the\n"
           "output is separated by the same.\n"
           "\n"
           "options:\n"
           "  --limits          compute the range of STX_T instead of a and b\n"
           "  --threads N       compute with N threads, 1 to 256 (default: the CPUs)\n"
           "  --range R         the model's range, as cogen --range R: default (its\n"
           "                    original range) or if97 (the whole of IAPWS-IF97,\n"
           "                    supercritical inlets included); also --range=R\n"
           "  --decimal-comma   read and write numbers with a decimal comma (0,1); the\n"
           "                    fields must be separated by semicolons or tabs\n"
           "  --help            print this help and exit\n"
           "  --version         print the version and exit\n"
           "\n"
           "exit status:\n"
           "  0  every row computed\n"
           "  1  usage, or a header that is missing, lacks a column or names one twice\n"
           "  3  all rows written, some of them failed (status 2 or 3 in the row)\n"
           "  4  the input could not be read, the output could not be written, or\n"
           "     memory ran out\n"
           "\n"
           "example:\n"
           "  $ printf 'TUR_T;TUR_P;CDR_P;STX_T\\n400;40;0,1;120\\n' | " + p + " --decimal-comma\n"
           "  TUR_T;TUR_P;CDR_P;STX_T;a;b;status;error\n"
           "  400;40;0,1;120;0,1791259083942604;2,241410490151253;0;\n";
}

// The help or the version on standard output: status 0, or 4 when it
// could not be written.
int Answer(const std::string& text)
{
    if (WriteAll(1, text.data(), text.size())) return kAllComputed;
    ErrorLine("the answer could not be written to standard output");
    return kInputOutput;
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

// Memory ran out: the message, written without allocating, and the status
// to return. line: the first line whose row is not written (0: unknown).
int OutOfMemory(long long line)
{
    char text[384];
    const int n = line > 0 ? std::snprintf(text, sizeof text,
                                           "%s: error: out of memory; the rows from line %lld on are not written\n",
                                           ProgramName(), line)
                           : std::snprintf(text, sizeof text, "%s: error: out of memory\n", ProgramName());
    if (n > 0) WriteAll(2, text, std::min(static_cast<std::size_t>(n), sizeof text - 1));
    return kInputOutput;
}

int Batch(int argc, char* argv[])
{
    const char* name = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : kDefaultName;
    if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
    SetProgramName(name);
    bool limits = false, decimalComma = false, options = true;
    cogen::Range range = cogen::Range::kDefault;
    int threads = Cpus();
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!options) {
            // After "--": a file name, whatever it starts with.
        } else if (arg == "--help") {
            return Answer(Help(name));
        } else if (arg == "--version") {
            return Answer(std::string("cogen-batch ") + cogen::Version() + "\n");
        } else if (arg == "--limits") {
            limits = true;
            continue;
        } else if (arg == "--decimal-comma") {
            decimalComma = true;
            continue;
        } else if (arg == "--range" || arg.compare(0, 8, "--range=") == 0) {
            const char* value = arg == "--range" ? (++i == argc ? nullptr : argv[i]) : argv[i] + 8;
            if (value == nullptr) return Usage(name, "--range needs a value");
            if (!cogen::RangeNamed(value, range))
                return Usage(name, std::string("unknown range '") + value + "': default or if97");
            continue;
        } else if (arg == "--threads" || arg.compare(0, 10, "--threads=") == 0) {
            const char* value = arg == "--threads" ? (++i == argc ? nullptr : argv[i]) : argv[i] + 10;
            if (value == nullptr) return Usage(name, "--threads needs a number");
            if (!ParseThreads(value, threads))
                return Usage(name, "--threads takes a whole number from 1 to " + std::to_string(kMaxThreads) + ", not '" +
                                       value + "'");
            continue;
        } else if (arg == "--") {
            options = false;
            continue;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage(name, "unknown option '" + arg + "'");
        }
        if (path != nullptr)
            return Usage(name, "more than one input file: '" + std::string(path) + "' and '" + arg + "'");
        path = argv[i];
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

    // The header is read before its delimiter is known: a quote after any of
    // the delimiters opens a quoted field there. The records after it are
    // read with the delimiter it gives.
    csv::RecordReader reader(input.fd, csv::kAnyDelimiter);
    std::string header;
    long long headerLine = 0;
    switch (reader.Next(header, headerLine)) {
    case csv::RecordReader::kFailed: ErrorLine(reader.Failure()); return kInputOutput;
    case csv::RecordReader::kEnd:
        ErrorLine("line " + std::to_string(reader.Line()) + ": no header: the input is empty");
        return kUsage;
    case csv::RecordReader::kRecord:
    case csv::RecordReader::kPending: break; // (not without waiting)
    }
    Layout layout;
    layout.decimalComma = decimalComma;
    layout.range = range;
    // A header without any delimiter has one column; with a decimal comma,
    // a comma is no delimiter.
    layout.delimiter = csv::HeaderDelimiter(header.data(), header.data() + header.size(), decimalComma ? ';' : ',');
    const std::string problem = ReadHeader(header, limits ? cogen::Mode::kLimits : cogen::Mode::kCalculate, layout);
    if (!problem.empty()) {
        ErrorLine("line " + std::to_string(headerLine) + ": " + problem);
        return kUsage;
    }
    reader.SetDelimiter(layout.delimiter);

    // Blocks are read ahead while earlier ones are computed, and each is
    // written as soon as it and every block before it are done. When the
    // input pauses, the rows read so far go to the threads as a block and
    // are written before the next wait for input, so that a live feed gets
    // its rows promptly. (The blocks outlive the workers, which may still
    // hold one when a failure ends the run.)
    std::deque<std::unique_ptr<Block>> inFlight;
    std::vector<std::unique_ptr<Block>> spare;
    std::unique_ptr<Block> filling; // the block being read
    Workers workers(std::min(threads, Cpus()), [&layout]() -> Workers::Job {
        // One evaluator, with its own model, for each thread.
        std::shared_ptr<RowEvaluator> evaluator = std::make_shared<RowEvaluator>(layout);
        return [evaluator](Block& block) { evaluator->Evaluate(block); };
    });
    const std::size_t window = 2 * workers.Count() + 2; // blocks in flight at most
    // The record text of a block: the blocks in flight fit in kTextInFlight.
    const std::size_t blockBytes = std::min(kBlockBytes, kTextInFlight / window);
    const std::size_t spareBytes = kTextInFlight; // held by written blocks kept for reuse

    std::string value;
    std::string out;
    csv::AppendRecord(out, header.data(), header.data() + header.size(), layout.fields, layout.delimiter, value);
    for (const char* column : {limits ? "cdr_tsat" : "a", limits ? "tur_tsat" : "b", "status", "error"})
        out.append(1, layout.delimiter).append(column);
    out += '\n';
    if (!WriteAll(1, out.data(), out.size())) return OutputFailed();
    Progress progress(input.fd);
    unsigned long long rows = 0;
    std::size_t textInFlight = 0, spareHeld = 0;
    bool failed = false, more = true;
    csv::RecordReader::Result last = csv::RecordReader::kRecord;
    try {
        for (;;) {
            // Every block at the front that is done, in input order.
            while (!inFlight.empty() && workers.Done(inFlight.front().get())) {
                Block& block = *inFlight.front();
                if (block.outOfMemory) {
                    progress.EndLine();
                    return OutOfMemory(block.lines.front());
                }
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
                textInFlight -= block.text.size();
                progress.Update(rows, reader.BytesConsumed());
                if (spareHeld + block.Capacity() <= spareBytes) {
                    spareHeld += block.Capacity();
                    spare.push_back(std::move(inFlight.front()));
                }
                inFlight.pop_front();
            }
            if (!more || inFlight.size() >= window || textInFlight >= kTextInFlight) {
                if (inFlight.empty()) break; // (more is false)
                workers.Wait(inFlight.front().get());
                continue;
            }

            if (!filling) {
                if (spare.empty()) {
                    filling = std::make_unique<Block>();
                } else {
                    filling = std::move(spare.back());
                    spare.pop_back();
                    spareHeld -= filling->Capacity();
                }
                filling->Clear();
                // (Adding a row then takes no memory but its text.)
                filling->ends.reserve(kBlockRows);
                filling->lines.reserve(kBlockRows);
            }
            long long line = 0;
            while (filling->ends.size() < kBlockRows && filling->text.size() < blockBytes) {
                // Waiting for input only with nothing else to do.
                last = reader.Next(filling->text, line, inFlight.empty() && filling->ends.empty());
                if (last != csv::RecordReader::kRecord) break;
                filling->ends.push_back(filling->text.size());
                filling->lines.push_back(line);
            }
            more = last == csv::RecordReader::kRecord || last == csv::RecordReader::kPending;
            if (!filling->ends.empty()) {
                textInFlight += filling->text.size();
                inFlight.push_back(std::move(filling));
                workers.Submit(inFlight.back().get());
            }
            // The input pauses: the rows in flight are written before more
            // input is waited for.
            if (last == csv::RecordReader::kPending && !inFlight.empty()) workers.Wait(inFlight.front().get());
        }
    } catch (const std::bad_alloc&) {
        progress.EndLine();
        return OutOfMemory(!inFlight.empty()                      ? inFlight.front()->lines.front()
                           : filling && !filling->lines.empty() ? filling->lines.front()
                                                                : reader.Line());
    }
    progress.Finish(rows, reader.BytesConsumed());
    if (last == csv::RecordReader::kFailed) {
        ErrorLine(reader.Failure());
        return kInputOutput;
    }
    if (reader.UnendedLine() > 0)
        WarningLine("line " + std::to_string(reader.UnendedLine()) +
                    ": the last record has no line end (was the input cut short?)");
    return failed ? kSomeFailed : kAllComputed;
}
} // namespace

int RunBatch(int argc, char* argv[])
{
    try {
        return Batch(argc, argv);
    } catch (const std::bad_alloc&) {
        return OutOfMemory(0);
    }
}
