#!/usr/bin/env bash
# Times tolvekc against the plain SQLite reference program on generated sources and prints a
# Markdown table. Runs alternate (tolvekc, reference, tolvekc, ...) so drift in the machine's
# speed hits both alike; the ratio is the median of the paired ratios. Every run's two files
# are checked to hold the same rows.
#
#   bench/run.sh [--sizes "100000 1000000"] [--runs 3] [--work DIR]
#
# Needs about 1.5 GB in the work folder (default build-bench/data) for the default sizes.
set -euo pipefail
cd "$(dirname "$0")/.."

sizes="100000 1000000"
runs=3
work=build-bench/data
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    *) echo "usage: $0 [--sizes LIST] [--runs N] [--work DIR]" >&2; exit 2 ;;
  esac
done

if [ ! -x /usr/bin/time ] || ! command -v sqlite3 >/dev/null; then
  scripts/install-deps.sh
fi

build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_GUI=OFF \
  -DTOLVEK_BUILD_TESTS=OFF -DTOLVEK_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j 2 --target tolvekc tolvek_reference tolvek_generate >/dev/null
bin=$(pwd)/$build/bin
mkdir -p "$work"

# Runs a command under /usr/bin/time -v; prints "wall_seconds max_rss_kib".
timed() {
  local report
  report=$(mktemp)
  if ! /usr/bin/time -v -o "$report" "$@" >/dev/null 2>>"$work/stderr.log"; then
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

table=$(mktemp)
trap 'rm -f "$table"' EXIT
for n in $sizes; do
  for order in random sorted; do
    source="$work/source-$n-$order.txt"
    flag=""
    [ "$order" = sorted ] && flag="--sorted"
    if [ ! -s "$source" ] || [ "$bin/tolvek_generate" -nt "$source" ]; then
      "$bin/tolvek_generate" -n "$n" --seed 1 $flag "$source"
    fi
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
    ratio=$(median <"$work/ratios")
    for program in ours reference; do
      wall=$(cut -d' ' -f1 "$work/$program.times" | median)
      rss=$(cut -d' ' -f2 "$work/$program.times" | sort -n | tail -1)
      name=tolvekc
      shown_ratio=$(awk -v r="$ratio" 'BEGIN { printf "%.2f", r }')
      if [ "$program" = reference ]; then
        name=reference
        shown_ratio=""
      fi
      awk -v src="$order" -v n="$n" -v mb="$megabytes" -v prog="$name" -v wall="$wall" \
        -v rss="$rss" -v ratio="$shown_ratio" 'BEGIN {
          printf "| %s | %d | %.1f | %s | %.2f | %.0f | %.1f | %.1f | %s |\n",
                 src, n, mb, prog, wall, (wall > 0 ? n / wall : 0), (wall > 0 ? mb / wall : 0),
                 rss / 1024, ratio }' >>"$table"
    done
  done
  rm -f "$work/ours.tolvek" "$work/reference.tolvek"
done

echo
echo "Median of $runs alternating runs; peak RSS is the largest of the runs; ratio = tolvekc / reference, median of the pairs."
echo
echo "| order | entries | source MiB | program | wall s | entries/s | MiB/s | peak RSS MiB | ratio |"
echo "|---|---:|---:|---|---:|---:|---:|---:|---:|"
cat "$table"
