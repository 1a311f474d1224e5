#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Throughput and memory of cogen-batch.
#
# Two kinds of typical rows, ROWS of each (default 1000000), generated into a
# temporary file first so that the generator takes no CPU from the run:
#   operating  every row different, as hourly operating data: inlet 380-440 C
#              and 30-50 bar, condenser 0.05-0.15 bar, extraction 90-150 C
#   grid       a design grid: 4 inlet temperatures x 4 inlet pressures x
#              4 condenser pressures, 61 extraction temperatures each
#              (the last column varies fastest, as in a spreadsheet)
# Each is run with --threads 1 and 2 (best wall time of RUNS runs, default 3)
# and the output of both must be identical. For comparison, one cogen
# process per row over PER_ROW rows (default 1000) of the operating kind.
# Last, the peak resident memory (/usr/bin/time -v) for BIG_ROWS rows
# (default 10000000) of the operating kind, generated into a pipe; BIG_ROWS=0
# skips it.
#
#   bench/batch.sh
#   ROWS=2000 PER_ROW=20 BIG_ROWS=20000 RUNS=1 bench/batch.sh     # a quick check
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-bench}
rows=${ROWS:-1000000}
per_row=${PER_ROW:-1000}
big_rows=${BIG_ROWS:-10000000}
runs=${RUNS:-3}

[[ -x /usr/bin/time ]] || { echo "bench/batch.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCOGEN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target cogen cogen-batch >/dev/null
batch=$build/cogen-batch
cogen=$build/cogen

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

# operating N: N rows of the operating kind (fixed seed).
operating() {
    awk -v n="$1" 'BEGIN {
        srand(1); print "TUR_T,TUR_P,CDR_P,STX_T"
        for (i = 0; i < n; ++i)
            printf "%.2f,%.3f,%.4f,%.2f\n", 380 + 60 * rand(), 30 + 20 * rand(), 0.05 + 0.1 * rand(), 90 + 60 * rand()
    }'
}
# grid N: N rows of the design grid, repeated as often as needed.
grid() {
    awk -v n="$1" 'BEGIN {
        print "TUR_T,TUR_P,CDR_P,STX_T"
        split("380 400 420 440", t); split("30 40 50 60", p); split("0.05 0.08 0.1 0.15", c)
        for (k = 0; k < n;)
            for (i = 1; i <= 4 && k < n; ++i) for (j = 1; j <= 4 && k < n; ++j) for (l = 1; l <= 4 && k < n; ++l)
                for (s = 80; s <= 200 && k < n; s += 2) { printf "%s,%s,%s,%g\n", t[i], p[j], c[l], s; ++k }
    }'
}

# seconds COMMAND...: wall and CPU (user + system) seconds of the run with
# the best wall time of $runs runs.
seconds() {
    local best="" t
    for ((r = 0; r < runs; ++r)); do
        /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null 2>"$work/err" || [[ $? == 3 ]]
        t=$(awk '{ print $1, $2 + $3 }' "$work/time")
        best=$(awk -v a="$best" -v b="$t" 'BEGIN { split(a, x, " "); split(b, y, " "); print (a == "" || y[1] < x[1]) ? b : a }')
    done
    echo "$best"
}

# The CPU figure shows what the run costs when the machine is shared.
printf '%-44s %8s %12s %8s\n' "run" "wall s" "rows/s" "CPU s"
line() {
    awk -v what="$1" -v s="$2" -v n="$3" -v cpu="${4:-}" \
        'BEGIN { printf "%-44s %8.3f %12.0f %8s\n", what, s, (s > 0 ? n / s : 0), cpu }'
}
for kind in operating grid; do
    "$kind" "$rows" >"$work/$kind.csv"
    for threads in 1 2; do
        read -r s cpu < <(seconds "$batch" --threads "$threads" "$work/$kind.csv")
        line "cogen-batch --threads $threads, $rows $kind rows" "$s" "$rows" "$cpu"
        "$batch" --threads "$threads" "$work/$kind.csv" >"$work/$kind.$threads.out" || [[ $? == 3 ]]
    done
    cmp -s "$work/$kind.1.out" "$work/$kind.2.out" || { echo "FAIL: --threads 1 and 2 differ on the $kind rows"; exit 1; }
done

# One cogen process per row, as a shell loop would run it.
operating "$per_row" | tail -n +2 | tr , ' ' >"$work/args"
start=$(date +%s.%N)
while read -r a b c d; do "$cogen" "$a" "$b" "$c" "$d" >/dev/null 2>&1 || true; done <"$work/args"
end=$(date +%s.%N)
line "one cogen process per row, $per_row rows" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "$per_row"

if ((big_rows > 0)); then
    operating "$big_rows" | /usr/bin/time -v -o "$work/big" "$batch" --threads 2 >/dev/null
    rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/big")
    wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/big")
    printf 'cogen-batch --threads 2, %s rows from a pipe: %s wall, peak resident %s kB (%.1f MB)\n' \
        "$big_rows" "$wall" "$rss" "$(awk -v k="$rss" 'BEGIN { print k / 1024 }')"
fi
