#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: Linux's, then the Windows build's
# under wine (--no-windows skips those). With --sanitize, the Linux tests under
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/, and nothing for Windows.
# With --tsan, the tests of what runs on threads (the chunk cache's thread inflating ahead, the
# entry prefetcher and the read-ahead under every compile, the window's compile thread) under
# ThreadSanitizer in build-tsan/.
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
only=()
case "${args[0]:-}" in
  --sanitize)
    dir=build-sanitize
    windows=no
    ;;
  --tsan)
    dir=build-tsan
    windows=no
    only=(-R '^(ArticleFile|StarDictFormat|DictdFormat|DslFormat|EntryPrefetcher|ReadAheadSource|CompilationRunTest|CompilerPresenterTest|UpdateQueueTest)\.')
    ;;
esac
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" "${only[@]}"
if [ "$windows" = yes ]; then
  scripts/build-windows.sh
  scripts/test-windows.sh -j "$(nproc)"
fi
