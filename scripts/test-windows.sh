#!/usr/bin/env bash
# Runs the Windows build's tests (scripts/build-windows.sh builds them) under wine, headless,
# in build-windows/'s private wine prefix. Extra arguments go to ctest (-R NAME, -j2).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/wine-env.sh
. scripts/wine-env.sh build-windows
ctest --test-dir build-windows --timeout 300 --output-on-failure "$@"
