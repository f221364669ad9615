#!/usr/bin/env bash
# The DSL import against compiling its converted three-line source, on generated DSL
# dictionaries (bench/generate_dsl.cpp), UTF-16 LE with a byte-order mark as Lingvo writes
# them: a Multitran-sized one (1.5 million cards, 3.3 million headword lines, markup on every
# body line, a third of the cards with a reference to another card, which the import checks;
# at most 1.5 times the three-line compile and 100 MiB asked), one card whose body is
# one 128 MB line (at most 2 times), and one card of 1,000 headwords with a 200 KB body (at
# most 100 MiB: the body is held once). --check of the Multitran-sized one against its compile.
# Each time is the median of --runs runs, alternating; memory is /usr/bin/time -v's peak. The
# CPU times (user and system, every thread) tell more than wall times on a machine others load.
#
#   bench/dsl.sh [--runs 3] [--cards 1500000]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3
cards=1500000
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --cards) cards="$2"; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--cards N]" >&2; exit 2 ;;
  esac
done
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_GUI=OFF \
  -DTOLVEK_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j 2 --target tolvekc tolvek_generate_dsl >/dev/null
tolvekc=$(pwd)/build-bench/bin/tolvekc
generate=$(pwd)/build-bench/bin/tolvek_generate_dsl
work=$(pwd)/build-bench/dsl
mkdir -p "$work"

# "wall_seconds peak_MiB cpu_seconds" of a command (CPU: user and system, of every thread).
timed() {
  /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0
                for (i = 1; i <= n; i++) s = s * 60 + t[i]; w = s }
              /User time|System time/ { c += $2 }
              /Maximum resident set size/ { m = $2 / 1024 }
              END { printf "%.2f %.1f %.2f\n", w, m, c }' "$work/time.txt"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "| source | MB | DSL s | DSL CPU s | DSL MiB | three-line s | three-line CPU s | three-line MiB | ratio | CPU ratio |"
echo "|---|---|---|---|---|---|---|---|---|---|"
row() { # NAME GENERATOR-ARGUMENTS...
  local name=$1
  shift
  local dsl="$work/$name.dsl"
  [ -s "$dsl" ] || "$generate" "$dsl" "$@"
  "$tolvekc" --convert "$dsl" -o "$work/$name.txt" -q --force >/dev/null 2>&1
  : >"$work/dsl.times"
  : >"$work/three.times"
  : >"$work/dsl.cpu"
  : >"$work/three.cpu"
  local dm=0 tm=0
  for _ in $(seq "$runs"); do
    rm -f "$work/a.tolvek" "$work/b.tolvek"
    read -r dw dm dc <<<"$(timed "$tolvekc" "$dsl" -o "$work/a.tolvek" -q)"
    read -r tw tm tc <<<"$(timed "$tolvekc" "$work/$name.txt" -o "$work/b.tolvek" -q)"
    echo "$dw" >>"$work/dsl.times"
    echo "$tw" >>"$work/three.times"
    echo "$dc" >>"$work/dsl.cpu"
    echo "$tc" >>"$work/three.cpu"
  done
  local d t dc tc
  d=$(median <"$work/dsl.times")
  t=$(median <"$work/three.times")
  dc=$(median <"$work/dsl.cpu")
  tc=$(median <"$work/three.cpu")
  printf "| %s | %.0f | %s | %s | %s | %s | %s | %s | %.2f | %.2f |\n" "$name" \
    "$(du -B1 --apparent-size "$dsl" | awk '{ print $1 / 1e6 }')" "$d" "$dc" "$dm" "$t" "$tc" "$tm" \
    "$(awk -v a="$d" -v b="$t" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
    "$(awk -v a="$dc" -v b="$tc" 'BEGIN { print (b > 0 ? a / b : 0) }')"
}
row multitran --cards "$cards"
row long-line --long-line $((128 * 1024 * 1024))
row headwords --headwords 1000 --body 204800

: >"$work/check.times"
for _ in $(seq "$runs"); do
  read -r cw cm _ <<<"$(timed "$tolvekc" --check "$work/multitran.dsl")"
  echo "$cw" >>"$work/check.times"
done
echo
echo "--check of multitran.dsl: $(median <"$work/check.times") s, $cm MiB"
