#!/usr/bin/env bash
# Runs the Windows build's tests (scripts/build-windows.sh builds them) under wine, headless,
# in build-windows/'s private wine prefix. Extra arguments go to ctest (-R NAME, -j2).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/wine-env.sh
. scripts/wine-env.sh build-windows
# The tests that failed at first and passed when run again, named for CI's summary (.ci/run).
reran=build-windows/Testing/passed-only-when-rerun.txt
mkdir -p "$(dirname "$reran")"
: >"$reran"
if ctest --test-dir build-windows --timeout 300 --output-on-failure "$@"; then exit 0; fi
# Once in several fresh prefixes a test has ended at once with no output of its own, before
# the program under wine had printed anything; it has not come back in a rerun. The failed
# tests run once more, said here, so such a start is told apart from a test that fails.
failed=build-windows/Testing/Temporary/LastTestsFailed.log
first=$(sed 's/^[0-9]*://' "$failed" 2>/dev/null | sort || true)
echo "RERUN: these tests failed and run once more, to tell a failed start under wine from a" \
  "failure: $(tr '\n' ' ' <<<"$first")" >&2
status=0
ctest --test-dir build-windows --timeout 300 --output-on-failure --rerun-failed || status=$?
still=""
[ "$status" = 0 ] || still=$(sed 's/^[0-9]*://' "$failed" 2>/dev/null | sort || true)
comm -23 <(printf '%s\n' "$first") <(printf '%s\n' "$still") | grep . >"$reran" || true
if [ -s "$reran" ]; then
  echo "RERUN: passed only when run again (their first failure is above): $(tr '\n' ' ' <"$reran")" >&2
fi
exit "$status"
