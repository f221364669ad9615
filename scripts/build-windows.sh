#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests into build-windows/ (mingw-w64, 64-bit,
# static), with SQLite from Debian's source package (scripts/fetch-sqlite.sh). Installs what is
# missing first. Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-windows-deps.sh
amalgamation=$(scripts/fetch-sqlite.sh)
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTOLVEK_SQLITE_AMALGAMATION="$amalgamation" "$@" >/dev/null
cmake --build build-windows -j "$(nproc)"
