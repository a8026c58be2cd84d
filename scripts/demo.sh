#!/usr/bin/env bash
# Installs what is missing, builds the programs, prepares a demo directory of sample archives
# (copies, never the repository's own files) and runs tovake in it.
set -euo pipefail
cd "$(dirname "$0")/.."

# Only what building and running the programs needs, and only the programs: no tests, in a
# build folder of their own.
bash scripts/install-deps.sh --programs-only
# TOVAKE_JOBS caps the parallel build jobs, as in every script (default: all cores).
jobs=${TOVAKE_JOBS:-$(nproc)}
cmake -S . -B build/programs -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build build/programs -j "$jobs"

demo=demo
rm -rf "$demo"
mkdir -p "$demo"
fixtures=tests/fixtures/lzh
# A small collection as a user might have it: upper, lower and mixed case names, an .lha, a long
# name, one archive without a description, a damaged one, and a stale description.
cp "$fixtures/lh5-l0.lzh" "$demo/GAMES.LZH"
cp "$fixtures/lh6-l1.lzh" "$demo/utils.lha"
cp "$fixtures/mixed.lzh" "$demo/Tools.lzh"
cp "$fixtures/lh7-l2.lzh" "$demo/arcade classics.lzh"
cp "$fixtures/big.lzh" "$demo/PICTURES.LZH"
cp "$fixtures/nodiz.lzh" "$demo/NODESC.LZH"
cp "$fixtures/badcrc.lzh" "$demo/BROKEN.LZH"
echo "an old description" > "$demo/OLD.DIZ"
echo "Demo directory: $PWD/$demo"
ls -l "$demo"
cd "$demo"
../build/programs/bin/tovake || status=$?
echo
echo "tovake ended with status ${status:-0}; the demo directory now holds:"
ls -l
exit "${status:-0}"
