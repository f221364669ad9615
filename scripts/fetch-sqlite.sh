#!/usr/bin/env bash
# Builds the SQLite amalgamation (sqlite3.c, sqlite3.h) for the Windows build from Debian's own
# source package (scripts/fetch-source-package.sh), at the version of the libsqlite3-dev the
# Linux build links, so both programs run the same SQLite with the same compile options. Prints
# the folder that holds it. The amalgamation is built with the package's own tools (configure,
# make sqlite3.c) and the compile options of Debian's build (debian/rules).
#
# It lives in ${XDG_CACHE_HOME:-~/.cache}/tolvek/sqlite-VERSION, outside the work tree; a second
# run finds the amalgamation there and builds nothing.
set -euo pipefail

version=$(dpkg-query -W -f='${source:Version}' libsqlite3-dev 2>/dev/null) || {
  echo "libsqlite3-dev is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tolvek/sqlite-$version"
out="$cache/amalgamation"

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$out/sqlite3.c" ] && [ -f "$out/sqlite3.h" ]; then
  echo "$out"
  exit 0
fi

tree=$(cd "$(dirname "$0")" && ./fetch-source-package.sh libsqlite3-dev)
upstream=${version#*:}
upstream=${upstream%-*}
[ -f "$tree/configure" ] || {
  echo "the source package left no $tree/configure" >&2
  exit 1
}

# Debian's compile options: its CFLAGS, plus the features configure adds (FTS4, FTS5, the math
# functions, UPDATE and DELETE with LIMIT). The features go to the parser's generator too.
defines=$(grep -o -- '-DSQLITE_[A-Za-z0-9_]*\(=[^ \\]*\)\?' "$tree/debian/rules" | tr '\n' ' ')
configure_options=$(sed -n '/\.\/configure/,/^$/p' "$tree/debian/rules" |
  grep -o -- '--enable-[a-z0-9-]*' | tr '\n' ' ')

echo "Building the amalgamation of SQLite $upstream" >&2
build="$cache/build"
rm -rf "$build" "$out.tmp"
mkdir -p "$build" "$out.tmp"
(
  cd "$build"
  # shellcheck disable=SC2086 # one word per option
  "$tree/configure" $configure_options --disable-tcl CFLAGS="-O2 $defines" >configure.log 2>&1 ||
    { tail -n 30 configure.log; exit 1; }
  make sqlite3.c >make.log 2>&1 || { tail -n 30 make.log; exit 1; }
) >&2
cp "$build/sqlite3.c" "$build/sqlite3.h" "$build/sqlite3ext.h" "$out.tmp/"
# One definition a line, each name once (the first wins): what the Windows build compiles with.
features=$(sed -n 's/^OPT_FEATURE_FLAGS *= *//p' "$build/Makefile")
echo "$defines $features" | tr ' ' '\n' | sed -n 's/^-D//p' |
  awk -F= '!seen[$1]++' >"$out.tmp/compile-definitions.txt"
echo "$version" >"$out.tmp/debian-version.txt"
rm -rf "$out"
mv "$out.tmp" "$out"
echo "$out"
