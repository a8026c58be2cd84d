#!/usr/bin/env bash
# Runs a fuzzing campaign: scripts/fuzz.sh TARGET SECONDS [LIBFUZZER OPTIONS...]
# Builds TARGET_fuzz in the fuzz preset (Clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs it for SECONDS on a working copy of its seed corpus under
# build/fuzz/campaigns/TARGET, so new inputs never land in the tree. A crash leaves its input
# there as crash-*; add it to fuzz/corpus/TARGET once fixed. Targets: the fuzz/*_fuzz.cpp names.
# Campaigns may run side by side, of different targets or the same one: the one fuzz build tree
# is configured and built under a lock (build/fuzz.lock), one campaign at a time, and the
# campaigns then run together.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 2 ]]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS [LIBFUZZER OPTIONS...]" >&2
  echo "targets: $(cd fuzz && ls *_fuzz.cpp | sed 's/_fuzz\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
if [[ ! -f fuzz/${target}_fuzz.cpp ]]; then
  echo "fuzz.sh: no fuzz target '$target'" >&2
  exit 2
fi

# TOVAKE_JOBS caps the parallel build jobs, as in every script (default: all cores).
jobs=${TOVAKE_JOBS:-$(nproc)}
mkdir -p build
exec {lock}>build/fuzz.lock
if ! flock --nonblock "$lock"; then
  echo "fuzz.sh: another campaign is building the fuzz targets; waiting for it" >&2
  flock "$lock"
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${target}_fuzz" -j "$jobs"
exec {lock}>&-

campaign=build/fuzz/campaigns/$target
mkdir -p "$campaign/corpus"
cp -n fuzz/corpus/"$target"/* "$campaign/corpus/" 2>/dev/null || true
campaign=$(realpath "$campaign")
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Absolute paths: the targets change into scratch directories of their own.
cd "$campaign"
exec "$campaign/../../bin/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$campaign/" "$@" "$campaign/corpus"
