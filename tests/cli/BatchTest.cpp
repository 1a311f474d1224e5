// SPDX-License-Identifier: MIT
// cogen-batch run as a user runs it: CSV on standard input, CSV on standard
// output. The CSV handling is checked byte for byte on a table of inputs,
// the dialects of spreadsheets among them (semicolons and decimal commas,
// tabs, header names in any case), every output by a strict RFC 4180 parser
// with the output's delimiter; the results row by row against the model in
// process (the numbers must read back as the model's doubles, bit for bit,
// with the fewest significant digits that do) and against the cogen
// executable (6 digits, messages and statuses); the output must not depend
// on the number of threads. A live feed gets its rows while its pipe is
// open; memory running out ends a run cleanly, and the memory a run takes
// does not grow with --threads. --help and --version answer as GNU tools do.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Cogen.h"
#include "Model.h"
#include "RunProgram.h"

namespace {

// The programs under test (COGEN_EXECUTABLE and COGEN_BATCH_EXECUTABLE in the environment name
// installed ones instead of this build's).
const char* const kCogen = ProgramUnderTest("COGEN_EXECUTABLE", COGEN_EXECUTABLE);
const char* const kCogenBatch = ProgramUnderTest("COGEN_BATCH_EXECUTABLE", COGEN_BATCH_EXECUTABLE);

Outcome Batch(const std::vector<std::string>& args, const std::string& input, const char* stdoutPath = nullptr)
{
    return Run(kCogenBatch, "cogen-batch", args, input, stdoutPath);
}

Outcome Cogen1(const std::vector<std::string>& args) { return Run(kCogen, "cogen", args, ""); }

// RFC 4180 records, written independently of the program's reader, with
// the fields separated by `delimiter`. Strict: the test fails on what RFC
// 4180 does not allow (a quote, carriage return or NUL byte in an unquoted
// field, text after a closing quote, a quoted field not closed, a last
// record without its line end).
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char delimiter = ',')
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    enum { kStart, kPlain, kQuoted, kClosed } state = kStart;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (state == kQuoted) {
            if (c == '"') state = kClosed;
            else field += c;
            continue;
        }
        if (state == kClosed && c == '"') { // "" in a quoted field
            field += c, state = kQuoted;
            continue;
        }
        if (state == kStart && c == '"') {
            state = kQuoted;
            continue;
        }
        if (c == delimiter) {
            row.push_back(field), field.clear(), state = kStart;
        } else if (c == '\n') {
            row.push_back(field), field.clear(), state = kStart;
            rows.push_back(row), row.clear();
        } else {
            if (state == kClosed) ADD_FAILURE() << "not RFC 4180: text after a closing quote at byte " << i;
            if (c == '"' || c == '\r' || c == '\0')
                ADD_FAILURE() << "not RFC 4180: byte " << static_cast<int>(c) << " in an unquoted field at byte " << i;
            field += c, state = kPlain;
        }
    }
    if (state != kStart || !row.empty() || !field.empty()) {
        ADD_FAILURE() << "not RFC 4180: " << (state == kQuoted ? "a quoted field not closed" : "no line end") << " at the end";
        row.push_back(field), rows.push_back(row);
    }
    return rows;
}

// Output that parses as RFC 4180 with every row as wide as the header.
void ExpectWellFormed(const std::string& what, const std::string& out, char delimiter = ',')
{
    const std::vector<std::vector<std::string>> rows = ParseCsv(out, delimiter);
    for (size_t r = 1; r < rows.size(); ++r)
        EXPECT_EQ(rows[0].size(), rows[r].size()) << what << ": row " << r << " of the output";
}

const char* const kA = "0.1791259083942604,2.241410490151253"; // 400 40 0.1 120
const char* const kRange =
    "\"extraction temperature 300 C is outside the supported range (45.80754821, 250.3575191) C, boundaries "
    "excluded: the saturation temperatures at the condenser (0.1 bar) and turbine inlet (40 bar) pressures\"";

struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string in, out, err;
    int status;
    char delimiter = ','; // of the output
};

std::string S(const char* a, const char* b = "", const char* c = "", const char* d = "")
{
    return std::string(a) + b + c + d;
}

// A string literal with NUL bytes in it.
template <size_t N>
std::string L(const char (&text)[N])
{
    return std::string(text, N - 1);
}

const char* const kCut = "the last record has no line end (was the input cut short?)";
const char* const kSynopsis = "usage: cogen-batch [--limits] [--range R] [--threads N] [--decimal-comma] [FILE]\n";
// The usage lines after a usage error, on standard error.
const char* const kUsage = "usage: cogen-batch [--limits] [--range R] [--threads N] [--decimal-comma] [FILE]\n"
                           "Try 'cogen-batch --help'.\n";
const char* const kASemicolon = "0.1791259083942604;2.241410490151253";     // kA separated by ';'
const char* const kADecimalComma = "0,1791259083942604;2,241410490151253"; // and with a decimal comma
const char* const kFullStopHint = " (with --decimal-comma the decimal separator is a comma)";
const char* const kDecimalCommaHint = " (a decimal comma needs --decimal-comma)";

// The CSV handling, byte for byte.
const Case kCases[] = {
    {"one row", {}, "TUR_T,TUR_P,CDR_P,STX_T\n400,40,0.1,120\n",
     S("TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,40,0.1,120,", kA, ",0,\n"), "", 0},
    {"columns in any order, others carried through, last line without line end (computed, and reported)", {},
     "site,STX_T,note,CDR_P,TUR_P,TUR_T\nnorth,120,,0.1,40,400",
     S("site,STX_T,note,CDR_P,TUR_P,TUR_T,a,b,status,error\nnorth,120,,0.1,40,400,", kA, ",0,\n"),
     S("cogen-batch: warning: line 2: ", kCut, "\n"), 0},
    {"quoted fields with commas, quotes and line breaks, kept as read; quoted numbers", {},
     "site,TUR_T,TUR_P,CDR_P,STX_T\n\"a, \"\"b\"\"\nc\",\"400\",40,0.1,120\n",
     S("site,TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n\"a, \"\"b\"\"\nc\",\"400\",40,0.1,120,", kA, ",0,\n"), "",
     0},
    {"CRLF, byte-order mark, blank lines", {},
     "\xEF\xBB\xBF\r\nTUR_T,TUR_P,CDR_P,STX_T\r\n\r\n400,40,0.1,120\r\n\n",
     S("TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,40,0.1,120,", kA, ",0,\n"), "", 0},
    {"a carriage return inside an unquoted field is kept, the field written quoted", {},
     "x,TUR_T,TUR_P,CDR_P,STX_T\na\rb,400,40,0.1,120\n",
     S("x,TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n\"a\rb\",400,40,0.1,120,", kA, ",0,\n"), "", 0},
    {"header only", {}, "TUR_T,TUR_P,CDR_P,STX_T\n", "TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n", "", 0},
    {"limits mode needs no STX_T", {"--limits"}, "CDR_P,TUR_P,TUR_T\n0.1,40,400\n",
     "CDR_P,TUR_P,TUR_T,cdr_tsat,tur_tsat,status,error\n0.1,40,400,45.8075482070235,250.35751912406556,0,\n", "", 0},
    {"efficiency columns", {}, "TUR_T,TUR_P,CDR_P,STX_T,ETA_HP,ETA_LP\n400,40,0.1,120,1.5,0.88\n",
     "TUR_T,TUR_P,CDR_P,STX_T,ETA_HP,ETA_LP,a,b,status,error\n400,40,0.1,120,1.5,0.88,,,3,\"isentropic efficiency "
     "1.5 of the expansion to the extraction pressure must be in (0, 1]\"\n",
     "", 3},
    {"an empty efficiency field is the default, as a missing column; a blank is not a number", {},
     "TUR_T,TUR_P,CDR_P,STX_T,ETA_HP,ETA_LP\n400,40,0.1,120,,\n400,40,0.1,120,\"\",0.88\n400,40,0.1,120,0.88, \n",
     S("TUR_T,TUR_P,CDR_P,STX_T,ETA_HP,ETA_LP,a,b,status,error\n400,40,0.1,120,,,", kA, ",0,\n400,40,0.1,120,\"\",0.88,") +
         S(kA, ",0,\n400,40,0.1,120,0.88, ,,,2,field ' ' of column ETA_LP is not a number\n"),
     "", 3},
    {"not a number, empty fields, the first bad column in argument order", {},
     "STX_T,TUR_T,TUR_P,CDR_P\nx,400,40,1,5\n120,400,,0.1\n\"1,5\",400,40,0.1\n 120,400,40,0.1 \n",
     "STX_T,TUR_T,TUR_P,CDR_P,a,b,status,error\n"
     "x,400,40,1,,,2,\"the row has 5 fields, the header has 4: the extra field 5 is dropped\"\n"
     "120,400,,0.1,,,2,field '' of column TUR_P is not a number\n"
     "\"1,5\",400,40,0.1,,,2,\"field '1,5' of column STX_T is not a number\"\n"
     " 120,400,40,0.1 ,,,2,field '0.1 ' of column CDR_P is not a number\n",
     "cogen-batch: error: line 2: the row has 5 fields, the header has 4: the extra field 5 is dropped\n", 3},
    {"a short row is padded and reported, the run goes on", {}, "TUR_T,TUR_P,CDR_P,STX_T,site\n400,40\n400,40,0.1,120,x\n",
     S("TUR_T,TUR_P,CDR_P,STX_T,site,a,b,status,error\n400,40,,,,,,2,\"the row has 2 fields, the header has 5\"\n"
       "400,40,0.1,120,x,",
       kA, ",0,\n"),
     "cogen-batch: error: line 2: the row has 2 fields, the header has 5\n", 3},
    {"model message quoted", {}, "TUR_T,TUR_P,CDR_P,STX_T\n400,40,0.1,300\n",
     S("TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,40,0.1,300,,,3,", kRange, "\n"), "", 3},

    // Every output row as wide as the header: extra fields dropped, named on
    // standard error.
    {"a long row keeps the header's columns", {}, "TUR_T,TUR_P,CDR_P,STX_T\n400,40,0.1,120,x,y\n400,40,0.1,120\n",
     S("TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n"
       "400,40,0.1,120,,,2,\"the row has 6 fields, the header has 4: the 2 extra fields 5 to 6 are dropped\"\n"
       "400,40,0.1,120,",
       kA, ",0,\n"),
     "cogen-batch: error: line 2: the row has 6 fields, the header has 4: the 2 extra fields 5 to 6 are dropped\n", 3},
    {"extra fields with quoted commas and line breaks dropped whole, the rest kept as read", {},
     "site,TUR_T,TUR_P,CDR_P,STX_T\n\"a,b\",400,40,0.1,120,\"x\ny\",z,\n",
     "site,TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n"
     "\"a,b\",400,40,0.1,120,,,2,\"the row has 8 fields, the header has 5: the 3 extra fields 6 to 8 are dropped\"\n",
     "cogen-batch: error: line 2: the row has 8 fields, the header has 5: the 3 extra fields 6 to 8 are dropped\n", 3},
    {"an extra field that RFC 4180 would not read is dropped, the rest kept as read", {},
     "TUR_T,TUR_P,CDR_P,STX_T\n\"400\",40,0.1,120,a\"b\r\r\n",
     "TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n"
     "\"400\",40,0.1,120,,,2,\"the row has 5 fields, the header has 4: the extra field 5 is dropped\"\n",
     "cogen-batch: error: line 2: the row has 5 fields, the header has 4: the extra field 5 is dropped\n", 3},
    {"a short row with a field that needs quotes is padded", {}, "TUR_T,TUR_P,CDR_P,STX_T\n400,4\r0\n",
     "TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,\"4\r0\",,,,,2,\"the row has 2 fields, the header has 4\"\n",
     "cogen-batch: error: line 2: the row has 2 fields, the header has 4\n", 3},

    // Fields that need quotes: the row is written with its fields quoted
    // where RFC 4180 needs it (only such rows).
    {"NUL bytes", {}, L("x,TUR_T,TUR_P,CDR_P,STX_T\na\0b,400,40,0.1,120\n"),
     L("x,TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n\"a\0b\",400,40,0.1,120,") + kA + ",0,\n", "", 0},
    {"a NUL byte in a field that is not a number, and in the message", {}, L("TUR_T,TUR_P,CDR_P,STX_T\n400,40,0.1,1\0\n"),
     L("TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,40,0.1,\"1\0\",,,2,\"field '1\0' of column STX_T is not a "
       "number\"\n"),
     "", 3},
    {"CR CR LF: the carriage return left in the last field is quoted", {},
     "TUR_T,TUR_P,CDR_P,STX_T,x\r\n400,40,0.1,120,y\r\r\n400,40,0.1,12,\r\r\n",
     S("TUR_T,TUR_P,CDR_P,STX_T,x,a,b,status,error\n400,40,0.1,120,\"y\r\",", kA,
       ",0,\n400,40,0.1,12,\"\r\",,,3,\"extraction temperature 12 C is outside the supported range (45.80754821, "
       "250.3575191) C, boundaries excluded: the saturation temperatures at the condenser (0.1 bar) and turbine "
       "inlet (40 bar) pressures\"\n"),
     "", 3},
    {"CR CR LF in a number field", {}, "TUR_T,TUR_P,CDR_P,STX_T\r\n400,40,0.1,120\r\r\n",
     "TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n"
     "400,40,0.1,\"120\r\",,,2,\"field '120\r' of column STX_T is not a number\"\n",
     "", 3},
    {"a quote in an unquoted field, text after a closing quote: the fields rewritten, quotes only where needed", {},
     "x,y,TUR_T,TUR_P,CDR_P,STX_T\na\"b,\"c\"d,\"400\",40,0.1,120\n",
     S("x,y,TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n\"a\"\"b\",cd,400,40,0.1,120,", kA, ",0,\n"), "", 0},
    {"a header field that needs quotes", {}, "TUR_T,TUR_P,CDR_P,STX_T,no\"te\n400,40,0.1,120,x\n",
     S("TUR_T,TUR_P,CDR_P,STX_T,\"no\"\"te\",a,b,status,error\n400,40,0.1,120,x,", kA, ",0,\n"), "", 0},

    // The last record without a line end: computed, and reported.
    {"the header without a line end", {}, "TUR_T,TUR_P,CDR_P,STX_T", "TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n",
     S("cogen-batch: warning: line 1: ", kCut, "\n"), 0},
    {"the last row ends with a carriage return", {}, "TUR_T,TUR_P,CDR_P,STX_T\n\n400,40,0.1,120\r",
     S("TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,40,0.1,120,", kA, ",0,\n"), S("cogen-batch: warning: line 3: ", kCut, "\n"),
     0},
    {"the last row, without a line end, fails", {}, "TUR_T,TUR_P,CDR_P,STX_T\n400,40,0.1,x",
     "TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,40,0.1,x,,,2,field 'x' of column STX_T is not a number\n",
     S("cogen-batch: warning: line 2: ", kCut, "\n"), 3},

    // The header.
    {"empty input", {}, "", "", "cogen-batch: error: line 1: no header: the input is empty\n", 1},
    {"blank lines only", {}, "\n\r\n\n", "", "cogen-batch: error: line 4: no header: the input is empty\n", 1},
    {"byte-order mark only", {}, "\xEF\xBB\xBF", "", "cogen-batch: error: line 1: no header: the input is empty\n", 1},
    {"missing column", {}, "\nTUR_T,TUR_P,STX_T\n400,40,120\n", "",
     "cogen-batch: error: line 2: the header has no column CDR_P (header read as 'TUR_T,TUR_P,STX_T' with delimiter ',')\n", 1},
    {"STX_T required without --limits", {}, "TUR_T,TUR_P,CDR_P\n", "",
     "cogen-batch: error: line 1: the header has no column STX_T (header read as 'TUR_T,TUR_P,CDR_P' with delimiter ',')\n", 1},
    {"names in any case, blanks around them", {}, " tur_t ,Tur_P,\tcdr_p\t, STX_T\n400,40,0.1,120\n",
     S(" tur_t ,Tur_P,\tcdr_p\t, STX_T,a,b,status,error\n400,40,0.1,120,", kA, ",0,\n"), "", 0},
    {"names with other letters or blanks inside are other columns", {},
     "TUR_T,TUR_P,CDR_P,STX T,STX_T,tür_t,TUR__T\n400,40,0.1,x,120,y,z\n",
     S("TUR_T,TUR_P,CDR_P,STX T,STX_T,tür_t,TUR__T,a,b,status,error\n400,40,0.1,x,120,y,z,", kA, ",0,\n"), "", 0},
    {"a column twice", {}, "TUR_T,TUR_P,CDR_P,STX_T,TUR_P\n", "",
     "cogen-batch: error: line 1: the header names the column TUR_P twice\n", 1},
    {"a column twice, in another case", {}, "TUR_T,TUR_P,CDR_P,STX_T,Eta_Hp, ETA_HP\n", "",
     "cogen-batch: error: line 1: the header names the column ETA_HP twice\n", 1},
    {"a row of numbers where the header should be", {}, "400,40,0.1,120\n", "",
     "cogen-batch: error: line 1: the header has no column TUR_T (header read as '400,40,0.1,120' with delimiter ','; it holds "
     "numbers only: is the header line missing?)\n",
     1},
    {"a header without a delimiter", {}, "TUR_T|TUR_P|CDR_P|STX_T\n", "",
     "cogen-batch: error: line 1: the header has no column TUR_T (header read as 'TUR_T|TUR_P|CDR_P|STX_T' with delimiter ',')\n",
     1},
    {"a long header is cut short in the message, control bytes shown", {},
     "TUR_T\tTUR_P\tCDR_P\tSTX-T\t\"\x01\"\t" + std::string(60, 'x') + "\n", "",
     "cogen-batch: error: line 1: the header has no column STX_T (header read as 'TUR_T\\tTUR_P\\tCDR_P\\tSTX-T\\t\"\\x01\"\\t" +
         std::string(32, 'x') + "...' with delimiter tab)\n",
     1},
    {"a header cut short before a whole UTF-8 character", {}, std::string(59, 'x') + "\xC3\xA9,y\n", "",
     "cogen-batch: error: line 1: the header has no column TUR_T (header read as '" + std::string(59, 'x') +
         "...' with delimiter ',')\n",
     1},

    // The dialects of spreadsheets: the delimiter from the header, and the
    // same in the output; with --decimal-comma the numbers read and written
    // with a comma, the model's messages as they are.
    {"semicolons and decimal commas", {"--decimal-comma"},
     "site;TUR_T;TUR_P;CDR_P;STX_T;ETA_HP\nnorth;400;40;0,1;120;0,88\nsouth;400;40;0,1;120;0.88\n"
     "east;4e2;40;1e-1;300;0,9\n",
     S("site;TUR_T;TUR_P;CDR_P;STX_T;ETA_HP;a;b;status;error\nnorth;400;40;0,1;120;0,88;", kADecimalComma,
       ";0;\nsouth;400;40;0,1;120;0.88;;;2;field '0.88' of column ETA_HP is not a number", kFullStopHint) +
         "\neast;4e2;40;1e-1;300;0,9;;;3;extraction temperature 300 C is outside the supported range (45.80754821, "
         "250.3575191) C, boundaries excluded: the saturation temperatures at the condenser (0.1 bar) and turbine "
         "inlet (40 bar) pressures\n",
     "", 3, ';'},
    {"semicolons, decimal commas, --limits", {"--limits", "--decimal-comma"}, "CDR_P;TUR_P;TUR_T\r\n0,1;40;400\r\n",
     "CDR_P;TUR_P;TUR_T;cdr_tsat;tur_tsat;status;error\n0,1;40;400;45,8075482070235;250,35751912406556;0;\n", "", 0,
     ';'},
    {"semicolons without --decimal-comma: a decimal comma is not a number, and named", {},
     "TUR_T;TUR_P;CDR_P;STX_T\n400;40;0,1;120\n400;40;0.1;120\n400;40;1,5,1;120\n",
     S("TUR_T;TUR_P;CDR_P;STX_T;a;b;status;error\n400;40;0,1;120;;;2;field '0,1' of column CDR_P is not a number",
       kDecimalCommaHint, "\n400;40;0.1;120;", kASemicolon) +
         ";0;\n400;40;1,5,1;120;;;2;field '1,5,1' of column CDR_P is not a number\n",
     "", 3, ';'},
    {"tabs, the tab quoted in a field", {}, "TUR_T\tTUR_P\tCDR_P\tSTX_T\tnote\n400\t40\t0.1\t120\t\"a\tb\"\n",
     S("TUR_T\tTUR_P\tCDR_P\tSTX_T\tnote\ta\tb\tstatus\terror\n400\t40\t0.1\t120\t\"a\tb\"\t0.1791259083942604\t",
       "2.241410490151253\t0\t\n"),
     "", 0, '\t'},
    {"tabs and decimal commas", {"--decimal-comma"}, "TUR_T\tTUR_P\tCDR_P\tSTX_T\n400\t40\t0,1\t120\n",
     "TUR_T\tTUR_P\tCDR_P\tSTX_T\ta\tb\tstatus\terror\n400\t40\t0,1\t120\t0,1791259083942604\t2,241410490151253\t0\t\n",
     "", 0, '\t'},
    {"quoted fields with the delimiter inside, kept as read; a message with it quoted", {"--decimal-comma"},
     "site;TUR_T;TUR_P;CDR_P;STX_T\n\"a;b\";\"400\";40;\"0,1\";120\nc;400;40;0,1;\"1;5\"\n",
     S("site;TUR_T;TUR_P;CDR_P;STX_T;a;b;status;error\n\"a;b\";\"400\";40;\"0,1\";120;", kADecimalComma,
       ";0;\nc;400;40;0,1;\"1;5\";;;2;\"field '1;5' of column STX_T is not a number\"\n"),
     "", 3, ';'},
    {"a row that must be quoted anew, with the file's delimiter", {}, "x;TUR_T;TUR_P;CDR_P;STX_T\na\"b;400;40;0.1;120\n",
     S("x;TUR_T;TUR_P;CDR_P;STX_T;a;b;status;error\n\"a\"\"b\";400;40;0.1;120;", kASemicolon, ";0;\n"), "", 0, ';'},
    {"rows short and long, padded and cut with the file's delimiter", {},
     "TUR_T;TUR_P;CDR_P;STX_T\n400,40,0.1,120\n400;40;0.1;120;x\n",
     "TUR_T;TUR_P;CDR_P;STX_T;a;b;status;error\n400,40,0.1,120;;;;;;2;the row has 1 fields, the header has 4\n"
     "400;40;0.1;120;;;2;the row has 5 fields, the header has 4: the extra field 5 is dropped\n",
     "cogen-batch: error: line 2: the row has 1 fields, the header has 4\n"
     "cogen-batch: error: line 3: the row has 5 fields, the header has 4: the extra field 5 is dropped\n",
     3, ';'},
    {"a header with quoted line breaks and the delimiter after a quote", {},
     "\"a\nb\";TUR_T;TUR_P;CDR_P;STX_T\n\"c\nd\";400;40;0.1;120\n",
     S("\"a\nb\";TUR_T;TUR_P;CDR_P;STX_T;a;b;status;error\n\"c\nd\";400;40;0.1;120;", kASemicolon, ";0;\n"), "", 0, ';'},
    // Mixed delimiters: the most frequent outside quotes, on a tie the first.
    {"mixed: semicolons more often than commas", {}, "site;TUR_T;TUR_P;CDR_P;STX_T;p, bar\nx;400;40;0.1;120;1,5\n",
     S("site;TUR_T;TUR_P;CDR_P;STX_T;p, bar;a;b;status;error\nx;400;40;0.1;120;1,5;", kASemicolon, ";0;\n"), "", 0, ';'},
    {"mixed: commas more often than semicolons", {}, "x;y,TUR_T,TUR_P,CDR_P,STX_T\n1;2,400,40,0.1,120\n",
     S("x;y,TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n1;2,400,40,0.1,120,", kA, ",0,\n"), "", 0},
    {"mixed: commas inside quotes do not count", {}, "\"a,b,c,d,e\";TUR_T;TUR_P;CDR_P;STX_T\n1;400;40;0.1;120\n",
     S("\"a,b,c,d,e\";TUR_T;TUR_P;CDR_P;STX_T;a;b;status;error\n1;400;40;0.1;120;", kASemicolon, ";0;\n"), "", 0, ';'},
    {"mixed: a tie goes to the first, and the header says how it was read", {}, "TUR_T;TUR_P;CDR_P;STX_T,x,y,z\n", "",
     "cogen-batch: error: line 1: the header has no column STX_T (header read as 'TUR_T;TUR_P;CDR_P;STX_T,x,y,z' with delimiter "
     "';')\n",
     1},
    {"--decimal-comma with commas between the fields is refused", {"--decimal-comma"},
     "TUR_T,TUR_P,CDR_P,STX_T\n400,40,0.1,120\n", "",
     "cogen-batch: error: line 1: --decimal-comma needs fields separated by semicolons or tabs, not commas (header read as "
     "'TUR_T,TUR_P,CDR_P,STX_T' with delimiter ',')\n",
     1},
    {"--decimal-comma: a header without a delimiter is read with semicolons", {"--decimal-comma"}, "TUR_T\n", "",
     "cogen-batch: error: line 1: the header has no column TUR_P (header read as 'TUR_T' with delimiter ';')\n", 1},

    // Input that cannot be read as CSV.
    {"quoted field not closed", {}, "TUR_T,TUR_P,CDR_P,STX_T\n400,40,0.1,120\n\n\"400,40,0.1,120\n",
     S("TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,40,0.1,120,", kA, ",0,\n"),
     "cogen-batch: error: line 4: a quoted field is not closed at the end of the input\n", 4},

    // Usage.
    {"threads zero", {"--threads", "0"}, "", "",
     S("cogen-batch: error: --threads takes a whole number from 1 to 256, not '0'\n", kUsage), 1},
    {"threads not a number", {"--threads", "+2"}, "", "",
     S("cogen-batch: error: --threads takes a whole number from 1 to 256, not '+2'\n", kUsage), 1},
    {"threads without a number", {"--threads"}, "", "",
     S("cogen-batch: error: --threads needs a number\n", kUsage), 1},
    {"threads=N", {"--threads=1"}, "TUR_T,TUR_P,CDR_P,STX_T\n400,40,0.1,120\n",
     S("TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,40,0.1,120,", kA, ",0,\n"), "", 0},
    {"threads= without a number", {"--threads="}, "", "",
     S("cogen-batch: error: --threads takes a whole number from 1 to 256, not ''\n", kUsage), 1},
    {"unknown option", {"--limit"}, "", "", S("cogen-batch: error: unknown option '--limit'\n", kUsage), 1},
    {"an option in another case is unknown", {"--Decimal-Comma"}, "", "",
     S("cogen-batch: error: unknown option '--Decimal-Comma'\n", kUsage), 1},
    {"two files", {"a.csv", "b.csv"}, "", "", S("cogen-batch: error: more than one input file: 'a.csv' and 'b.csv'\n", kUsage), 1},
    {"-- ends the options: a file name that starts with a dash", {"--", "--limits"}, "", "",
     "cogen-batch: error: cannot open '--limits': No such file or directory\n", 4},
    {"-- then two files", {"--", "-", "--x"}, "", "", S("cogen-batch: error: more than one input file: '-' and '--x'\n", kUsage), 1},
    {"--help after an error is not reached", {"--threads", "0", "--help"}, "", "",
     S("cogen-batch: error: --threads takes a whole number from 1 to 256, not '0'\n", kUsage), 1},
    {"missing file", {"/nonexistent/cases.csv"}, "", "",
     "cogen-batch: error: cannot open '/nonexistent/cases.csv': No such file or directory\n", 4},
    {"a directory", {"/"}, "", "", "cogen-batch: error: the input could not be read: Is a directory\n", 4},
    {"- is standard input", {"--threads", "1", "-"}, "TUR_T,TUR_P,CDR_P,STX_T\n400,40,0.1,120\n",
     S("TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,40,0.1,120,", kA, ",0,\n"), "", 0},
};

TEST(Batch, TableOfInputs)
{
    for (const Case& c : kCases) {
        const Outcome o = Batch(c.args, c.in);
        EXPECT_EQ(c.out, o.out) << c.what;
        EXPECT_EQ(c.err, o.err) << c.what;
        EXPECT_EQ(c.status, o.status) << c.what;
        ExpectWellFormed(c.what, o.out, c.delimiter);
    }
}

// --help: what the program computes, its columns, options and exit
// statuses, and an example that is the program's real output; --version:
// the name and the project's version. Both on standard output, status 0,
// wherever they stand among the options (what follows is not looked at).
TEST(Batch, HelpAndVersion)
{
    const Outcome help = Batch({"--help"}, "");
    EXPECT_EQ(0, help.status);
    EXPECT_EQ("", help.err);
    EXPECT_EQ(0u, help.out.find(kSynopsis)) << help.out;
    for (const char* part : {"TUR_T", "turbine inlet pressure, bar", "ETA_LP", "--limits", "--threads N",
                             "--decimal-comma", "--help", "--version", "exit status:", "  4  ", "example:"})
        EXPECT_NE(std::string::npos, help.out.find(part)) << part;
    // The example: "  $ printf 'INPUT' | cogen-batch ARGS" and the lines it prints.
    const std::size_t at = help.out.find("  $ printf '");
    ASSERT_NE(std::string::npos, at);
    const std::size_t inputEnd = help.out.find("' | cogen-batch", at);
    ASSERT_NE(std::string::npos, inputEnd);
    std::string input = help.out.substr(at + 12, inputEnd - at - 12);
    for (std::size_t n; (n = input.find("\\n")) != std::string::npos;) input.replace(n, 2, "\n");
    const std::size_t argsBegin = inputEnd + 15, lineEnd = help.out.find('\n', argsBegin);
    std::vector<std::string> args;
    for (std::size_t i = argsBegin; i < lineEnd;) {
        const std::size_t word = help.out.find_first_not_of(' ', i);
        if (word >= lineEnd) break;
        const std::size_t stop = std::min(help.out.find(' ', word), lineEnd);
        args.push_back(help.out.substr(word, stop - word));
        i = stop;
    }
    std::string printed;
    for (std::size_t i = lineEnd + 1; i < help.out.size();) {
        const std::size_t end = help.out.find('\n', i);
        EXPECT_EQ(0u, help.out.compare(i, 2, "  "));
        printed += help.out.substr(i + 2, end - i - 2) + "\n";
        i = end + 1;
    }
    const Outcome example = Batch(args, input);
    EXPECT_EQ(0, example.status);
    EXPECT_EQ(printed, example.out);
    EXPECT_NE(std::string::npos, printed.find(';')); // a dialect in the example

    const std::string version = std::string("cogen-batch ") + cogen::Version() + "\n";
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--version"}, version},
        {{"--limits", "--version", "--bogus"}, version},
        {{"--threads", "2", "--help", "a.csv", "b.csv"}, help.out},
        {{"--decimal-comma", "--help", "--version"}, help.out},
        {{"--version", "--help"}, version},
    };
    for (const auto& c : cases) {
        const Outcome o = Batch(c.args, "not read");
        EXPECT_EQ(0, o.status) << c.args[0];
        EXPECT_EQ("", o.err) << c.args[0];
        EXPECT_EQ(c.out, o.out) << c.args[0];
    }
    const Outcome full = Batch({"--help"}, "", "/dev/full");
    EXPECT_EQ(4, full.status);
    EXPECT_EQ("cogen-batch: error: the answer could not be written to standard output\n", full.err);
}

TEST(Batch, InputFromFile)
{
    char name[] = "/tmp/cogen-batch-file-XXXXXX";
    const int fd = mkstemp(name);
    const std::string csv = "TUR_T,TUR_P,CDR_P,STX_T\n400,40,0.1,120\n";
    ASSERT_EQ(static_cast<ssize_t>(csv.size()), write(fd, csv.data(), csv.size()));
    close(fd);
    const Outcome o = Batch({name}, "not read");
    unlink(name);
    EXPECT_EQ(S("TUR_T,TUR_P,CDR_P,STX_T,a,b,status,error\n400,40,0.1,120,", kA, ",0,\n"), o.out);
    EXPECT_EQ(0, o.status);
}

// The cases of cogen's own tests: valid ones, every model message, numbers
// as strtod reads them, non-numbers.
const std::vector<std::vector<std::string>> kRows = {
    {"400", "40", "0.1", "120"}, {"800", "40", "0.1", "120"}, {"400", "165.292", "0.1", "350"},
    {"400", " 40", "0.1", "120"}, {"400", "4e1", "0.1", "120"}, {"400", "0x28", "0.1", "120"},
    {"+400", "40.0", "1e-1", "120"}, {"0x1.9p+8", " 4e1", "0x1.999999999999ap-4", "+120.0"},
    {"", "40", "0.1", "120"}, {" ", "40", "0.1", "120"}, {"400", "40 ", "0.1", "120"}, {"400", "x", "y", "z"},
    {"400", "40", "0.1", "1e"}, {"inf", "40", "0.1", "120"}, {"400", "nan", "0.1", "120"},
    {"400", "40", "-INFINITY", "120"}, {"1e400", "40", "0.1", "120"}, {"400", "40", "0.1", "nan"},
    {"400", "40", "0.1", "-inf"}, {"inf", "-5", "nan(1)", "NAN"}, {"400", "40", "40", "120"},
    {"400", "40", "0", "120"}, {"400", "40", "-1", "120"}, {"400", "40", "0.006", "120"},
    {"400", "200", "0.001", "1"}, {"400", "170", "0.1", "120"}, {"250.35751912406556", "40", "0.1", "120"},
    {"200", "40", "0.1", "120"}, {"400", "40", "0.1", "45.807548207023501"}, {"400", "40", "0.1", "250.35751912406556"},
    {"400", "40", "0.1", "20"}, {"400", "40", "0.1", "300.5"}, {"400", "165.292", "0.1", "350.0001"},
    {"800", "0.015", "0.01", "13.019743284254217"}, {"800.0001", "40", "0.1", "120"},
    {"350.0002", "165.292", "0.1", "120"}, {"800", "40", "0.1", "250.3575191240655"},
    {"800", "40", "0.1", "45.807548207023508"}, {"400", "0.0091683", "0.0061122", "5.71126910552914"},
    {"-1e308", "40", "0.1", "120"}, {"400", "-1e308", "4.9e-324", "120"},
};

// How a file separates its fields and writes its numbers.
struct Dialect {
    char delimiter = ',';
    bool decimalComma = false; // --decimal-comma
};

// A field of the rows (numbers written with a full stop) as the dialect
// writes it.
std::string InDialect(std::string text, const Dialect& dialect)
{
    if (dialect.decimalComma)
        for (char& c : text)
            if (c == '.') c = ',';
    return text;
}

std::string CsvField(const std::string& text, char delimiter = ',')
{
    if (text.find_first_of(std::string("\"\r\n") + delimiter) == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

bool ReadNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

std::uint64_t Bits(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// What the model gives for one row: status, the two numbers and the message
// (the model's own, or the field that is not a number).
struct Expected {
    int status;
    double first, second;
    std::string error;
};

Expected Model(const std::vector<std::string>& fields, bool limits, const Dialect& dialect)
{
    static const char* const kNames[] = {"TUR_T", "TUR_P", "CDR_P", "STX_T"};
    double v[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < (limits ? 3u : 4u); ++i)
        if (!ReadNumber(fields[i], v[i]))
            return {2, 0, 0, "field '" + InDialect(fields[i], dialect) + "' of column " + kNames[i] + " is not a number"};
    Cogen model;
    model.TUR_T = v[0], model.TUR_P = v[1], model.CDR_P = v[2], model.STX_T = v[3];
    if (limits) {
        if (!model.Limits()) return {3, 0, 0, model.Error};
        return {0, model.CDR_TSAT, model.TUR_TSAT, ""};
    }
    if (!model.Calculate()) return {3, 0, 0, model.Error};
    return {0, model.a, model.b, ""};
}

// The fewest significant digits with which printf's %g writes v so that it
// reads back as v.
int ShortestDigits(double v)
{
    char text[40];
    for (int digits = 1; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, v);
        if (Bits(std::strtod(text, nullptr)) == Bits(v)) return digits;
    }
    return 17;
}

// The significant digits of a number's text: those of its mantissa without
// the zeros before the first other digit and after the last.
int SignificantDigits(const std::string& text)
{
    std::string digits;
    for (const char c : text.substr(0, text.find_first_of("eE"))) {
        if (c >= '0' && c <= '9') digits += c;
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 1;
    return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// Every output row against the model: the input fields unchanged, the
// numbers bit for bit and with the fewest digits that read back as the
// model's doubles, status and message.
void CheckAgainstModel(const std::vector<std::vector<std::string>>& rows, const std::string& out, bool limits,
                       const Dialect& dialect = {})
{
    const std::vector<std::vector<std::string>> parsed = ParseCsv(out, dialect.delimiter);
    ASSERT_EQ(rows.size() + 1, parsed.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string>& in = rows[r];
        const std::vector<std::string>& got = parsed[r + 1];
        ASSERT_EQ(in.size() + 4, got.size()) << "row " << r;
        const Expected e = Model(in, limits, dialect);
        std::string where = "row " + std::to_string(r) + ":";
        for (const std::string& f : in) where += " '" + f + "'";
        for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(InDialect(in[i], dialect), got[i]) << where;
        EXPECT_EQ(std::to_string(e.status), got[in.size() + 2]) << where;
        EXPECT_EQ(e.error, got[in.size() + 3]) << where;
        if (e.status != 0) {
            EXPECT_EQ("", got[in.size()]) << where;
            EXPECT_EQ("", got[in.size() + 1]) << where;
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            std::string text = got[in.size() + k];
            EXPECT_EQ(std::string::npos, text.find(dialect.decimalComma ? '.' : ',')) << where << " " << text;
            if (dialect.decimalComma) std::replace(text.begin(), text.end(), ',', '.');
            double value = 0;
            ASSERT_TRUE(ReadNumber(text, value)) << where << " " << text;
            EXPECT_EQ(Bits(k == 0 ? e.first : e.second), Bits(value)) << where << " " << text;
            EXPECT_EQ(ShortestDigits(value), SignificantDigits(text)) << where << " " << text;
        }
    }
}

// A CSV file: the header (its names separated by commas) and the rows, in
// the dialect.
std::string Csv(const char* header, const std::vector<std::vector<std::string>>& rows, size_t columns,
                const Dialect& dialect = {})
{
    std::string csv = header;
    std::replace(csv.begin(), csv.end(), ',', dialect.delimiter);
    csv += "\n";
    for (const std::vector<std::string>& row : rows) {
        for (size_t i = 0; i < columns; ++i)
            csv += (i ? std::string(1, dialect.delimiter) : "") + CsvField(InDialect(row[i], dialect), dialect.delimiter);
        csv += "\n";
    }
    return csv;
}

// In every dialect: commas; semicolons with and without decimal commas;
// tabs with and without.
TEST(Batch, EveryRowAsTheModelComputesIt)
{
    const Dialect dialects[] = {{',', false}, {';', true}, {';', false}, {'\t', true}, {'\t', false}};
    std::vector<std::vector<std::string>> limitsRows;
    for (const std::vector<std::string>& r : kRows) limitsRows.push_back({r[0], r[1], r[2]});
    for (const Dialect& d : dialects) {
        SCOPED_TRACE(std::string("delimiter ") + (d.delimiter == '\t' ? "tab" : std::string(1, d.delimiter)) +
                     (d.decimalComma ? ", decimal comma" : ""));
        std::vector<std::string> args = {"--threads", "2"};
        if (d.decimalComma) args.push_back("--decimal-comma");
        const Outcome o = Batch(args, Csv("TUR_T,TUR_P,CDR_P,STX_T", kRows, 4, d));
        EXPECT_EQ(3, o.status);
        EXPECT_EQ("", o.err);
        CheckAgainstModel(kRows, o.out, false, d);

        args.push_back("--limits");
        const Outcome l = Batch(args, Csv("TUR_T,TUR_P,CDR_P", limitsRows, 3, d));
        EXPECT_EQ(3, l.status);
        CheckAgainstModel(limitsRows, l.out, true, d);
    }
}

// The results and messages of cogen itself: 6 digits, the model's message
// after "cogen-batch: error: ", the same status (2 or 3); cogen's not-a-number message
// names the argument, cogen-batch's the field and its column.
TEST(Batch, SameResultsAsCogen)
{
    for (const bool limits : {false, true}) {
        std::vector<std::vector<std::string>> rows;
        for (size_t i = 0; i < kRows.size(); i += 3) rows.push_back(kRows[i]);
        const Outcome o = Batch(limits ? std::vector<std::string>{"--limits"} : std::vector<std::string>{},
                                Csv(limits ? "TUR_T,TUR_P,CDR_P" : "TUR_T,TUR_P,CDR_P,STX_T", rows, limits ? 3 : 4));
        const std::vector<std::vector<std::string>> parsed = ParseCsv(o.out);
        ASSERT_EQ(rows.size() + 1, parsed.size());
        for (size_t r = 0; r < rows.size(); ++r) {
            std::vector<std::string> args(rows[r].begin(), rows[r].begin() + (limits ? 3 : 4));
            if (limits) args.insert(args.begin(), "--limits");
            const Outcome c = Cogen1(args);
            const std::vector<std::string>& got = parsed[r + 1];
            const size_t n = limits ? 3 : 4;
            std::string where = limits ? "--limits" : "";
            for (const std::string& a : rows[r]) where += " '" + a + "'";
            EXPECT_EQ(std::to_string(c.status), got[n + 2]) << where;
            if (c.status == 0) {
                char line[128];
                double first = 0, second = 0;
                ReadNumber(got[n], first);
                ReadNumber(got[n + 1], second);
                std::snprintf(line, sizeof line, limits ? "%.17g %.17g\n" : "%g %g\n", first, second);
                EXPECT_EQ(c.out, line) << where;
            } else if (c.status == 3) {
                EXPECT_EQ(c.err, "error: " + got[n + 3] + "\n") << where; // cogen's line
            } else {
                EXPECT_NE(std::string::npos, got[n + 3].find(" is not a number")) << where;
            }
        }
    }
}

// A few thousand rows, valid and failing, with efficiencies and a carried
// column: the same bytes for every number of threads, every row as the
// model computes it.
TEST(Batch, ResultsDoNotDependOnTheNumberOfThreads)
{
    std::vector<std::vector<std::string>> rows;
    std::uint64_t state = 12345;
    auto uniform = [&state](double lo, double hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    char text[4][32];
    for (int i = 0; i < 3000; ++i) {
        std::snprintf(text[0], sizeof text[0], "%.3f", uniform(250, 820));
        std::snprintf(text[1], sizeof text[1], "%.4f", uniform(1, 170));
        std::snprintf(text[2], sizeof text[2], "%.5f", uniform(0.005, 0.5));
        std::snprintf(text[3], sizeof text[3], "%.17g", uniform(20, 340));
        rows.push_back({text[0], text[1], text[2], i % 97 == 0 ? "n/a" : text[3], "row " + std::to_string(i)});
    }
    const std::string csv = Csv("TUR_T,TUR_P,CDR_P,STX_T,label", rows, 5);
    const Outcome one = Batch({"--threads", "1"}, csv);
    EXPECT_EQ(3, one.status);
    EXPECT_EQ("", one.err);
    for (const char* threads : {"2", "3", "8"}) {
        const Outcome o = Batch({"--threads", threads}, csv);
        EXPECT_EQ(one.status, o.status) << threads << " threads";
        EXPECT_TRUE(one.out == o.out) << threads << " threads: the output differs";
    }
    std::vector<std::vector<std::string>> modelRows;
    for (const std::vector<std::string>& r : rows) modelRows.push_back(r);
    CheckAgainstModel(modelRows, one.out, false);
    size_t computed = 0;
    for (const std::vector<std::string>& r : ParseCsv(one.out)) computed += r[7] == "0";
    EXPECT_GT(computed, 1000u) << computed; // many valid rows
}

// Efficiencies from the file, and the default 0.88 without the columns.
TEST(Batch, EfficiencyColumns)
{
    const Outcome o = Batch({}, "TUR_T,TUR_P,CDR_P,STX_T,ETA_LP,ETA_HP\n400,40,0.1,120,0.9,0.8\n400,40,0.1,120,0.88,0.88\n");
    const std::vector<std::vector<std::string>> parsed = ParseCsv(o.out);
    ASSERT_EQ(3u, parsed.size());
    Cogen model;
    model.TUR_T = 400, model.TUR_P = 40, model.CDR_P = 0.1, model.STX_T = 120, model.ETA_HP = 0.8, model.ETA_LP = 0.9;
    ASSERT_TRUE(model.Calculate());
    double a = 0, b = 0;
    ASSERT_TRUE(ReadNumber(parsed[1][6], a) && ReadNumber(parsed[1][7], b));
    EXPECT_EQ(Bits(model.a), Bits(a));
    EXPECT_EQ(Bits(model.b), Bits(b));
    EXPECT_EQ(kA, parsed[2][6] + "," + parsed[2][7]);
}

// Results that cannot be written are not reported as success.
TEST(Batch, UnwritableStandardOutputIsAnError)
{
    std::string csv = "TUR_T,TUR_P,CDR_P,STX_T\n";
    for (int i = 0; i < 3; ++i) csv += "400,40,0.1,120\n";
    const Outcome o = Batch({}, csv, "/dev/full");
    EXPECT_EQ(4, o.status);
    EXPECT_EQ("cogen-batch: error: the results could not be written to standard output\n", o.err);
}

// Fields of every kind that the lenient reading takes, each in a row of its
// own: the output parses as RFC 4180 with the header's width and gives every
// field as it was read; a row that RFC 4180 reads as it is keeps its bytes.
TEST(Batch, OutputReadsBackAsTheFieldsRead)
{
    struct Field {
        std::string raw, value;
        bool asRead;
    } const fields[] = {
        {"plain", "plain", true},
        {"", "", true},
        {"\"\"", "", true},
        {"\"a,b\"", "a,b", true},
        {"\"say \"\"hi\"\"\"", "say \"hi\"", true},
        {"\"a\"\"\"", "a\"", true},
        {"\"two\nlines\"", "two\nlines", true},
        {"\"cr\rinside\"", "cr\rinside", true},
        {L("\"nul\0inside\""), L("nul\0inside"), true},
        {" \"spaced\" ", " \"spaced\" ", false},
        {"a\"b", "a\"b", false},
        {"\"a\"b", "ab", false},
        {"\"a\"b\"c", "ab\"c", false},
        {"a\rb", "a\rb", false},
        {"\rx", "\rx", false},
        {L("a\0b"), L("a\0b"), false},
        {L("\0"), L("\0"), false},
    };
    std::string in = "TUR_T,TUR_P,CDR_P,STX_T,note\n";
    for (const Field& f : fields) in += "400,40,0.1,120," + f.raw + "\n";
    in += "400,40,0.1,120,end\r\r\n"; // a carriage return left at the end of the last field
    const Outcome o = Batch({}, in);
    EXPECT_EQ(0, o.status);
    EXPECT_EQ("", o.err);
    const std::vector<std::vector<std::string>> rows = ParseCsv(o.out);
    const size_t n = sizeof fields / sizeof fields[0];
    ASSERT_EQ(n + 2, rows.size());
    for (size_t i = 0; i <= n; ++i) {
        const std::vector<std::string>& row = rows[i + 1];
        const std::string value = i < n ? fields[i].value : "end\r";
        ASSERT_EQ(9u, row.size()) << "row " << i;
        EXPECT_EQ(value, row[4]) << "row " << i;
        EXPECT_EQ("0", row[7]) << "row " << i;
        if (i < n && fields[i].asRead) {
            EXPECT_NE(std::string::npos, o.out.find("\n400,40,0.1,120," + fields[i].raw + "," + kA + ",0,\n"))
                << "row " << i << " is not written as it was read";
        }
    }
}

// A live feed: rows written into a pipe that stays open come out while the
// program waits for more, in input order, the same bytes as a run on the
// whole input.
TEST(Batch, RowsOfALiveFeedComeOutWhileItIsOpen)
{
    const double kSeconds = 20; // generous: the rows come within milliseconds
    const std::string header = "TUR_T,TUR_P,CDR_P,STX_T\n";
    std::vector<std::string> rows;
    char row[64];
    for (int i = 0; i < 2600; ++i) {
        std::snprintf(row, sizeof row, "400,40,0.1,%.2f\n", 60 + 0.05 * i);
        rows.push_back(row);
    }
    rows[7] = "400,40,x,120\n"; // a failing row, with its message
    std::string all = header;
    for (const std::string& r : rows) all += r;
    const Outcome whole = Batch({}, all);
    ASSERT_EQ(3, whole.status);
    // The output up to the row `count` rows in.
    auto upTo = [&whole](size_t count) {
        size_t end = 0;
        for (size_t i = 0; i <= count; ++i) end = whole.out.find('\n', end) + 1;
        return whole.out.substr(0, end);
    };
    auto rowsFrom = [&rows](size_t begin, size_t end) {
        std::string text;
        for (size_t i = begin; i < end; ++i) text += rows[i];
        return text;
    };

    for (const char* threads : {"1", "2"}) {
        RunningProgram p(kCogenBatch, "cogen-batch", {"--threads", threads});
        ASSERT_TRUE(p.Started());
        p.Write(header + rowsFrom(0, 3));
        ASSERT_EQ(upTo(3), p.ReadUntil(upTo(3).size(), kSeconds)) << threads << " threads: the first 3 rows";
        p.Write(rowsFrom(3, 2500)); // more than two blocks
        ASSERT_EQ(upTo(2500), p.ReadUntil(upTo(2500).size(), kSeconds)) << threads << " threads: 2500 rows";
        // Half a row is not a row yet.
        p.Write(rows[2500].substr(0, 7));
        EXPECT_EQ(upTo(2500), p.ReadUntil(upTo(2501).size(), 0.2)) << threads << " threads: half a row";
        p.Write(rows[2500].substr(7) + rowsFrom(2501, 2600));
        ASSERT_EQ(upTo(2600), p.ReadUntil(upTo(2600).size(), kSeconds)) << threads << " threads: all rows";
        const Outcome o = p.Finish();
        EXPECT_EQ(whole.out, o.out) << threads << " threads";
        EXPECT_EQ(whole.err, o.err) << threads << " threads";
        EXPECT_EQ(3, o.status) << threads << " threads";
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
const bool kSanitized = true;
#else
const bool kSanitized = false;
#endif
#else
const bool kSanitized = false;
#endif

// An unnamed temporary file of a header and `rows` rows of text written one
// by one (the test holds no more than a row).
int RowsFile(const std::string& header, int rows, const std::function<std::string(int)>& row)
{
    const int fd = TemporaryFile(header);
    lseek(fd, 0, SEEK_END);
    for (int i = 0; i < rows; ++i) {
        const std::string text = row(i);
        if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return -1;
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// Memory running out, wherever it does (reading, computing, writing,
// starting threads), ends the run with a message and status 4, the output
// ending with a whole row: the last one before the line the message names.
TEST(Batch, OutOfMemoryEndsTheRunCleanly)
{
    if (kSanitized) GTEST_SKIP() << "a sanitizer's shadow memory does not fit in a small address space";
    const std::string big(1000000, 'x');
    const int fd = RowsFile("TUR_T,TUR_P,CDR_P,STX_T,note\n", 80, [&big](int i) {
        return i % 2 == 0 ? "400,40,0.1,120," + big + "\n" : std::string("400,40,0.1,121,y\n");
    });
    ASSERT_GE(fd, 0);
    RunOptions options;
    options.inputFd = fd;
    const Outcome whole = ::Run(kCogenBatch, "cogen-batch", {"--threads", "64"}, options);
    ASSERT_EQ(0, whole.status);
    int outOfMemory = 0;
    for (const std::size_t mb : {8, 12, 16, 20, 24, 28, 32, 40, 48, 64}) {
        lseek(fd, 0, SEEK_SET);
        options.addressSpaceBytes = mb << 20;
        const Outcome o = ::Run(kCogenBatch, "cogen-batch", {"--threads", "64"}, options);
        const std::string where = std::to_string(mb) + " MB";
        if (o.status == 0) {
            EXPECT_EQ("", o.err) << where;
            EXPECT_TRUE(whole.out == o.out) << where << ": the output differs";
            continue;
        }
        EXPECT_EQ(4, o.status) << where << ": " << o.err; // -1: a signal ended it
        if (o.status != 4) continue;
        ++outOfMemory;
        long long line = 0;
        if (o.err == "cogen-batch: error: out of memory\n") {
            EXPECT_EQ("", o.out) << where;
            continue;
        }
        if (std::sscanf(o.err.c_str(), "cogen-batch: error: out of memory; the rows from line %lld on are not written", &line) != 1) {
            ADD_FAILURE() << where << ": " << o.err;
            continue;
        }
        EXPECT_EQ("cogen-batch: error: out of memory; the rows from line " + std::to_string(line) + " on are not written\n", o.err);
        // The header on line 1, one row a line.
        size_t end = 0;
        for (long long i = 1; i < line; ++i) end = whole.out.find('\n', end) + 1;
        EXPECT_TRUE(whole.out.compare(0, end, o.out) == 0) << where << ": not the rows before line " << line;
    }
    close(fd);
    EXPECT_GT(outOfMemory, 0) << "no address space was too small";
}

// The memory a run holds does not grow with --threads: no more threads than
// CPUs are started, and the record text in flight is bounded. 600 rows with
// a 1 MB text column: at most a few blocks of one such row each are read,
// computed and written at a time (each row held in the reader, as a
// block's text, as its output and in a thread's field buffer), under 64 MB
// in all, where 256 threads with 2 x 256 + 2 such blocks in flight would
// hold over a gigabyte.
TEST(Batch, MemoryDoesNotGrowWithThreads)
{
    if (kSanitized) GTEST_SKIP() << "a sanitizer holds freed memory";
    const std::string row = "400,40,0.1,120," + std::string(1000000, 'x');
    const int fd = RowsFile("TUR_T,TUR_P,CDR_P,STX_T,note\n", 600, [&row](int) { return row + "\n"; });
    ASSERT_GE(fd, 0);
    char outPath[] = "/tmp/cogen-batch-out-XXXXXX";
    const int outFd = mkstemp(outPath);
    ASSERT_GE(outFd, 0);
    const off_t size = static_cast<off_t>(S("TUR_T,TUR_P,CDR_P,STX_T,note,a,b,status,error\n").size() +
                                          600 * S(",", kA, ",0,\n").size() + 600 * row.size());
    RunOptions options;
    options.inputFd = fd;
    options.stdoutPath = outPath;
    const Outcome o = ::Run(kCogenBatch, "cogen-batch", {"--threads", "256"}, options);
    EXPECT_EQ(0, o.status);
    EXPECT_EQ("", o.err);
    EXPECT_EQ(size, lseek(outFd, 0, SEEK_END));
    EXPECT_LT(o.peakResidentKb, 64 * 1024);
    EXPECT_GT(o.peakResidentKb, 0);
    close(fd);
    close(outFd);
    unlink(outPath);
}

} // namespace
