#!/usr/bin/env python3
"""The transform kernels with the room left swept.

Each case is a kernel call on a length whose transforms FFTW runs with
worker threads of its own: composite with a large prime factor, prime, and
with small factors only; on one column or on several, whose columns of an
odd length alternate in alignment; with Octave's FFTW thread count set, or
not set as in a fresh session (whose first long transform brings up
Octave's planner).  Every probe is a process of its own, so that one that
FFTW ends or that never returns is caught and named with its room.  For
each case: one probe without a limit, which gives the address space the
probe takes before its call and must complete; a search for about the least
room the call completes with; then one probe per room left, each under an
address-space limit (ulimit -v) that leaves it that room:
- coarse: from 40 MB to 400 MB above the least room found, in steps of
  40 MB;
- fine: from 100 MB below the least room found to 300 MB above it, in steps
  of 10 MB, where calls used to fail in windows of a few tens of MB.
Every call must complete, or be refused as <kernel>:out_of_memory with every
array unchanged; the call with the most room must complete.

usage: out_of_memory_sweep.py <octave-cli> <plug-in dir> <probe dir> coarse|fine
"""
import concurrent.futures
import os
import subprocess
import sys
import time

MB = 10**6
STEP = 40 * MB  # the coarse sweep's step
ABOVE = 400 * MB  # how far above the least room found the coarse sweep goes
FINE_STEP = 10 * MB
FINE_BELOW = 100 * MB  # the search's resolution: the least room lies above
FINE_ABOVE = 300 * MB
TIMEOUT = 180  # seconds; a probe takes a few
JOBS = 3  # probes at once: the largest take about 2 GB of memory each
SLACK = 300 * MB  # above the room asked for, taken up by the probe's ballast
MOST = 6400 * MB  # the most room a call is given
SIZES = {}  # case: the address space the probe takes before its call

# kernel, M, N, Octave's FFTW threads (0: not set, as in a fresh session,
# where Octave's planner takes OMP_NUM_THREADS), the OpenMP threads (None:
# as set)
COARSE = [
    ("vkdft_pinknoise", 19999982, 1, 15, None),  # 2 x 9999991
    ("vkdft_pinknoise", 12000111, 1, 15, None),  # 3 x 4000037
    ("vkdft_3D", 19999982, 1, 15, None),
    ("vkdft_2D", 4000037, 2, 15, None),  # a prime; the two columns differ in alignment
    ("vkdft_pinknoise", 786432, 1, 15, None),  # 3 x 2^18
    ("vkdft_2D", 12582912, 1, 3, None),  # 3 x 2^22, on 3 threads
    # Short transforms, the chain's loops on a team of many threads: the
    # OpenMP runtime ends the process when it cannot start one.
    ("vkdft_3D", 4096, 64, 15, 14),
]

# Odd lengths with one large prime factor on several columns, on 2 and 3
# FFTW threads: every second column lies 8 bytes off the first's alignment.
FINE = [
    ("vkdft_2D", 9999965, 2, 2, None),  # 5 x 1999993
    ("vkdft_25D", 5999979, 3, 3, None),  # 3 x 1999993
    ("vkdft_3D", 7000021, 2, 3, None),  # 7 x 1000003
    ("vkdft_2D", 5999979, 3, 0, 3),  # a fresh session, Octave's planner on 3 threads
    ("vkdft_25D", 9999965, 2, 0, 2),  # a fresh session, on 2 threads
]


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


def lines(stdout):
    """The "size" and "room" lines a probe printed."""
    return dict(line.split(" ", 1) for line in stdout.splitlines()
                if line.startswith(("size ", "room ")))


def probe(case, room=None):
    """One call in a process of its own; with `room`, under an address-space
    limit that leaves about that many bytes free before the call.  Returns
    the lines the probe printed ("size", "room") and "outcome": "completed",
    "refused <bytes>", or what went wrong."""
    kernel, M, N, threads, omp = case
    args = f"'{kernel}', {M}, {N}, {threads}" + ("" if room is None else f", {room}")
    command = [OCTAVE, "--no-gui", "--norc", "--quiet", "--no-history", "--eval",
               f"addpath ({quoted(MEX_DIR)}); addpath ({quoted(PROBE_DIR)}); "
               f"out_of_memory_probe ({args})"]
    if room is not None:
        # The probe's own ballast takes up the slack, which covers the
        # temporaries of making its arrays.
        limit = SIZES[case] + room + SLACK
        command = ["sh", "-c", f'ulimit -v {limit // 1024} && exec "$@"', "sh"] + command
    try:
        # On a timeout the process gets SIGKILL: Octave does not end on
        # SIGTERM while a plug-in's call runs.
        env = dict(os.environ, **({} if omp is None else {"OMP_NUM_THREADS": str(omp)}))
        r = subprocess.run(command, capture_output=True, text=True, timeout=TIMEOUT, env=env)
    except subprocess.TimeoutExpired as e:
        result = lines(e.stdout.decode() if e.stdout else "")
        result["outcome"] = f"no answer within {TIMEOUT} s"
        return result
    out = r.stdout.strip().splitlines()
    result = lines(r.stdout)
    last = out[-1] if out else ""
    if r.returncode < 0:
        result["outcome"] = f"ended by signal {-r.returncode}: {r.stderr.strip()[-200:]}"
    elif r.returncode != 0 or not (last == "completed" or last.startswith("refused ")):
        result["outcome"] = f"exit status {r.returncode}: {(r.stdout + r.stderr).strip()[-300:]}"
    else:
        result["outcome"] = last
    return result


def least_room(case):
    """A room of at most 100 MB above the least the call completes with, by
    doubling from 100 MB up to MOST, then halving the step (None if none
    up to MOST); and every (room, probe) tried."""
    tried = []

    def completes(room):
        r = probe(case, room)
        tried.append((room, r))
        return r["outcome"] == "completed"

    high = 100 * MB
    while not completes(high):
        high *= 2
        if high > MOST:
            return None, tried
    low = high // 2 if high > 100 * MB else 0
    while high - low > 100 * MB:
        middle = (low + high) // 2
        if completes(middle):
            high = middle
        else:
            low = middle
    return high, tried


def name(case):
    kernel, M, N, threads, omp = case
    return (f"{kernel} M={M} N={N} threads={threads if threads else 'not set'}"
            + ("" if omp is None else f" OpenMP={omp}"))


def main():
    start = time.monotonic()
    failures = []
    processes = 0

    def fail(case, room, r):
        failures.append(f"{name(case)}, {room / MB:.0f} MB of room "
                        f"({r.get('room', '?')} bytes measured): {r['outcome']}")

    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        for case, r in zip(CASES, pool.map(probe, CASES)):
            processes += 1
            if r["outcome"] != "completed" or "size" not in r:
                failures.append(f"{name(case)}, without a limit: {r['outcome']}")
            else:
                SIZES[case] = int(r["size"])
        # About the least room the call completes with.
        enough = {}
        for case, (room, tried) in zip(SIZES, pool.map(least_room, list(SIZES))):
            processes += len(tried)
            for r_room, r in tried:
                if r["outcome"] != "completed" and not r["outcome"].startswith("refused "):
                    fail(case, r_room, r)
            if room is None:
                failures.append(f"{name(case)}: not completed with {MOST // MB} MB of room")
            else:
                enough[case] = room
        # Coarse: every room from 40 MB (less leaves Octave itself none) up
        # to well above that.  Fine: the rooms about the least.
        if FINE_SWEEP:
            rooms = {case: range(max(STEP, enough[case] - FINE_BELOW),
                                 enough[case] + FINE_ABOVE + 1, FINE_STEP) for case in enough}
        else:
            rooms = {case: range(STEP, enough[case] + ABOVE + 1, STEP) for case in enough}
        jobs = {(case, room): pool.submit(probe, case, room)
                for case in rooms for room in rooms[case]}
        processes += len(jobs)
        for case in rooms:
            refused, completed = [], []
            for room in rooms[case]:
                r = jobs[(case, room)].result()
                if r["outcome"] == "completed":
                    completed.append(room)
                elif r["outcome"].startswith("refused "):
                    refused.append(room)
                else:
                    fail(case, room, r)
            if rooms[case][-1] not in completed:
                failures.append(f"{name(case)}: not completed with {rooms[case][-1] // MB} MB of room")
            print(f"{name(case)}: refused at {len(refused)} rooms up to "
                  f"{max(refused, default=0) // MB} MB, completed at {len(completed)} from "
                  f"{min(completed, default=0) // MB} MB")
    for f in failures:
        print("FAILED:", f)
    print(f"{processes} processes in {time.monotonic() - start:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    OCTAVE, MEX_DIR, PROBE_DIR, MODE = sys.argv[1:5]
    if MODE not in ("coarse", "fine"):
        sys.exit(__doc__)
    FINE_SWEEP = MODE == "fine"
    CASES = FINE if FINE_SWEEP else COARSE
    sys.exit(main())
