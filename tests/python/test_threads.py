# SPDX-License-Identifier: MIT
"""Threads, signals and the interpreter lock: many cases run on at most the
CPUs there are and on the threads the system grants, with the bits of one
thread; Ctrl-C stops long computations promptly; other Python threads run
while they compute."""
import json
import os
import signal
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import cogen
from cogen import h2o

# The directory that holds the package under test, for child interpreters.
PACKAGE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(cogen.__file__)))


def cpus():
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:
        return os.cpu_count() or 1


def start_python(script, *args):
    """A child interpreter running script with the package under test
    importable."""
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(filter(None, [PACKAGE_DIR, os.environ.get("PYTHONPATH")])))
    return subprocess.Popen([sys.executable, "-c", script, *args], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def run_python(script, *args):
    child = start_python(script, *args)
    out, err = child.communicate(timeout=300)
    assert child.returncode == 0, err
    return json.loads(out.splitlines()[-1])


# Both kinds of outcome: stx_t past the inlet's saturation temperature fails.
MANY = """
import numpy as np
import cogen
from cogen import _core

STX_T = np.linspace(40, 300, 3000)
CALCULATE = dict(tur_t=400, tur_p=40, cdr_p=0.1, stx_t=STX_T)
LIMITS = dict(tur_t=400, tur_p=np.linspace(1, 200, 3000), cdr_p=0.1)


def bits(result):
    return [result[0].tobytes(), result[1].tobytes(), result.ok.tobytes(), result.error.tolist()]


def core(threads):
    # The compiled function itself, which starts as many threads as it is told.
    shape = STX_T.shape
    inputs = [np.broadcast_to(np.float64(v), shape) for v in (400, 40, 0.1)] + [STX_T]
    inputs += [np.broadcast_to(np.float64(0.88), shape)] * 2
    a, b, ok, error = np.empty(shape), np.empty(shape), np.empty(shape, bool), np.full(shape, "", object)
    _core._calculate_many(inputs, a, b, ok, error, threads)
    return cogen.CalculateManyResult(a, b, ok, error)


ONE = {"calculate": bits(cogen.calculate_many(**CALCULATE, threads=1)),
       "limits": bits(cogen.limits_many(**LIMITS, threads=1))}
"""


@pytest.mark.parametrize("threads", [None, cpus(), cpus() + 1, 10**6, 1 << 16, 1 << 40])
def test_no_more_threads_than_the_cpus_this_process_may_run_on(threads):
    from cogen._arrays import _thread_count

    assert _thread_count(threads) == cpus()
    assert _thread_count(1) == 1


@pytest.mark.skipif(not os.path.isdir("/proc/self/task"), reason="counts the threads in /proc/self/task")
def test_a_huge_thread_count_starts_no_thread_beyond_the_cpus():
    # Under a limit on the address space that leaves room for a hundred
    # threads' stacks or so: never the system's limits.
    result = run_python(MANY + """
import json, os, resource, threading, time
with open("/proc/self/status") as f:
    size = next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmSize:"))
resource.setrlimit(resource.RLIMIT_AS, (size + (1 << 30), resource.RLIM_INFINITY))
most, running = 0, True

def watch():
    global most
    while running:
        most = max(most, len(os.listdir("/proc/self/task")))
        time.sleep(0.0005)

watcher = threading.Thread(target=watch, daemon=True)
watcher.start()
time.sleep(0.01)
before = most
try:
    same = [bits(cogen.calculate_many(**CALCULATE, threads=10**6)) == ONE["calculate"],
            bits(cogen.limits_many(**LIMITS, threads=10**6)) == ONE["limits"]]
finally:
    running = False
    watcher.join()
print(json.dumps({"extra": most - before, "same": same}))
""")
    assert result["same"] == [True, True]
    assert result["extra"] <= cpus() - 1  # the calling thread computes too


def test_threads_the_system_cannot_start_are_done_without():
    # The address space limited to what the process holds and 1 MiB: no room
    # for a thread's stack, and the calling thread computes alone.
    result = run_python(MANY + """
import json, resource, threading
with open("/proc/self/status") as f:
    size = next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmSize:"))
resource.setrlimit(resource.RLIMIT_AS, (size + (1 << 20), resource.RLIM_INFINITY))
try:
    threading.Thread(target=print).start()
    refused = False
except RuntimeError:
    refused = True
print(json.dumps({
    "refused": refused,
    "calculate_many": bits(cogen.calculate_many(**CALCULATE, threads=10**6)) == ONE["calculate"],
    "limits_many": bits(cogen.limits_many(**LIMITS, threads=10**6)) == ONE["limits"],
    "8 threads": bits(core(8)) == ONE["calculate"],
}))
""")
    assert result == {"refused": True, "calculate_many": True, "limits_many": True, "8 threads": True}


def test_more_threads_than_cpus_give_the_same_bits():
    result = run_python(MANY + """
import json
print(json.dumps([bits(core(threads)) == ONE["calculate"] for threads in (2, 3, 7, 64, 3000, 5000)]))
""")
    assert result == [True] * 6


# Calls of each kind, sized to take about 5 s on this machine, one after the
# other until Ctrl-C.
INTERRUPTED = """
import json, signal, sys, time, warnings
import numpy as np
import cogen
from cogen import h2o
warnings.simplefilter("ignore", DeprecationWarning)  # the earlier functions' (legacy)

signal.signal(signal.SIGINT, signal.default_int_handler)  # even if the parent ignores SIGINT
CALLS = {
    "calculate_many": lambda n: cogen.calculate_many(400, 40, 0.1, np.linspace(50, 240, n), threads=2).a,
    "limits_many": lambda n: cogen.limits_many(400, np.linspace(1, 160, n), 0.1, threads=2).tur_tsat,
    "h2o.legacy.H_TX": lambda n: h2o.legacy.H_TX(np.linspace(280, 620, n), 0.5),
    "h2o.legacy.R_TP": lambda n: h2o.legacy.R_TP(np.linspace(280, 1000, n)[:, None], [1e4, 1e6, 1e7]),
    "h2o.state_ph": lambda n: h2o.state_ph(p=np.geomspace(1e3, 9e7, n)[:, None], h=[1e5, 2.5e6, 4e6], errors="coerce").h,
}
call = CALLS[sys.argv[1]]
n = 1000
while True:
    start = time.monotonic()
    call(n)
    seconds = time.monotonic() - start
    if seconds > 0.25:
        break
    n *= 4
n = int(n * 5 / seconds)
small = call(1000)
print("ready", flush=True)
try:
    while True:
        call(n)
except KeyboardInterrupt:
    outcome = {"interrupted": time.monotonic()}
# The threads have all stopped: the next call gives the same bits.
outcome["after"] = call(1000).tobytes() == small.tobytes()
print(json.dumps(outcome), flush=True)
"""


@pytest.mark.parametrize("call", ["calculate_many", "limits_many", "h2o.legacy.H_TX", "h2o.legacy.R_TP", "h2o.state_ph"])
def test_ctrl_c_interrupts_a_long_call_promptly(call):
    child = start_python(INTERRUPTED, call)
    try:
        assert child.stdout.readline() == "ready\n", child.stderr.read()
        time.sleep(0.5)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=300)
    finally:
        child.kill()
        child.wait()
    assert child.returncode == 0, err
    outcome = json.loads(out)
    assert outcome["interrupted"] - sent < 1.0
    assert outcome["after"]


# Element-wise functions of the property library over arrays: the earlier
# one and the IF97 API's.
ELEMENT_WISE = {
    "h2o.legacy.H_TX": lambda T: h2o.legacy.H_TX(T, 0.5),
    "h2o.saturated_t": lambda T: h2o.saturated_t(T=T, x=0.5).h,
}


@pytest.mark.parametrize("name", sorted(ELEMENT_WISE))
@pytest.mark.filterwarnings(r"ignore:cogen\.h2o\.legacy\.:DeprecationWarning")
def test_other_python_threads_run_during_a_large_element_wise_call(name):
    function = ELEMENT_WISE[name]
    T = np.linspace(280, 620, 20_000)
    start = time.monotonic()
    function(T)
    T = np.linspace(280, 620, int(T.size * 1.0 / max(time.monotonic() - start, 1e-3)))  # about 1 s

    stamps, running = [], True

    def count():
        n = 0
        while running:
            n += 1
            if n % 1000 == 0:
                stamps.append(time.monotonic())

    counter = threading.Thread(target=count)
    counter.start()
    try:
        start = time.monotonic()
        values = function(T)
        end = time.monotonic()
    finally:
        running = False
        counter.join()
    # Stamps in the middle half of the call: the counter ran while the
    # function computed (around the call's ends the lock changes hands
    # either way).
    quarter = (end - start) / 4
    middle = [t for t in stamps if start + quarter < t < end - quarter]
    assert end - start > 0.2 and len(middle) >= 10
    assert values[::997].tobytes() == function(T[::997]).tobytes()
