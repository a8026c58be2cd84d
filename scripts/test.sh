#!/usr/bin/env bash
# Installs what is missing, checks the C++ layout, builds the default and the sanitizer build
# with GCC and runs every test (unit and end-to-end) in both, then builds everything with Clang
# and runs its unit tests. Warnings are errors in all three. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# TOVAKE_JOBS caps the parallel build and test jobs, as in every script (default: all cores).
jobs=${TOVAKE_JOBS:-$(nproc)}

# The committed C++ files; from a source tarball (no .git), every C++ file outside the build
# folders.
cpp_files() {
  if [ -e .git ]; then
    git ls-files -z '*.cpp' '*.hpp'
  else
    find . \( -path ./build -o -path ./demo -o -path ./debian/build \) -prune -o \
      -type f \( -name '*.cpp' -o -name '*.hpp' \) -print0
  fi
}
echo "== format check"
cpp_files | xargs -0 clang-format --dry-run -Werror

for preset in default sanitize; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

# The end-to-end tests ran above; the clang test preset leaves out the tests labelled e2e.
echo "== clang build"
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"
echo "== clang unit tests"
ctest --preset clang -j "$jobs"
