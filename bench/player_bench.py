#!/usr/bin/env python3
"""Times keyplay's shipped recording against its ideal, at the default pace and at pace "0".

Usage: bench/player_bench.py [KEYPLAY]   (default: the default build)
The ideal at the default pace is records x 108 ms plus 1 ms for every typed character that is not
a space; at pace "0" it is the clicks alone. Prints wall time, ideal, deviation and processor time.
With TOVAKE_VIEW=pixels it times the pixel view, which shows no text to wait for: the end is the
last output before the player falls silent at its end prompt (cursor hidden, nothing blinking).
Playback can fall silent too (a cursor drawn in its cell's own background does not blink), so
after each silence a space is typed, which playback ignores and the end prompt answers.
"""

import os
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from ptyrun import PtyRun  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYPLAY = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/default/bin/keyplay")


def recording_counts(path):
    """(records, clicks): records up to and including the end record, one per extended pair."""
    data = open(path, "rb").read()
    length = struct.unpack("<I", data[-4:])[0]
    codes = data[len(data) - 4 - length:len(data) - 4:2]
    records = clicks = 0
    index = 0
    while index < len(codes):
        code = codes[index]
        records += 1
        if code == 27:
            break
        if code == 0:
            index += 2
            continue
        if code not in (8, 13, 32):
            clicks += 1
        index += 1
    return records, clicks


def wait_until_silent(run, seconds):
    """Reads output until none has come for `seconds`; returns the time the last came."""
    last = time.monotonic()
    while time.monotonic() - last < seconds:
        if run.pump(0.05):
            last = time.monotonic()
    return last


def play(pace_key):
    run = PtyRun([KEYPLAY], ROOT)
    if pace_key:
        run.send(pace_key)
    started = run.wait_for("\x1b[2J")  # the first drawing, after the start-up probe
    if os.environ.get("TOVAKE_VIEW") == "pixels":
        while True:
            ended = wait_until_silent(run, 2.0)
            run.send(" ")
            try:
                status, _, cpu = run.finish(timeout=1.0)
                break
            except TimeoutError:
                continue  # still playing
    else:
        ended = run.wait_for("Press any key...")  # the notes themselves say "Press any key at"
        run.send(" ")
        status, _, cpu = run.finish()
    if status != 0:
        raise RuntimeError(f"keyplay ended with status {status}")
    return ended - started, cpu


def main():
    waits, clicks = recording_counts(KEYPLAY)
    for label, key, ideal_ms, limit in (("default pace", "", waits * 108 + clicks, 1.0),
                                        ('pace "0"', "0", clicks, 5.0)):
        wall, cpu = play(key)
        deviation = (wall * 1000 - ideal_ms) / ideal_ms * 100
        print(f"{label:13s}: {wall:8.3f} s, ideal {ideal_ms / 1000:8.3f} s, "
              f"deviation {deviation:+6.2f} % (target within {limit} %), "
              f"processor {cpu:6.3f} s = {cpu / wall * 100:5.2f} % of wall time")


if __name__ == "__main__":
    main()
