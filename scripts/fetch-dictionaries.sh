#!/usr/bin/env bash
# Downloads real dictionaries from Debian's packages for the benchmark and one's own trials
# (never committed): StarDict's XMLittre and Czech, dictd's FreeDict English-Russian and
# Mueller's English-Russian. Unpacks
# them into the folder given (default build-bench/dictionaries) and prints the sources' paths.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-bench/dictionaries}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
cd "$dir"
for package in stardict-xmlittre stardict-czech dict-freedict-eng-rus mueller7-dict; do
  ls "$package"_*.deb >/dev/null 2>&1 || apt-get download "$package" >/dev/null 2>&1 ||
    echo "could not download $package" >&2
done
for deb in *.deb; do
  [ -e "$deb" ] && dpkg-deb -x "$deb" unpacked
done
# mueller7-dict also ships a copy for OpenDict: the dictd one is enough.
find "$dir/unpacked" \( -name '*.ifo' -o -name '*.index' \) -not -path '*/opendict/*' | sort
