#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: Linux's, then the Windows build's
# under wine (--no-windows skips those). With --sanitize, the Linux tests under
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/, and nothing for Windows.
set -euo pipefail
cd "$(dirname "$0")"
windows=yes
args=()
for arg in "$@"; do
  case "$arg" in
    --no-windows) windows=no ;;
    *) args+=("$arg") ;;
  esac
done
scripts/install-deps.sh
scripts/build.sh "${args[@]}"
dir=build
if [ "${args[0]:-}" = "--sanitize" ]; then
  dir=build-sanitize
  windows=no
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
if [ "$windows" = yes ]; then
  scripts/build-windows.sh
  scripts/test-windows.sh -j "$(nproc)"
fi
