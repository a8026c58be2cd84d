#!/usr/bin/env bash
# Installs what is missing, builds, prepares a demo directory of sample archives (copies, never
# the repository's own files) and runs tovake in it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

demo=demo
rm -rf "$demo"
mkdir -p "$demo"
fixtures=tests/fixtures/lzh
for sample in "$fixtures"/*.lzh; do
  [ -e "$sample" ] || continue
  cp -n "$sample" "$demo/"
done
# One archive with the old extension, to show it being renamed.
first=$(ls "$demo" | head -n 1)
[ -n "$first" ] && mv "$demo/$first" "$demo/${first%.*}.lha"
echo "Demo directory: $PWD/$demo"
ls "$demo"
cd "$demo"
exec ../build/default/bin/tovake
