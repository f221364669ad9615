#!/usr/bin/env bash
# Times a compile of ENTRIES (default 1,000,000) generated entries through the window (offscreen)
# and through tolvekc, on the same source, ROUNDS times each, alternating. Build first.
set -euo pipefail
cd "$(dirname "$0")/.."
entries=${1:-1000000}
rounds=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/make-source.py "$entries" "$work/source.txt"
echo "source: $entries entries, $(du -h "$work/source.txt" | cut -f1)"
for round in $(seq "$rounds"); do
  start=$(date +%s%N)
  build/bin/tolvekc -q -o "$work/cli-$round.tolvek" "$work/source.txt" >/dev/null
  echo "round $round tolvekc: $(( ($(date +%s%N) - start) / 1000000 )) ms"
  start=$(date +%s%N)
  QT_QPA_PLATFORM=offscreen build/bin/window_compile_timer "$work/source.txt" |
    sed "s/^/round $round /"
  echo "round $round window process, start to end: $(( ($(date +%s%N) - start) / 1000000 )) ms"
done
# The window wrote into dictionaries/ beside the program; those files are only timing output.
find build/bin/dictionaries -name '*.tolvek' -newer "$work/source.txt" -delete
