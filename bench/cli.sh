#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process wall time of cogen against an empty C++ program that is
# compiled and linked exactly as cogen is, measured with hyperfine.
#
# Each round times the empty program, the typical input and the slowest
# known input back to back (hyperfine medians over RUNS runs); the ratio of
# each round's medians pairs the runs in time, and the figure printed is the
# median ratio over ROUNDS rounds.
#
#   bench/cli.sh                    # 9 rounds of 200 runs
#   ROUNDS=21 RUNS=500 bench/cli.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-bench}
rounds=${ROUNDS:-9}
runs=${RUNS:-200}
typical="400 40 0.1 120"
# Inlet just above saturation near 165 bar, condenser 2 bar below the inlet,
# extraction just below the inlet saturation temperature: both expansions end
# in superheated steam next to the saturation line, so all four refinements
# run in steep region 2. A whole run costs 6.7 times the instructions of the
# typical input (callgrind).
slowest="350.6621472936049 165.01905326781912 163.06049631071104 349.21602627975619"

command -v hyperfine >/dev/null || { echo "bench/cli.sh: hyperfine is missing (apt-get install hyperfine)" >&2; exit 1; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCOGEN_BUILD_BENCHMARKS=ON -DCOGEN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j 2 --target cogen empty_main >/dev/null
empty="$build/bench/empty_main"
cogen="$build/cogen"

csv=$(mktemp)
ratios=$(mktemp)
trap 'rm -f "$csv" "$ratios"' EXIT
for ((r = 1; r <= rounds; ++r)); do
  hyperfine -N --style none --warmup 20 --runs "$runs" --export-csv "$csv" \
    "$empty" "$cogen $typical" "$cogen $slowest" >/dev/null
  # Columns: command,mean,stddev,median,user,system,min,max (seconds).
  awk -F, 'NR == 2 { e = $4 } NR == 3 { t = $4 } NR == 4 { s = $4 }
           END { printf "%.6f %.6f %.6f %.4f %.4f\n", e, t, s, t / e, s / e }' "$csv" >>"$ratios"
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
empty_ms=$(awk '{ print $1 * 1000 }' "$ratios" | median)
typical_ms=$(awk '{ print $2 * 1000 }' "$ratios" | median)
slowest_ms=$(awk '{ print $3 * 1000 }' "$ratios" | median)
typical_ratio=$(awk '{ print $4 }' "$ratios" | median)
slowest_ratio=$(awk '{ print $5 }' "$ratios" | median)

printf '%-44s %10s %8s %6s\n' "command ($rounds rounds x $runs runs)" "median ms" "ratio" "goal"
printf '%-44s %10.3f %8s %6s\n' "empty program" "$empty_ms" "1" ""
printf '%-44s %10.3f %8.3f %6s\n' "cogen $typical" "$typical_ms" "$typical_ratio" "1.3"
printf '%-44s %10.3f %8.3f %6s\n' "cogen (slowest known input)" "$slowest_ms" "$slowest_ratio" "1.6"
