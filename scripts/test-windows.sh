#!/usr/bin/env bash
# Runs the Windows build's tests (scripts/build-windows.sh builds them) under wine, headless,
# in build-windows/'s private wine prefix. Extra arguments go to ctest (-R NAME, -j2).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/wine-env.sh
. scripts/wine-env.sh build-windows
if ctest --test-dir build-windows --timeout 300 --output-on-failure "$@"; then exit 0; fi
# Once in several fresh prefixes a test has ended at once with no output of its own, before
# the program under wine had printed anything; it has not come back in a rerun. The failed
# tests run once more, said here, so such a start is told apart from a test that fails.
echo "Running the failed tests once more, to tell a failed start under wine from a failure:" >&2
ctest --test-dir build-windows --timeout 300 --output-on-failure --rerun-failed
