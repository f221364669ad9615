#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests into build-windows/ (mingw-w64, 64-bit,
# static), with SQLite, LZO, bzip2, liblzma, libogg and libvorbis from Debian's source packages
# (scripts/fetch-sqlite.sh, scripts/fetch-source-package.sh). Installs what is
# missing first. Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/install-windows-deps.sh
amalgamation=$(scripts/fetch-sqlite.sh)
lzo=$(scripts/fetch-source-package.sh liblzo2-dev)
bzip2=$(scripts/fetch-source-package.sh libbz2-dev)
xz=$(scripts/fetch-source-package.sh liblzma-dev)
ogg=$(scripts/fetch-source-package.sh libogg-dev)
vorbis=$(scripts/fetch-source-package.sh libvorbis-dev)
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTOLVEK_SQLITE_AMALGAMATION="$amalgamation" \
  -DTOLVEK_LZO_SOURCE="$lzo" -DTOLVEK_BZIP2_SOURCE="$bzip2" -DTOLVEK_XZ_SOURCE="$xz" \
  -DTOLVEK_OGG_SOURCE="$ogg" -DTOLVEK_VORBIS_SOURCE="$vorbis" "$@" >/dev/null
cmake --build build-windows -j "$(nproc)"
