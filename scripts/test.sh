#!/usr/bin/env bash
# Installs what is missing, builds the default and the sanitizer build, and runs every test
# (unit and end-to-end) in both. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# TOVAKE_JOBS caps the parallel jobs on a shared machine.
jobs=${TOVAKE_JOBS:-$(nproc)}
for preset in default sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
