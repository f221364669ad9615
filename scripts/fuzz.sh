#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for a bounded time
# (seconds, first argument, default 60), starting from the seed corpus in fuzz/corpus/. New
# inputs go to build-fuzz/corpus/, so the committed corpus stays as it is. A find stops the
# script with the failing input in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
dir=build-fuzz
# libogg and libvorbis from Debian's sources, built with the fuzzers' instrumentation.
ogg=$(scripts/fetch-source-package.sh libogg-dev)
vorbis=$(scripts/fetch-source-package.sh libvorbis-dev)
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVEK_BUILD_FUZZ=ON -DTOLVEK_BUILD_TESTS=OFF -DTOLVEK_BUILD_GUI=OFF \
  -DTOLVEK_OGG_SOURCE="$ogg" -DTOLVEK_VORBIS_SOURCE="$vorbis" >/dev/null
# Every fuzzer the build defines (fuzz/*_fuzzer.cpp).
targets=()
for source in fuzz/*_fuzzer.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each fuzzer with the pieces of its own format, fuzz/NAME.dict for NAME_fuzzer, where there is
# one.
dictionary() {
  local own="fuzz/${1%_fuzzer}.dict"
  if [ -f "$own" ]; then echo "$own"; else echo fuzz/source.dict; fi
}
for target in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$target" "$dir/artifacts"
  # The committed seeds, where the fuzzer has any.
  seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
  log="$dir/$target.log"
  if ! "$dir/bin/$target" "$dir/corpus/$target" "${seeds[@]}" -dict="$(dictionary "$target")" \
      -max_len=4096 -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/$target-" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "$target: found a failing input, see $dir/artifacts/" >&2
    exit 1
  fi
  echo "$target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') runs in ${seconds} s, no finds"
done
