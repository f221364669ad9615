#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a bounded time
# (seconds, first argument, default 60), starting from the seed corpus in fuzz/corpus/. New
# inputs go to build-fuzz/corpus/, so the committed corpus stays as it is. A find stops the
# script with the failing input in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVEK_BUILD_FUZZ=ON -DTOLVEK_BUILD_TESTS=OFF -DTOLVEK_BUILD_GUI=OFF >/dev/null
targets=(source_reader_fuzzer compile_fuzzer pango_fuzzer dsl_fuzzer xdxf_fuzzer stardict_fuzzer
  dictd_fuzzer tab_fuzzer mdx_fuzzer bgl_fuzzer)
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each fuzzer with the pieces of its own format.
dictionary() {
  case "$1" in
    pango_fuzzer) echo fuzz/pango.dict ;;
    dsl_fuzzer) echo fuzz/dsl.dict ;;
    xdxf_fuzzer) echo fuzz/xdxf.dict ;;
    *) echo fuzz/source.dict ;;
  esac
}
for target in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$target" "$dir/artifacts"
  log="$dir/$target.log"
  if ! "$dir/bin/$target" "$dir/corpus/$target" "fuzz/corpus/$target" -dict="$(dictionary "$target")" \
      -max_len=4096 -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$target-" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target: found a failing input, see $dir/artifacts/" >&2
    exit 1
  fi
  echo "$target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') runs in ${seconds} s, no finds"
done
