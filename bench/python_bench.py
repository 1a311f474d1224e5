#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Speed and memory of the Python package against the C++ model.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py --cxx-bench build/bench/h2o_bench

(build/bench/h2o_bench needs -DCOGEN_BUILD_BENCHMARKS=ON; without
--cxx-bench only the Python figures are printed.)

- One case: cogen.calculate against Cogen::Calculate (the Google Benchmark
  CogenCalculate/typical of h2o_bench), on the same inputs: 400 C, 40 bar,
  120 C and a condenser pressure that cycles through 64 values around 0.1 bar
  so that the library's memos of recent states do not answer.
- Many cases: calculate_many over the same cycle of inputs, a million cases
  by default, with 1 and 2 threads; the rate per thread against the C++
  loop's, and the growth of the peak resident memory against the size of
  the output arrays.
- One state of the steam tables: cogen.h2o.state_tp and state_ph, one call
  per state, against the Google Benchmarks IF97Region1TP, IF97Region2TP,
  IF97Region2PH and IF97Region3PH of h2o_bench (if97::FromTP and
  if97::FromPH, one call per state), on the same inputs in the same order:
  T (or h) moved by a microkelvin (a millijoule per kg) per call, so that
  no memo of a recent state answers. The difference is what Python adds
  to the library's work: the call, the checks of the arguments and the
  Steam record (goal: at most 1.5 us).

Times are CPU times (the machine may be shared), the best of several rounds.
"""
import argparse
import json
import subprocess
import sys
import time

import numpy as np

import cogen
from cogen import h2o

TUR_T, TUR_P, CDR_P, STX_T = 400.0, 40.0, 0.1, 120.0


def offsets():
    """The offsets of h2o_bench's StatePerCall, in its order: 0, then 1e-6
    added per call (as doubles add), back to 0 once above 1e-3."""
    d, out = 0.0, []
    while True:
        out.append(d)
        if d > 1e-3:
            return out
        d += 1e-6


# The IF97 benchmarks of h2o_bench and the same states from Python: the
# function and its keywords at each offset (the expressions of h2o_bench).
STATES = {
    "IF97Region1TP": (h2o.state_tp, lambda d: {"T": 400 + d, "p": 10e6}),
    "IF97Region2TP": (h2o.state_tp, lambda d: {"T": 700 + d, "p": 10e6}),
    "IF97Region2PH": (h2o.state_ph, lambda d: {"p": 10e6, "h": 3e6 + 1e3 * d}),
    "IF97Region3PH": (h2o.state_ph, lambda d: {"p": 25e6, "h": 1.9e6 + 1e3 * d}),
}


def around(x, k):
    """The inputs of h2o_bench: x * (1 + 1e-7 * (k % 64))."""
    return x * (1 + 1e-7 * (np.asarray(k) % 64))


def one_case_seconds(rounds, calls):
    condenser = [float(around(CDR_P, k)) for k in range(64)]
    calculate = cogen.calculate
    best = float("inf")
    for _ in range(rounds):
        start = time.process_time()
        for _ in range(calls // 64):
            for cdr_p in condenser:
                calculate(TUR_T, TUR_P, cdr_p, STX_T)
        best = min(best, (time.process_time() - start) / (calls // 64 * 64))
    return best


def cxx_seconds(executable, rounds, pattern="CogenCalculate/typical"):
    """CPU time of one run of the h2o_bench benchmarks that pattern matches
    (by default one Cogen::Calculate), the best of the rounds."""
    done = subprocess.run(
        [executable, f"--benchmark_filter={pattern}", "--benchmark_format=json",
         f"--benchmark_repetitions={rounds}"],
        capture_output=True, text=True, check=True)
    runs = [b for b in json.loads(done.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return min(b["cpu_time"] * scale[b["time_unit"]] for b in runs)


def state_seconds(name, passes):
    """CPU time of one call from Python for the states of benchmark name,
    over passes through its offsets."""
    function, keywords = STATES[name]
    calls = [keywords(d) for d in offsets()]
    start = time.process_time()
    for _ in range(passes):
        for k in calls:
            function(**k)
    return (time.process_time() - start) / (passes * len(calls))


def many_seconds(cases, threads, rounds):
    condenser = around(CDR_P, np.arange(cases))
    best = float("inf")
    for _ in range(rounds):
        # Process CPU time counts every thread: per thread is what one thread
        # spends on its share, the wall time is what the caller waits.
        start_cpu, start_wall = time.process_time(), time.perf_counter()
        result = cogen.calculate_many(TUR_T, TUR_P, condenser, STX_T, threads=threads)
        cpu, wall = time.process_time() - start_cpu, time.perf_counter() - start_wall
        best = min(best, wall)
        assert result.ok.all()
    return best, cpu / cases


def peak_memory(cases, threads):
    """Growth of the peak resident set (bytes) during calculate_many, measured
    in a fresh interpreter (Linux), and the size of the output arrays."""
    script = f"""
import resource, numpy as np, cogen
condenser = {CDR_P} * (1 + 1e-7 * (np.arange({cases}) % 64))
cogen.calculate_many(400.0, 40.0, condenser[:64], 120.0, threads={threads})
def status(key):
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) * 1024 for line in f if line.startswith(key))
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")  # the peak resident set starts again from the current one
before = status("VmRSS:")
r = cogen.calculate_many(400.0, 40.0, condenser, 120.0, threads={threads})
print(status("VmHWM:") - before, r.a.nbytes + r.b.nbytes + r.ok.nbytes + r.error.nbytes)
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, check=True)
    growth, outputs = map(int, done.stdout.split())
    return growth, outputs


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cxx-bench", help="the h2o_bench executable, for the C++ figures")
    parser.add_argument("--cases", type=int, default=1_000_000, help="cases of calculate_many (1000000)")
    parser.add_argument("--rounds", type=int, default=5, help="rounds of each measurement (5)")
    parser.add_argument("--short", type=int, default=40_000,
                        help="cases of the short runs of calculate_many, about as long as a C++ round (40000)")
    parser.add_argument("--states", type=int, default=20,
                        help="passes through the 1002 states of each IF97 benchmark from Python (20)")
    args = parser.parse_args()
    print(f"cogen from {cogen.__file__}")

    # One state of the steam tables, rounds interleaved as below.
    python_state, cxx_state = {name: [] for name in STATES}, {name: [] for name in STATES}
    for _ in range(args.rounds):
        for name in STATES:
            python_state[name].append(state_seconds(name, args.states))
            if args.cxx_bench:
                cxx_state[name].append(cxx_seconds(args.cxx_bench, 1, f"^{name}$"))
    for name, (function, _) in STATES.items():
        line = f"one state, h2o.{function.__name__} ({name}): {min(python_state[name]) * 1e6:6.2f} us"
        if args.cxx_bench:
            cxx = min(cxx_state[name])
            line += (f"; C++ {cxx * 1e6:6.2f} us; Python adds {(min(python_state[name]) - cxx) * 1e6:+.2f} us "
                     "(goal: at most +1.5 us)")
        print(line)

    # Short measurements interleaved round by round, so that a busy spell of
    # the machine touches all of them alike; the best round of each counts.
    one, cxx = [], []
    short_wall, short_cpu = {1: [], 2: []}, {1: [], 2: []}
    for _ in range(args.rounds):
        if args.cxx_bench:
            cxx.append(cxx_seconds(args.cxx_bench, 1))
        one.append(one_case_seconds(1, 20_000))
        for threads in (1, 2):
            w, c = many_seconds(args.short, threads, 1)
            short_wall[threads].append(w)
            short_cpu[threads].append(c)

    print(f"one case, cogen.calculate:        {min(one) * 1e6:8.2f} us")
    if cxx:
        print(f"one case, Cogen::Calculate (C++): {min(cxx) * 1e6:8.2f} us")
        print(f"  Python costs {(min(one) - min(cxx)) * 1e6:+.2f} us per case (goal: at most +2 us)")
    for threads in (1, 2):
        rate = args.short / min(short_wall[threads])
        line = (f"calculate_many, {args.short} cases, {threads} thread(s): {rate:9.0f} cases/s, "
                f"{rate / threads:9.0f} per thread")
        if cxx:
            line += f", {rate / threads * min(cxx):.1%} of the C++ loop's {1 / min(cxx):.0f} cases/s per thread"
        print(line)
        if cxx:
            # On a busy machine the wall time counts the others' turns too;
            # the CPU time a case takes is what the thread itself costs.
            print(f"  by CPU time: {min(short_cpu[threads]) * 1e6:.2f} us per case, "
                  f"{min(cxx) / min(short_cpu[threads]):.1%} of the C++ loop's rate")
    print(f"  2 threads / 1 thread: {min(short_wall[1]) / min(short_wall[2]):.2f} times as fast (goal: at least 1.8)")

    for threads in (1, 2):
        wall, cpu_per_case = many_seconds(args.cases, threads, 1)
        rate = args.cases / wall
        print(f"calculate_many, {args.cases} cases, {threads} thread(s): {wall:7.3f} s, {rate:9.0f} cases/s, "
              f"{rate / threads:9.0f} per thread ({cpu_per_case * 1e6:.2f} us CPU per case)")

    growth, outputs = peak_memory(args.cases, 2)
    print(f"peak memory growth in calculate_many ({args.cases} cases, 2 threads): {growth / 2**20:.1f} MiB; "
          f"output arrays {outputs / 2**20:.1f} MiB")


if __name__ == "__main__":
    main()
