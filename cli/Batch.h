// SPDX-License-Identifier: MIT
#ifndef COGEN_BATCH_H
#define COGEN_BATCH_H

// The front end of cogen-batch: many cases from CSV in one run.
//
//   cogen-batch [--limits] [--range R] [--threads N] [--decimal-comma] [FILE]
//   cogen-batch --help | --version
//
// Reads CSV from FILE (standard input without it or with "-"): a header
// naming the columns TUR_T, TUR_P, CDR_P and STX_T (not with --limits),
// optionally ETA_HP and ETA_LP, in any order and ASCII case, blanks around
// the names ignored, other columns carried through. The fields are
// separated by the comma, semicolon or tab that the header holds most often
// outside quotes (on a tie the first); with --decimal-comma numbers are read
// and written with a decimal comma, and a comma may not separate the fields.
// Writes each row as read followed by a,b,status,error (cdr_tsat,tur_tsat,
// status,error with --limits), with the file's delimiter, to standard
// output, in input order, whatever the number of threads: every row as wide
// as the header (padded, or its extra fields dropped), and as RFC 4180 CSV
// (a row that would not read back as the same fields is written field by
// field, quoted where needed), each number the shortest text that reads
// back as its double. Each block of rows is written once it and the blocks
// before it are computed, and the rows read so far whenever the input
// pauses. No more threads than CPUs are started. Returns the exit status: 0
// every row computed (or the help or version written), 1 usage or a
// malformed header, 3 some rows failed, 4 the input could not be read, the
// results could not be written or memory ran out.
int RunBatch(int argc, char* argv[]);

#endif
