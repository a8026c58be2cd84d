#!/usr/bin/env python3
"""Times tovake on N copies of an archive against the shell loop a Linux user would write.

Usage: bench/renamer_bench.py [TOVAKE] [ARCHIVE]   (defaults: the default build, a fixture)
Prints, for N = 1,000 and 10,000, both times, their ratio, and tovake's growth per archive.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from ptyrun import PtyRun  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOVAKE = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/default/bin/tovake")
ARCHIVE = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "tests/fixtures/lzh/lh5-l1.lzh")

# Directory sizes to time; BENCH_COUNTS="100 1000" picks others for a quick look.
COUNTS = [int(n) for n in os.environ.get("BENCH_COUNTS", "1000 10000").split()]

# The archiver lists the member of the sample archives as file_id.diz.
SHELL_LOOP = r'''for f in *.lzh; do
  lhasa xfq "$f" file_id.diz >/dev/null 2>&1 && mv file_id.diz "${f%.*}.DIZ"
done'''


def make_directory(count):
    directory = tempfile.mkdtemp(prefix=f"renamer-bench-{count}-")
    for number in range(count):
        shutil.copyfile(ARCHIVE, os.path.join(directory, f"A{number:07d}.lzh"))
    return directory


def time_tovake(directory):
    run = PtyRun([TOVAKE], directory)
    run.wait_for("Any Key")
    run.send(" ")
    run.wait_for("Correct ?")
    run.send("y")
    status, wall, _ = run.finish(timeout=3600)
    if status != 0:
        raise RuntimeError(f"tovake ended with status {status}")
    return wall


def time_shell_loop(directory):
    started = time.monotonic()
    subprocess.run(["bash", "-c", SHELL_LOOP], cwd=directory, check=False)
    return time.monotonic() - started


def count_descriptions(directory):
    return sum(1 for name in os.listdir(directory) if name.endswith(".DIZ"))


def main():
    per_archive = {}
    for count in COUNTS:
        directory = make_directory(count)
        tovake_seconds = time_tovake(directory)
        made = count_descriptions(directory)
        shutil.rmtree(directory)
        directory = make_directory(count)
        loop_seconds = time_shell_loop(directory)
        if count_descriptions(directory) != count:
            raise RuntimeError("the shell loop did not make every description")
        shutil.rmtree(directory)
        per_archive[count] = tovake_seconds / count
        print(f"N={count:6d}: tovake {tovake_seconds:8.2f} s ({made} descriptions), "
              f"shell loop {loop_seconds:8.2f} s, ratio {tovake_seconds / loop_seconds:5.2f}, "
              f"tovake per archive {per_archive[count] * 1000:6.3f} ms")
    if len(COUNTS) > 1:
        first, last = COUNTS[0], COUNTS[-1]
        print(f"growth of tovake's time per archive from {first:,} to {last:,}: "
              f"{per_archive[last] / per_archive[first]:.2f}x")


if __name__ == "__main__":
    main()
