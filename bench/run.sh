#!/usr/bin/env bash
# Times tolvekc against the plain SQLite reference program on generated sources and prints a
# Markdown table. Runs alternate (tolvekc, reference, tolvekc, ...) so drift in the machine's
# speed hits both alike; the ratio is the median of the paired ratios. Every run's two files
# are checked to hold the same rows.
#
#   bench/run.sh [--sizes "100000 1000000"] [--runs 3] [--work DIR] [--window] [--multimedia]
#                [--check-cost] [--skip-table]
#
# --window also compiles the largest random source through the window (offscreen), alternating
# with tolvekc; --multimedia times a source of 10,000 entries that each name a 20 KB file, with
# and without the multimedia pass; --check-cost compiles the largest random source with and
# without the source check (tolvekc --no-source-check) to show what the check costs;
# --skip-table leaves out the comparison with the reference (the sources are still made). Needs about 1.5 GB in the work folder (default
# build-bench/data) for the default sizes.
set -euo pipefail
cd "$(dirname "$0")/.."

sizes="100000 1000000"
runs=3
work=build-bench/data
window=0
multimedia=0
check_cost=0
skip_table=0
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --window) window=1; shift ;;
    --multimedia) multimedia=1; shift ;;
    --check-cost) check_cost=1; shift ;;
    --skip-table) skip_table=1; shift ;;
    *) echo "usage: $0 [--sizes LIST] [--runs N] [--work DIR] [--window] [--multimedia] [--check-cost] [--skip-table]" >&2
       exit 2 ;;
  esac
done

if [ ! -x /usr/bin/time ] || ! command -v sqlite3 >/dev/null; then
  scripts/install-deps.sh
fi

build=build-bench
targets=(tolvekc tolvek_reference tolvek_generate)
gui=OFF
if [ "$window" = 1 ]; then
  gui=ON # the timing program lives with the window's tests
  targets+=(window_compile_timer)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_GUI=$gui \
  -DTOLVEK_BUILD_TESTS=$gui -DTOLVEK_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j 2 --target "${targets[@]}" >/dev/null
bin=$(pwd)/$build/bin
mkdir -p "$work"
work=$(cd "$work" && pwd) # the window makes its own folder the current one

# Runs a command under /usr/bin/time -v; prints "wall_seconds max_rss_kib". Its output goes
# to $timed_out (default: nowhere).
timed() {
  local report
  report=$(mktemp)
  if ! /usr/bin/time -v -o "$report" "$@" >"${timed_out:-/dev/null}" 2>>"$work/stderr.log"; then
    echo "failed: $*" >&2
    cat "$report" >&2
    exit 1
  fi
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i] }
    /Maximum resident set size/ { rss = $2 }
    END { printf "%.2f %d\n", s, rss }' "$report"
  rm -f "$report"
}

# Both files must hold the same schema and rows; only the compile time may differ.
same_rows() {
  local result
  result=$(sqlite3 "$1" "ATTACH '$2' AS r;
    SELECT (SELECT count(*) FROM words) = (SELECT count(*) FROM r.words)
       AND (SELECT count(*) FROM descriptions) = (SELECT count(*) FROM r.descriptions)
       AND NOT EXISTS (SELECT rowid, word FROM words EXCEPT SELECT rowid, word FROM r.words)
       AND NOT EXISTS (SELECT rowid, description FROM descriptions
                       EXCEPT SELECT rowid, description FROM r.descriptions)
       AND NOT EXISTS (SELECT type, name, sql FROM sqlite_master
                       EXCEPT SELECT type, name, sql FROM r.sqlite_master)
       AND NOT EXISTS (SELECT author_name, short_caption, full_caption, words_amount,
                              symbols_input, symbols_output, who_made_it, dictionary_about,
                              compiler_version, contains_multimedia FROM properties
                       EXCEPT SELECT author_name, short_caption, full_caption, words_amount,
                              symbols_input, symbols_output, who_made_it, dictionary_about,
                              compiler_version, contains_multimedia FROM r.properties);")
  [ "$result" = 1 ]
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One table row: order entries megabytes program wall rss_kib ratio.
row() {
  awk -v src="$1" -v n="$2" -v mb="$3" -v prog="$4" -v wall="$5" -v rss="$6" -v ratio="$7" 'BEGIN {
    printf "| %s | %d | %.1f | %s | %.2f | %.0f | %.1f | %.1f | %s |\n",
           src, n, mb, prog, wall, (wall > 0 ? n / wall : 0), (wall > 0 ? mb / wall : 0),
           rss / 1024, ratio }'
}
ratio_of() { median <"$1" | awk '{ printf "%.2f", $1 }'; }

# Pairs timed with and without something: reset, record one pair (with_s with_kib without_s
# without_kib), and the two table rows (order entries megabytes label_with label_without).
reset_pairs() { : >"$work/with.times"; : >"$work/without.times"; : >"$work/ratios"; }
record_pair() {
  echo "$1 $2" >>"$work/with.times"
  echo "$3 $4" >>"$work/without.times"
  awk -v a="$1" -v b="$3" 'BEGIN { print (b > 0) ? a / b : 0 }' >>"$work/ratios"
}
pair_rows() {
  local ratio wall rss
  ratio=$(ratio_of "$work/ratios")
  wall=$(cut -d' ' -f1 "$work/with.times" | median)
  rss=$(cut -d' ' -f2 "$work/with.times" | sort -n | tail -1)
  row "$1" "$2" "$3" "$4" "$wall" "$rss" "$ratio" >>"$extra"
  wall=$(cut -d' ' -f1 "$work/without.times" | median)
  rss=$(cut -d' ' -f2 "$work/without.times" | sort -n | tail -1)
  row "$1" "$2" "$3" "$5" "$wall" "$rss" "" >>"$extra"
}

table=$(mktemp)
extra=$(mktemp)
trap 'rm -f "$table" "$extra"' EXIT
for n in $sizes; do
  for order in random sorted; do
    source="$work/source-$n-$order.txt"
    flag=""
    [ "$order" = sorted ] && flag="--sorted"
    if [ ! -s "$source" ] || [ "$bin/tolvek_generate" -nt "$source" ]; then
      "$bin/tolvek_generate" -n "$n" --seed 1 $flag "$source"
    fi
    [ "$skip_table" = 1 ] && continue
    megabytes=$(stat -c %s "$source" | awk '{ printf "%.1f", $1 / 1048576 }')
    : >"$work/ours.times"
    : >"$work/reference.times"
    : >"$work/ratios"
    for ((i = 1; i <= runs; i++)); do
      rm -f "$work/ours.tolvek" "$work/reference.tolvek"
      read -r ours_s ours_kib < <(timed "$bin/tolvekc" -o "$work/ours.tolvek" "$source")
      read -r ref_s ref_kib < <(timed "$bin/tolvek_reference" "$source" "$work/reference.tolvek")
      if ! same_rows "$work/ours.tolvek" "$work/reference.tolvek"; then
        echo "tolvekc and the reference stored different rows for $source" >&2
        exit 1
      fi
      echo "$ours_s $ours_kib" >>"$work/ours.times"
      echo "$ref_s $ref_kib" >>"$work/reference.times"
      awk -v a="$ours_s" -v b="$ref_s" 'BEGIN { print (b > 0) ? a / b : 0 }' >>"$work/ratios"
      echo "  $n $order run $i: tolvekc ${ours_s}s ${ours_kib}KiB, reference ${ref_s}s ${ref_kib}KiB" >&2
    done
    ratio=$(ratio_of "$work/ratios")
    for program in ours reference; do
      wall=$(cut -d' ' -f1 "$work/$program.times" | median)
      rss=$(cut -d' ' -f2 "$work/$program.times" | sort -n | tail -1)
      if [ "$program" = ours ]; then
        row "$order" "$n" "$megabytes" tolvekc "$wall" "$rss" "$ratio" >>"$table"
      else
        row "$order" "$n" "$megabytes" reference "$wall" "$rss" "" >>"$table"
      fi
    done
  done
  rm -f "$work/ours.tolvek" "$work/reference.tolvek"
done

# The window against tolvekc on the largest random source: same run, updates through the
# window's queue. The timing program also reports the longest gap of a 10 ms timer on the
# window's thread.
if [ "$window" = 1 ]; then
  n=$(echo $sizes | tr ' ' '\n' | sort -n | tail -1)
  source="$work/source-$n-random.txt"
  megabytes=$(stat -c %s "$source" | awk '{ printf "%.1f", $1 / 1048576 }')
  folder="$bin/dictionaries"
  : >"$work/ours.times"
  : >"$work/window.times"
  : >"$work/ratios"
  for ((i = 1; i <= runs; i++)); do
    rm -f "$work/ours.tolvek"
    read -r ours_s ours_kib < <(timed "$bin/tolvekc" -o "$work/ours.tolvek" "$source")
    before=$(mktemp -p "$work")
    read -r win_s win_kib < <(timed_out="$work/window.out" QT_QPA_PLATFORM=offscreen \
      timed timeout 1800 "$bin/window_compile_timer" "$source")
    made=$(find "$folder" -name '*.tolvek' -newer "$before" | head -1)
    rm -f "$before"
    if [ -z "$made" ] || ! same_rows "$made" "$work/ours.tolvek"; then
      echo "the window and tolvekc stored different rows for $source" >&2
      exit 1
    fi
    rm -f "$made"
    echo "$ours_s $ours_kib" >>"$work/ours.times"
    echo "$win_s $win_kib" >>"$work/window.times"
    awk -v a="$win_s" -v b="$ours_s" 'BEGIN { print (b > 0) ? a / b : 0 }' >>"$work/ratios"
    echo "  window run $i: window ${win_s}s ${win_kib}KiB ($(cat "$work/window.out")), tolvekc ${ours_s}s ${ours_kib}KiB" >&2
  done
  rm -f "$work/ours.tolvek"
  ratio=$(ratio_of "$work/ratios")
  for program in window ours; do
    wall=$(cut -d' ' -f1 "$work/$program.times" | median)
    rss=$(cut -d' ' -f2 "$work/$program.times" | sort -n | tail -1)
    if [ "$program" = window ]; then
      row random "$n" "$megabytes" "window (offscreen)" "$wall" "$rss" "$ratio" >>"$extra"
    else
      row random "$n" "$megabytes" tolvekc "$wall" "$rss" "" >>"$extra"
    fi
  done
fi

# Multimedia: every entry names a media file of 20 KB; each file is committed on its own.
if [ "$multimedia" = 1 ]; then
  mm="$work/multimedia"
  rm -rf "$mm"
  mkdir -p "$mm"
  "$bin/tolvek_generate" -n 10000 --seed 1 --media-every 1 --media-size 20480 "$mm/source.txt"
  megabytes=$(du -sm --apparent-size "$mm" | cut -f1)
  reset_pairs
  for ((i = 1; i <= runs; i++)); do
    rm -f "$mm/with.tolvek" "$mm/without.tolvek"
    read -r with_s with_kib < <(timed "$bin/tolvekc" -m -o "$mm/with.tolvek" "$mm/source.txt")
    read -r without_s without_kib < <(timed "$bin/tolvekc" -o "$mm/without.tolvek" "$mm/source.txt")
    record_pair "$with_s" "$with_kib" "$without_s" "$without_kib"
    echo "  multimedia run $i: with ${with_s}s ${with_kib}KiB, without ${without_s}s" >&2
  done
  files=$(sqlite3 "$mm/with.tolvek" "SELECT count(*) FROM multimedia")
  [ "$files" = 10000 ] || { echo "expected 10000 media rows, found $files" >&2; exit 1; }
  pair_rows media 10000 "$megabytes" "tolvekc -m" tolvekc
  rm -rf "$mm"
fi

# The source check: the same compile with and without it, alternately, on the largest random
# source; both files must hold the same rows.
if [ "$check_cost" = 1 ]; then
  n=$(echo $sizes | tr ' ' '\n' | sort -n | tail -1)
  source="$work/source-$n-random.txt"
  megabytes=$(stat -c %s "$source" | awk '{ printf "%.1f", $1 / 1048576 }')
  reset_pairs
  for ((i = 1; i <= runs; i++)); do
    rm -f "$work/with.tolvek" "$work/without.tolvek"
    read -r with_s with_kib < <(timed "$bin/tolvekc" -o "$work/with.tolvek" "$source")
    read -r without_s without_kib < <(timed "$bin/tolvekc" --no-source-check \
      -o "$work/without.tolvek" "$source")
    if ! same_rows "$work/with.tolvek" "$work/without.tolvek"; then
      echo "the check changed the stored rows of $source" >&2
      exit 1
    fi
    record_pair "$with_s" "$with_kib" "$without_s" "$without_kib"
    echo "  check run $i: with ${with_s}s ${with_kib}KiB, without ${without_s}s ${without_kib}KiB" >&2
  done
  rm -f "$work/with.tolvek" "$work/without.tolvek"
  pair_rows random "$n" "$megabytes" tolvekc "tolvekc --no-source-check"
fi

header() {
  echo "| order | entries | source MiB | program | wall s | entries/s | MiB/s | peak RSS MiB | ratio |"
  echo "|---|---:|---:|---|---:|---:|---:|---:|---:|"
}
echo
echo "Median of $runs alternating runs; peak RSS is the largest of the runs; ratio = tolvekc / reference, median of the pairs."
echo
header
cat "$table"
if [ -s "$extra" ]; then
  echo
  echo "Window: ratio = window / tolvekc. Media (source MiB with its files): ratio = with / without the multimedia pass. Source check: ratio = with / without it."
  echo
  header
  cat "$extra"
fi
