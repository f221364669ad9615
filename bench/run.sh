#!/usr/bin/env bash
# Times tolvekc against the plain SQLite reference program, in both its variants, on generated
# sources and prints a Markdown table. Runs alternate (tolvekc, reference, reference
# --defer-index, tolvekc, ...) so drift in the machine's speed hits all alike; a ratio is the
# median of the per-run ratios. Every run's files are checked to hold the same rows.
#
#   bench/run.sh [--sizes "100000 1000000"] [--runs 3] [--work DIR] [--window] [--multimedia]
#                [--ten-million] [--check-cost] [--wine] [--formats] [--dsl]
#
# --window also compiles the largest random source through the window (offscreen), alternating
# with tolvekc; --multimedia times a source of 10,000 entries that each name a 20 KB file with
# tolvekc -m, against reading those files with cat; --ten-million adds a random source of
# 10,000,000 entries, timed against the reference with --defer-index only (the plain one takes
# many minutes there). The floor rows read the largest random source with cat and write its
# compiled file's size with dd and fsync. Needs about 1.5 GB in the work folder (default
# build-bench/data) for the default sizes, and about 11 GB more with --ten-million.
# --check-cost compiles the largest random source with and without the source check
# (tolvekc --no-source-check) to show what the check costs. --wine compiles the largest random
# source with the Windows build's tolvekc.exe under wine (scripts/build-windows.sh builds it),
# alternating with tolvekc: what running on Windows' layer costs, wine included; and through
# the Win32 window on an X display (Xvfb, scripts/wine-display.sh), alternating with
# tolvekc.exe: the whole program, and from the compile button to the button's return. --formats adds bench/formats.sh's table: real
# dictionaries of the other formats imported against their converted three-line sources, and
# --convert against StarDict's own stardict2txt. --dsl adds bench/dsl.sh's table: generated DSL
# dictionaries (Multitran-sized, a 128 MB body line, a card of 1,000 headwords) imported against
# their converted three-line sources.
set -euo pipefail
cd "$(dirname "$0")/.."

sizes="100000 1000000"
runs=3
work=build-bench/data
window=0
multimedia=0
ten_million=0
check_cost=0
wine=0
formats=0
dsl=0
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) sizes="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --window) window=1; shift ;;
    --multimedia) multimedia=1; shift ;;
    --ten-million) ten_million=1; shift ;;
    --check-cost) check_cost=1; shift ;;
    --wine) wine=1; shift ;;
    --formats) formats=1; shift ;;
    --dsl) dsl=1; shift ;;
    *) echo "usage: $0 [--sizes LIST] [--runs N] [--work DIR] [--window] [--multimedia] [--ten-million] [--check-cost] [--wine] [--formats] [--dsl]" >&2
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
if [ "$wine" = 1 ]; then
  [ -x build-windows/bin/win32_compile_timer.exe ] || scripts/build-windows.sh >/dev/null
  windows_exe=$(pwd)/build-windows/bin/tolvekc.exe
  windows_timer=$(pwd)/build-windows/bin/win32_compile_timer.exe
  # A warm wine server for the whole run, stopped at the end.
  # shellcheck source=scripts/wine-env.sh
  . scripts/wine-env.sh build-windows
  # shellcheck source=scripts/wine-display.sh
  . scripts/wine-display.sh
  export LC_NUMERIC=C # its LANG is Russian: time's and awk's numbers keep their points
fi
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

# Both files must hold the same schema texts and rows; only the compile time and the order of
# sqlite_master's rows (Word_index is built at the words commit) may differ. Above two million
# entries the descriptions are compared by count and total length, which takes seconds, not
# minutes.
same_rows() {
  local descriptions="NOT EXISTS (SELECT rowid, description FROM descriptions
                       EXCEPT SELECT rowid, description FROM r.descriptions)"
  if [ "$3" -gt 2000000 ]; then
    descriptions="(SELECT sum(length(description)) FROM descriptions)
                  = (SELECT sum(length(description)) FROM r.descriptions)"
  fi
  local result
  result=$(sqlite3 "$1" "ATTACH '$2' AS r;
    SELECT (SELECT count(*) FROM words) = (SELECT count(*) FROM r.words)
       AND (SELECT count(*) FROM descriptions) = (SELECT count(*) FROM r.descriptions)
       AND NOT EXISTS (SELECT rowid, word FROM words EXCEPT SELECT rowid, word FROM r.words)
       AND $descriptions
       AND NOT EXISTS (SELECT type, name, tbl_name, sql FROM sqlite_master
                       EXCEPT SELECT type, name, tbl_name, sql FROM r.sqlite_master)
       AND (SELECT count(*) FROM sqlite_master) = (SELECT count(*) FROM r.sqlite_master)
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
megabytes_of() { du -s --apparent-size -B1 "$1" | awk '{ printf "%.1f", $1 / 1048576 }'; }

# The programs that compare() times. Each runs on $source; those that write a compiled file
# write "$work/<program>.tolvek", which compare() checks against tolvekc's.
label_of() {
  case "$1" in
    tolvekc) echo tolvekc ;;
    reference) echo reference ;;
    deferred) echo "reference --defer-index" ;;
    window) echo "window (offscreen)" ;;
    tolvekc_m) echo "tolvekc -m" ;;
    unchecked) echo "tolvekc --no-source-check" ;;
    windows_exe) echo "tolvekc.exe under wine" ;;
    window_exe) echo "the Win32 window under wine" ;;
    window_press) echo "the Win32 window, press to end" ;;
    cat_media) echo "cat (the media files)" ;;
    cat_source) echo "floor: cat (the source)" ;;
    dd_output) echo "floor: dd, fsync (the output's size)" ;;
  esac
}
# Whether the program writes a dictionary whose rows compare() checks.
checked() { case "$1" in tolvekc | reference | deferred | window | unchecked | windows_exe | window_exe) return 0 ;; *) return 1 ;; esac; }
run_program() {
  local output="$work/$1.tolvek"
  rm -f "$output"
  case "$1" in
    tolvekc) timed "$bin/tolvekc" -o "$output" "$source" ;;
    reference) timed "$bin/tolvek_reference" "$source" "$output" ;;
    deferred) timed "$bin/tolvek_reference" --defer-index "$source" "$output" ;;
    window)
      # The window writes into dictionaries/ beside it; its file is the one made during the run.
      local before made
      before=$(mktemp -p "$work")
      timed_out="$work/window.out" QT_QPA_PLATFORM=offscreen \
        timed timeout 1800 "$bin/window_compile_timer" "$source"
      made=$(find "$bin/dictionaries" -name '*.tolvek' -newer "$before" | head -1)
      rm -f "$before"
      [ -n "$made" ] && mv "$made" "$output"
      ;;
    tolvekc_m) timed "$bin/tolvekc" -m -o "$output" "$source" ;;
    unchecked) timed "$bin/tolvekc" --no-source-check -o "$output" "$source" ;;
    windows_exe) timed wine "$windows_exe" -o "$output" "$source" ;;
    window_exe)
      # The same for the Win32 window: its dictionaries/ is build-windows/bin/'s.
      local before made
      before=$(mktemp -p "$work")
      # shellcheck disable=SC2086  # wine_display is a command prefix
      timed_out="$work/window_exe.out" timed timeout 1800 $wine_display wine "$windows_timer" "$source"
      made=$(find "$(dirname "$windows_timer")/dictionaries" -name '*.tolvek' -newer "$before" | head -1)
      rm -f "$before"
      [ -n "$made" ] && mv "$made" "$output"
      ;;
    cat_media) timed sh -c 'cat "$0"/* >/dev/null' "$(dirname "$source")/media" ;;
    cat_source) timed cat "$source" ;;
    dd_output)
      timed dd if=/dev/zero of="$work/floor.bin" bs=1M count="$output_mib" conv=fsync status=none
      rm -f "$work/floor.bin"
      ;;
  esac
}

# compare ORDER N PROGRAM... : runs the programs in turn, $runs times, on $source and appends
# their rows to $table. The first program is the subject: every other row's ratio is the
# subject's time divided by that program's, median of the runs (none for the floor).
compare() {
  local order=$1 n=$2
  shift 2
  local subject=$1 program wall kib i megabytes
  if [ "$order" = media ]; then
    megabytes=$(megabytes_of "$(dirname "$source")")
  else
    megabytes=$(megabytes_of "$source")
  fi
  local programs=("$@")
  [[ " $* " == *" window_exe "* ]] && programs+=(window_press)
  for program in "${programs[@]}"; do : >"$work/$program.times"; : >"$work/$program.ratios"; done
  for ((i = 1; i <= runs; i++)); do
    local line="  $n $order run $i:"
    declare -A took=()
    for program in "$@"; do
      read -r wall kib < <(run_program "$program")
      echo "$wall $kib" >>"$work/$program.times"
      took[$program]=$wall
      line+=" $(label_of "$program") ${wall}s ${kib}KiB,"
      if [ "$program" != "$subject" ] && checked "$subject" && checked "$program"; then
        if ! same_rows "$work/$subject.tolvek" "$work/$program.tolvek" "$n"; then
          echo "$(label_of "$subject") and $(label_of "$program") stored different rows for $source" >&2
          exit 1
        fi
      fi
      [ "$program" = window ] && line+=" ($(cat "$work/window.out"))"
      if [ "$program" = window_exe ]; then
        line+=" ($(cat "$work/window_exe.out"))"
        # From the compile button's press to its return: the compile as the window's user waits
        # for it, the program's start aside.
        sed -n 's/^window: \([0-9]*\) ms.*/\1/p' "$work/window_exe.out" |
          awk -v kib="$kib" '{ printf "%.2f %d\n", $1 / 1000, kib }' >>"$work/window_press.times"
        took[window_press]=$(tail -1 "$work/window_press.times" | cut -d' ' -f1)
      fi
      if [ "$program" != "$subject" ]; then
        rm -f "$work/$program.tolvek"
      fi
    done
    for program in "${programs[@]}"; do
      [ "$program" = "$subject" ] && continue
      local a=${took[$subject]} b=${took[$program]}
      # The press-to-end row is the window's compile against tolvekc.exe's whole run.
      [ "$program" = window_press ] && a=${took[window_press]} b=${took[windows_exe]}
      awk -v a="$a" -v b="$b" 'BEGIN { print (b > 0) ? a / b : 0 }' >>"$work/$program.ratios"
    done
    echo "$line" >&2
  done
  for program in "${programs[@]}"; do
    wall=$(cut -d' ' -f1 "$work/$program.times" | median)
    kib=$(cut -d' ' -f2 "$work/$program.times" | sort -n | tail -1)
    local ratio=""
    [ "$program" != "$subject" ] && [ "$order" != floor ] && ratio=$(ratio_of "$work/$program.ratios")
    row "$order" "$n" "$megabytes" "$(label_of "$program")" "$wall" "$kib" "$ratio" >>"$table"
  done
}

generated() { # N ORDER: the generated source's path, made when missing or outdated
  local path="$work/source-$1-$2.txt" flag=""
  [ "$2" = sorted ] && flag="--sorted"
  if [ ! -s "$path" ] || [ "$bin/tolvek_generate" -nt "$path" ]; then
    "$bin/tolvek_generate" -n "$1" --seed 1 $flag "$path"
  fi
  echo "$path"
}

table=$(mktemp)
# Replaces wine-env.sh's and wine-display.sh's trap: theirs stops the wine servers.
if [ "$wine" = 1 ]; then
  trap 'rm -f "$table"; tolvek_stop_wine' EXIT
else
  trap 'rm -f "$table"' EXIT
fi
largest=$(echo $sizes | tr ' ' '\n' | sort -n | tail -1)
for n in $sizes; do
  for order in random sorted; do
    source=$(generated "$n" $order)
    compare $order "$n" tolvekc reference deferred
    [ "$n" = "$largest" ] && [ $order = random ] &&
      output_mib=$(( $(stat -c %s "$work/tolvekc.tolvek") / 1048576 + 1 ))
    rm -f "$work/tolvekc.tolvek"
  done
done

# What no compiler of the largest random source can beat here: reading the source once, and
# writing a file of the compiled file's size with one fsync.
if [ -n "$largest" ]; then
  source=$(generated "$largest" random)
  compare floor "$largest" cat_source dd_output
fi

# The window against tolvekc on the largest random source: same run, updates through the
# window's queue. The timing program also reports the longest gap of a 10 ms timer on the
# window's thread.
if [ "$window" = 1 ]; then
  compare random "$largest" window tolvekc
  rm -f "$work/window.tolvek"
fi

# tolvekc.exe under wine against tolvekc on the largest random source, in the same run.
if [ "$wine" = 1 ] && [ -n "$largest" ]; then
  source=$(generated "$largest" random)
  compare random "$largest" windows_exe tolvekc
  # The Win32 window on a display against tolvekc.exe: what the window's updates cost on top
  # of the compile.
  compare random "$largest" window_exe windows_exe
  rm -f "$work/windows_exe.tolvek" "$work/window_exe.tolvek"
fi

# What the source check costs: tolvekc with and without it on the largest random source.
if [ "$check_cost" = 1 ] && [ -n "$largest" ]; then
  source=$(generated "$largest" random)
  compare random "$largest" tolvekc unchecked
fi

if [ "$ten_million" = 1 ]; then
  source=$(generated 10000000 random)
  compare random 10000000 tolvekc deferred
  rm -f "$work/tolvekc.tolvek"
fi

# Multimedia: every entry names a media file of 20 KB; tolvekc -m against reading the files,
# and against tolvekc without the multimedia pass.
if [ "$multimedia" = 1 ]; then
  mm="$work/multimedia"
  rm -rf "$mm"
  mkdir -p "$mm"
  source="$mm/source.txt"
  "$bin/tolvek_generate" -n 10000 --seed 1 --media-every 1 --media-size 20480 "$source"
  compare media 10000 tolvekc_m cat_media tolvekc
  files=$(sqlite3 "$work/tolvekc_m.tolvek" "SELECT count(*) FROM multimedia")
  [ "$files" = 10000 ] || { echo "expected 10000 media rows, found $files" >&2; exit 1; }
  rm -rf "$mm" "$work/tolvekc_m.tolvek"
fi

echo
echo "Median of $runs alternating runs; peak RSS is the largest of the runs. Ratio: the time of the"
echo "first program of each group (tolvekc, the window, tolvekc.exe, the Win32 window, tolvekc -m) divided by this row's program's"
echo "(the Win32 window's press-to-end row: its time divided by tolvekc.exe's),"
echo "median of the runs. Source MiB for media: the source with its media files."
echo
echo "| order | entries | source MiB | program | wall s | entries/s | MiB/s | peak RSS MiB | ratio |"
echo "|---|---:|---:|---|---:|---:|---:|---:|---:|"
cat "$table"

if [ "$formats" = 1 ]; then
  echo
  bench/formats.sh --runs "$runs"
fi

if [ "$dsl" = 1 ]; then
  echo
  bench/dsl.sh --runs "$runs"
fi
