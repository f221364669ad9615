#!/usr/bin/env bash
# Configures and builds into build/ (or build-sanitize/ with --sanitize, under AddressSanitizer
# and UndefinedBehaviorSanitizer). With --tsan, build-tsan/ holds only the tests of what runs on
# threads, under ThreadSanitizer: the core's and the window's tests, without Qt or benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
args=(-DCMAKE_BUILD_TYPE=Release)
targets=()
case "${1:-}" in
  --sanitize)
    dir=build-sanitize
    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVEK_SANITIZE=ON)
    ;;
  --tsan)
    dir=build-tsan
    args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVEK_SANITIZE_THREADS=ON -DTOLVEK_BUILD_GUI=OFF
      -DTOLVEK_BUILD_BENCH=OFF)
    targets=(--target core_tests window_tests)
    ;;
esac
cmake -S . -B "$dir" "${args[@]}" >/dev/null
cmake --build "$dir" -j "${TOLVEK_JOBS:-$(nproc)}" "${targets[@]}"
