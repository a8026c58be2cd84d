#!/usr/bin/env python3
"""Sizes and making times of keyrec's films of pictures for the shipped player.

Usage: bench/picture_films_bench.py [KEYREC [KEYPLAY]]   (default: the default build)
Makes `keyrec gif` (at scale 1 and 2) and `keyrec html` of the shipped keyplay five times each
and prints the file's size and the median and fastest wall time, beside the targets: a GIF of
at most 1.5 MB made in at most 2 s, a page of at most 100 KB. Prints figures; asserts nothing.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KEYREC = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/default/bin/keyrec")
KEYPLAY = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build/default/bin/keyplay")
RUNS = 5


def measure(command, output, options):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        subprocess.run([KEYREC, command, KEYPLAY, output, "--force", *options], check=True)
        times.append(time.perf_counter() - start)
    return os.path.getsize(output), statistics.median(times), min(times)


def main():
    with tempfile.TemporaryDirectory() as directory:
        rows = [
            ("gif", [], "film.gif", "at most 1.5 MB in at most 2 s"),
            ("gif", ["--scale", "2"], "film-2.gif", "(scale 2, no target)"),
            ("html", [], "film.html", "at most 100 KB"),
        ]
        print(f"{'film':<16} {'bytes':>10} {'median s':>9} {'fastest s':>9}  target")
        for command, options, name, target in rows:
            size, median, fastest = measure(command, os.path.join(directory, name), options)
            label = " ".join([command, *options])
            print(f"{label:<16} {size:>10,} {median:>9.3f} {fastest:>9.3f}  {target}")


if __name__ == "__main__":
    main()
