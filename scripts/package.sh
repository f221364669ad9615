#!/usr/bin/env bash
# Builds the Debian package tolvek-compiler_<version>-1_<arch>.deb into build-package/ and
# prints its path. Release build of the programs only: no tests, no benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
dir=build-package
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_TESTS=OFF \
  -DTOLVEK_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)"
(cd "$dir" && cpack -G DEB >/dev/null)
ls -1 "$PWD/$dir"/tolvek-compiler_*.deb
