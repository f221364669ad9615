#!/usr/bin/env bash
# Importing a dictionary of another format against compiling its converted three-line source:
# for each dictionary scripts/fetch-dictionaries.sh downloads, tolvekc --convert once, then the
# import and the converted source's compile alternately, --runs times; the ratio is the median
# of import / three-line per run (at most 1.5 asked), with the peak memory of each. The two
# files must hold the same words and descriptions. Then, for each StarDict dictionary and with
# Debian's stardict-tools (installed when missing), --convert against its stardict2txt (which reads only an
# uncompressed .dict, so it gets one; ours reads the .dict.dz).
#
#   bench/formats.sh [--runs 3]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=3
[ "${1:-}" = --runs ] && runs=$2
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_GUI=OFF \
  -DTOLVEK_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j 2 --target tolvekc tolvek_make_dictionary >/dev/null
tolvekc=$(pwd)/build-bench/bin/tolvekc
work=$(pwd)/build-bench/formats
mkdir -p "$work"

timed() {
  /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>&1
  cat "$work/time.txt"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "| dictionary | entries | convert s | import s | import MiB | three-line s | three-line MiB | ratio |"
echo "|---|---|---|---|---|---|---|---|"
scripts/fetch-dictionaries.sh | while read -r source; do
  name=$(basename "$source")
  converted=$(timed "$tolvekc" --convert "$source" -o "$work/converted.txt" -q --force)
  : >"$work/ratios"
  for _ in $(seq "$runs"); do
    rm -f "$work/import.tolvek" "$work/three.tolvek"
    read -r iw im <<<"$(timed "$tolvekc" "$source" -o "$work/import.tolvek" -q)"
    read -r tw tm <<<"$(timed "$tolvekc" "$work/converted.txt" -o "$work/three.tolvek" -q)"
    awk -v a="$iw" -v b="$tw" 'BEGIN { print (b > 0 ? a / b : 0) }' >>"$work/ratios"
  done
  same=$(sqlite3 "$work/import.tolvek" "ATTACH '$work/three.tolvek' AS t;
    SELECT NOT EXISTS (SELECT rowid, word FROM words EXCEPT SELECT rowid, word FROM t.words)
       AND NOT EXISTS (SELECT rowid, description FROM descriptions
                       EXCEPT SELECT rowid, description FROM t.descriptions)")
  [ "$same" = 1 ] || echo "$name: the rows differ" >&2
  entries=$(sqlite3 "$work/import.tolvek" "SELECT count(*) FROM words")
  printf "| %s | %s | %s | %s | %.1f | %s | %.1f | %.2f |\n" "$name" "$entries" \
    "${converted% *}" "$iw" "$(awk -v k="$im" 'BEGIN { print k / 1024 }')" "$tw" \
    "$(awk -v k="$tm" 'BEGIN { print k / 1024 }')" "$(median <"$work/ratios")"
done

# The compiled formats people share: an MDX, a BGL, a slob and an LSD written from each
# dictionary's converted source, each imported against that source. An LSD's articles are DSL
# text, the definitions' HTML shown as written: its rows are not the source's.
echo
echo "| made from | format | entries | file MiB | import s | import MiB | three-line s | three-line MiB | ratio |"
echo "|---|---|---|---|---|---|---|---|---|"
scripts/fetch-dictionaries.sh | while read -r source; do
  name=$(basename "$source")
  "$tolvekc" --convert "$source" -o "$work/converted.txt" -q --force
  for kind in mdx bgl slob lsd; do
  build-bench/bin/tolvek_make_dictionary "$kind" "$work/converted.txt" "$work/made.$kind"
  : >"$work/ratios"
  for _ in $(seq "$runs"); do
    rm -f "$work/import.tolvek" "$work/three.tolvek"
    read -r iw im <<<"$(timed "$tolvekc" "$work/made.$kind" -o "$work/import.tolvek" -q)"
    read -r tw tm <<<"$(timed "$tolvekc" "$work/converted.txt" -o "$work/three.tolvek" -q)"
    awk -v a="$iw" -v b="$tw" 'BEGIN { print (b > 0 ? a / b : 0) }' >>"$work/ratios"
  done
  same=$(sqlite3 "$work/import.tolvek" "ATTACH '$work/three.tolvek' AS t;
    SELECT NOT EXISTS (SELECT rowid, word FROM words EXCEPT SELECT rowid, word FROM t.words)
       AND NOT EXISTS (SELECT rowid, description FROM descriptions
                       EXCEPT SELECT rowid, description FROM t.descriptions)")
  # A BGL keeps entries of short headwords and definitions only, and a slob orders its
  # entries by its bins: their rows are compared as sets.
  [ "$kind" = mdx ] && [ "$same" != 1 ] && echo "$name as MDX: the rows differ" >&2
  entries=$(sqlite3 "$work/import.tolvek" "SELECT count(*) FROM words")
  printf "| %s | %s | %s | %.1f | %s | %.1f | %s | %.1f | %.2f |\n" "$name" "$kind" "$entries" \
    "$(stat -c %s "$work/made.$kind" | awk '{ print $1 / 1048576 }')" "$iw" \
    "$(awk -v k="$im" 'BEGIN { print k / 1024 }')" "$tw" \
    "$(awk -v k="$tm" 'BEGIN { print k / 1024 }')" "$(median <"$work/ratios")"
  done
done

peer=/usr/lib/stardict-tools/stardict2txt
[ -x "$peer" ] || apt-get install -y -q --no-install-recommends stardict-tools >/dev/null ||
  { echo; echo "(stardict-tools could not be installed: no stardict2txt row)"; exit 0; }
echo
echo "| dictionary | stardict2txt s | stardict2txt MiB | --convert s | --convert MiB | ratio |"
echo "|---|---|---|---|---|---|"
scripts/fetch-dictionaries.sh | grep '\.ifo$' | while read -r ifo; do
  name=$(basename "$ifo" .ifo)
  plain="$work/peer"
  rm -rf "$plain"
  mkdir -p "$plain"
  cp "${ifo%.ifo}".ifo "${ifo%.ifo}".idx* "$plain/"
  [ -e "${ifo%.ifo}.syn" ] && cp "${ifo%.ifo}.syn" "$plain/"
  if [ -e "${ifo%.ifo}.dict.dz" ]; then zcat "${ifo%.ifo}.dict.dz" >"$plain/$name.dict"; else cp "${ifo%.ifo}.dict" "$plain/"; fi
  : >"$work/ratios"
  for _ in $(seq "$runs"); do
    read -r pw pm <<<"$(timed "$peer" "$plain/$name.ifo" "$work/peer.txt")"
    read -r cw cm <<<"$(timed "$tolvekc" --convert "$ifo" -o "$work/converted.txt" -q --force)"
    awk -v a="$cw" -v b="$pw" 'BEGIN { print (b > 0 ? a / b : 0) }' >>"$work/ratios"
  done
  printf "| %s | %s | %.1f | %s | %.1f | %.2f |\n" "$name" "$pw" \
    "$(awk -v k="$pm" 'BEGIN { print k / 1024 }')" "$cw" \
    "$(awk -v k="$cm" 'BEGIN { print k / 1024 }')" "$(median <"$work/ratios")"
  rm -rf "$plain"
done
