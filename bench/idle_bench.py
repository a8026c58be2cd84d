#!/usr/bin/env python3
"""CPU and wake-ups per second while tovake and keyplay wait for a key.

Usage: bench/idle_bench.py [SECONDS]   (default 20 s at each wait; BENCH_BIN: the programs' folder,
by default the default build's)
Runs each program under an 80x25 pseudo-terminal, brings it to a key wait (tovake's title screen
and confirmation page, keyplay's end prompt), then counts over the interval the processor time
and the voluntary context switches of all its threads (each sleep that ends is one) from /proc, and
the bytes it sent to the terminal. Targets: under 0.2 % CPU and at most 5 wake-ups a second.
With TOVAKE_VIEW=pixels the programs draw pictures, whose text cannot be read back: each wait
is then taken as reached after a fixed time.
"""

import glob
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from ptyrun import PtyRun  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BIN = os.environ.get("BENCH_BIN", os.path.join(ROOT, "build/default/bin"))
FIXTURES = os.path.join(ROOT, "tests/fixtures/lzh")
SECONDS = float(sys.argv[1]) if len(sys.argv) > 1 else 20.0
TICKS = os.sysconf("SC_CLK_TCK")


def counters(pid):
    """(processor seconds, voluntary context switches) of every thread of the process so far."""
    cpu = switches = 0
    for task in glob.glob(f"/proc/{pid}/task/*"):
        with open(f"{task}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        cpu += (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime
        with open(f"{task}/status") as status:
            for line in status:
                # A sleep that ends is a voluntary switch; a preemption (by this benchmark's
                # reader, say) is not a wake-up of the program.
                if line.startswith("voluntary_ctxt_switches"):
                    switches += int(line.split()[1])
    return cpu, switches


def measure(label, run):
    time.sleep(1.0)  # let the last frame go out
    while run.pump(0.05):
        pass
    sent_before = len(run.output)
    cpu_before, switches_before = counters(run.pid)
    started = time.monotonic()
    while time.monotonic() - started < SECONDS:
        run.pump(0.5)
    cpu_after, switches_after = counters(run.pid)
    wall = time.monotonic() - started
    cpu = (cpu_after - cpu_before) / wall * 100
    wakeups = (switches_after - switches_before) / wall
    verdict = "ok" if cpu < 0.2 and wakeups <= 5 else "OVER TARGET"
    print(f"{label:37s}: {cpu:6.3f} % CPU, {wakeups:6.2f} wake-ups/s, "
          f"{len(run.output) - sent_before} bytes sent in {wall:.1f} s  [{verdict}]")


PIXELS = os.environ.get("TOVAKE_VIEW") == "pixels"
VIEW = " (pixels)" if PIXELS else ""


def reach(run, text, timeout, seconds_in_pixels):
    """Waits until the program shows the text, or in the pixel view for the given time."""
    if not PIXELS:
        run.wait_for(text, timeout=timeout)
        return
    started = time.monotonic()
    while time.monotonic() - started < seconds_in_pixels:
        run.pump(0.05)


def tovake_waits(run):
    reach(run, "Any Key to Continue", 10, 2)
    measure("tovake title screen" + VIEW, run)
    run.send(" ")
    reach(run, "Verify", 10, 3)
    measure("tovake confirmation page" + VIEW, run)
    run.send("n")


def keyplay_wait(run):
    run.send("0")  # the fastest pace, to reach the prompt soon
    reach(run, "Press any key...", 60, 8)
    measure("keyplay end prompt" + VIEW, run)
    run.send(" ")


def in_scratch(program, archives, waits):
    """Runs the program in a scratch folder holding those fixture archives, through its waits."""
    scratch = tempfile.mkdtemp(prefix="idle-bench-")
    try:
        for name in archives:
            shutil.copy(os.path.join(FIXTURES, name), os.path.join(scratch, name.upper()))
        run = PtyRun([os.path.join(BIN, program)], scratch)
        waits(run)
        status, _, _ = run.finish(timeout=10)
        if status != 0:
            raise RuntimeError(f"{program} ended with status {status}")
    finally:
        shutil.rmtree(scratch)


def main():
    print(f"{SECONDS:.0f} s at each key wait")
    in_scratch("tovake", ("lh5-l1.lzh", "nodiz.lzh"), tovake_waits)
    in_scratch("keyplay", (), keyplay_wait)


if __name__ == "__main__":
    main()
