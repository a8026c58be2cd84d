#!/usr/bin/env python3
"""Times tovake on N copies of an archive against the shell loop a Linux user would write and
against the limit: one process that decodes every description with liblhasa and renames it.
tovake runs twice: on a terminal, answered as a user answers, and as a script runs it,
`tovake --yes -C DIR` with no terminal (standard input from /dev/null, its log to a file).

Usage: bench/renamer_bench.py [TOVAKE] [ARCHIVE]   (defaults: the default build, a fixture)

For N = 1,000, 10,000 and 50,000 (BENCH_COUNTS="100 1000" picks others) it runs the three in
three interleaved rounds (BENCH_ROUNDS), and prints the best time per archive of each, tovake's
ratio to the limit and to the loop, the --yes run's ratio to the limit, the growth of tovake's time per archive from the smallest N
to the largest, and each one's peak memory at each N. A separate run at the smallest N under
strace counts the system calls and the processes started per archive (all processes together).
tovake's time is its whole run, the title screen and the opening animation included.
"""

import os
import re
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

COUNTS = [int(n) for n in os.environ.get("BENCH_COUNTS", "1000 10000 50000").split()]
ROUNDS = int(os.environ.get("BENCH_ROUNDS", "3"))

# The archiver lists the member of the sample archives as file_id.diz.
SHELL_LOOP = r'''for f in *.lzh; do
  lhasa xfq "$f" file_id.diz >/dev/null 2>&1 && mv file_id.diz "${f%.*}.DIZ"
done'''

# The limit: every *.lzh of the current directory, its FILE_ID.DIZ (in any case) decoded with
# liblhasa into FILE_ID.DIZ and renamed to NAME.DIZ, in one process.
LIMIT_SOURCE = r'''
#include <dirent.h>
#include <lhasa.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <string>
int main() {
  DIR* dir = opendir(".");
  std::string names;
  for (dirent* entry; (entry = readdir(dir)) != nullptr;) {
    const size_t length = strlen(entry->d_name);
    if (length > 4 && strcasecmp(entry->d_name + length - 4, ".lzh") == 0) {
      names.append(entry->d_name, length).push_back('\0');
    }
  }
  closedir(dir);
  for (size_t at = 0; at < names.size(); at += strlen(names.c_str() + at) + 1) {
    const std::string archive = names.c_str() + at;
    FILE* file = fopen(archive.c_str(), "rb");
    if (file == nullptr) continue;
    LHAInputStream* stream = lha_input_stream_from_FILE(file);
    LHAReader* reader = lha_reader_new(stream);
    for (LHAFileHeader* header; (header = lha_reader_next_file(reader)) != nullptr;) {
      if (header->path == nullptr && strcasecmp(header->filename, "FILE_ID.DIZ") == 0) {
        if (lha_reader_extract(reader, const_cast<char*>("FILE_ID.DIZ"), nullptr, nullptr)) {
          rename("FILE_ID.DIZ", (archive.substr(0, archive.size() - 4) + ".DIZ").c_str());
        }
        break;
      }
    }
    lha_reader_free(reader);
    lha_input_stream_free(stream);
    fclose(file);
  }
}
'''


# Runs a program and writes its peak memory (and that of the children it waited for) to a file:
# a small process of its own, so that the figure is not the benchmark's own size.
PEAK_SOURCE = r'''
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  wait4(child, &status, 0, &usage);
  FILE* out = fopen(argv[1], "w");
  fprintf(out, "%ld\n", usage.ru_maxrss);
  fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
'''


def build(folder, name, source_text, libraries=()):
    source = os.path.join(folder, name + ".cpp")
    program = os.path.join(folder, name)
    with open(source, "w") as out:
        out.write(source_text)
    flags = []
    for library in libraries:
        flags += subprocess.run(["pkg-config", "--cflags", "--libs", library], check=True,
                                capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-O2", "-o", program, source] + flags, check=True)
    return program


def make_directory(count):
    directory = tempfile.mkdtemp(prefix=f"renamer-bench-{count}-")
    for number in range(count):
        shutil.copyfile(ARCHIVE, os.path.join(directory, f"A{number:07d}.lzh"))
    return directory


def peak_of(peak_file):
    with open(peak_file) as figure:
        return int(figure.read())


class TerminalRun(PtyRun):
    """A pseudo-terminal that answers tovake's question for the terminal's attributes at once, as
    a terminal does; a bare pseudo-terminal never answers, and tovake would wait out its probe's
    time-out, which no user at a terminal waits."""

    def __init__(self, argv, cwd):
        super().__init__(argv, cwd)
        self.answered = False

    def pump(self, timeout):
        got = super().pump(timeout)
        if not self.answered and b"\x1b[c" in self.output:
            self.send("\x1b[?62;22c")  # a VT220 with colour
            self.answered = True
        return got


def run_tovake(directory, wrapper):
    run = TerminalRun(list(wrapper) + [TOVAKE], directory)
    run.wait_for("Any Key")
    run.send(" ")
    run.wait_for("Correct ?")
    run.send("y")
    status, wall, _ = run.finish(timeout=3600)
    if status != 0:
        raise RuntimeError(f"tovake ended with status {status}")
    return wall


def run_command(argv, directory, wrapper):
    started = time.monotonic()
    subprocess.run(list(wrapper) + argv, cwd=directory, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return time.monotonic() - started


def run_yes(directory, wrapper):
    """tovake --yes -C DIR from another directory, as a cron job starts it."""
    started = time.monotonic()
    with open(os.path.join(directory, "..", os.path.basename(directory) + ".log"), "w") as log:
        status = subprocess.run(list(wrapper) + [TOVAKE, "--yes", "-C", directory], cwd="/",
                                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                check=False).returncode
    seconds = time.monotonic() - started
    if status != 0:
        raise RuntimeError(f"tovake --yes ended with status {status}")
    return seconds


def runners(limit):
    return {
        "tovake": run_tovake,
        "yes": run_yes,
        "limit": lambda directory, wrapper: run_command([limit], directory, wrapper),
        "loop": lambda directory, wrapper: run_command(["/bin/bash", "-c", SHELL_LOOP], directory,
                                                       wrapper),
    }


def timed_run(name, run, count, peak, folder):
    directory = make_directory(count)
    peak_file = os.path.join(folder, "peak.txt")
    try:
        seconds = run(directory, [peak, peak_file])
        peak_kb = peak_of(peak_file)
        made = sum(1 for entry in os.listdir(directory) if entry.endswith(".DIZ"))
        if made != count:
            raise RuntimeError(f"{name} made {made} of {count} descriptions")
        return seconds, peak_kb
    finally:
        shutil.rmtree(directory)
        remove_log(directory)


def remove_log(directory):
    log = directory + ".log"
    if os.path.exists(log):
        os.remove(log)


def counted_run(run, count, folder):
    """System calls and processes started, per archive, from strace's summary of every process."""
    summary = os.path.join(folder, "strace.txt")
    directory = make_directory(count)
    try:
        run(directory, ["/usr/bin/strace", "-f", "-c", "-o", summary])
    finally:
        shutil.rmtree(directory)
        remove_log(directory)
    calls = forks = 0
    for line in open(summary):
        fields = line.split()
        if len(fields) >= 5 and fields[-1] != "total" and re.match(r"^[\d.]+$", fields[0]):
            number = int(fields[3])
            calls += number
            if fields[-1] in ("clone", "clone3", "fork", "vfork"):
                forks += number
    return calls / count, forks / count


def main():
    work = tempfile.mkdtemp(prefix="renamer-bench-")
    try:
        limit = build(work, "limit", LIMIT_SOURCE, ["liblhasa"])
        peak = build(work, "peak", PEAK_SOURCE)
        programs = runners(limit)
        best = {}   # (name, count) -> seconds
        peaks = {}  # (name, count) -> KiB
        for round_number in range(ROUNDS):
            for count in COUNTS:
                for name, run in programs.items():
                    seconds, peak_kb = timed_run(name, run, count, peak, work)
                    key = (name, count)
                    best[key] = min(best.get(key, seconds), seconds)
                    peaks[key] = max(peaks.get(key, 0), peak_kb)
                    print(f"round {round_number + 1} N={count:6d} {name:6s} {seconds:9.3f} s",
                          flush=True)
        print()
        print("     N   tovake/archive   limit/archive    loop/archive   x limit   x loop"
              "   --yes/archive  x limit")
        for count in COUNTS:
            t, l, s, y = (best[(name, count)] / count * 1e6
                          for name in ("tovake", "limit", "loop", "yes"))
            print(f"{count:6d} {t:13.1f} us {l:12.1f} us {s:12.1f} us {t / l:9.2f} {t / s:8.3f}"
                  f" {y:12.1f} us {y / l:8.2f}")
        first, last = COUNTS[0], COUNTS[-1]
        if first != last:
            growth = (best[("tovake", last)] / last) / (best[("tovake", first)] / first)
            print(f"tovake's time per archive at {last:,} against {first:,}: {growth:.2f}x")
        print()
        print(f"          calls/archive  processes/archive  (at {first:,})   peak memory at "
              + " / ".join(f"{count:,}" for count in COUNTS))
        for name, run in programs.items():
            calls, forks = counted_run(run, first, work)
            memory = " / ".join(f"{peaks[(name, count)] / 1024:.1f}" for count in COUNTS)
            print(f"{name:8s} {calls:14.1f} {forks:18.3f}                {memory} MiB")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
