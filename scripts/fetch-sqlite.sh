#!/usr/bin/env bash
# Builds the SQLite amalgamation (sqlite3.c, sqlite3.h) for the Windows build from Debian's own
# source package, at the version of the libsqlite3-dev the Linux build links, so both programs
# run the same SQLite with the same compile options. Prints the folder that holds it.
#
# Where it comes from: apt-get's source mode, with a private sources list (the Debian archives
# this machine already uses, as deb-src lines signed by the Debian archive keyring) and private
# package lists, so nothing of the system's apt state changes. apt checks the archive's signed
# Release file against the keyring, the Sources index against the Release file and every
# downloaded file against the Sources index; dpkg-source then checks the files against the .dsc
# and applies Debian's patches. The amalgamation is built with the package's own tools
# (configure, make sqlite3.c) and the compile options of Debian's build (debian/rules).
#
# Everything lives in ${XDG_CACHE_HOME:-~/.cache}/tolvek/sqlite-VERSION, outside the work tree;
# a second run finds the amalgamation there and fetches nothing.
set -euo pipefail

version=$(dpkg-query -W -f='${source:Version}' libsqlite3-dev 2>/dev/null) || {
  echo "libsqlite3-dev is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}
package=$(dpkg-query -W -f='${source:Package}' libsqlite3-dev)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tolvek/sqlite-$version"
out="$cache/amalgamation"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$out/sqlite3.c" ] && [ -f "$out/sqlite3.h" ]; then
  echo "$out"
  exit 0
fi

# The Debian archives of this release that the machine's own sources name ("deb" entries),
# one "URI SUITE" per line, from the one-line and the deb822 formats.
debian_archives() {
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  {
    { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
      sed -e 's/#.*//' -e 's/\[[^]]*\]//' | awk '$1 == "deb" { print $2, $3 }'
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk 'function flush() {
             if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no")
               for (u = 1; u <= nu; u++) for (s = 1; s <= ns; s++) print uris[u], suites[s]
             types = ""; enabled = ""; nu = 0; ns = 0
           }
           /^[ \t]*#/ { next }
           /^[ \t]*$/ { flush(); next }
           { field = tolower($1); sub(/^[^:]*:[ \t]*/, "") }
           field == "types:" { types = $0 }
           field == "enabled:" { enabled = $0 }
           field == "uris:" { nu = split($0, uris, /[ \t]+/) }
           field == "suites:" { ns = split($0, suites, /[ \t]+/) }
           END { flush() }' "$f"
    done
  } | awk -v c="$codename" '$2 ~ "^" c "([-/].*)?$"' | sort -u
}

apt_dir="$cache/apt"
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
archives=$(debian_archives)
if [ -z "$archives" ]; then
  echo "no Debian archive found in /etc/apt/sources.list*" >&2
  exit 1
fi
echo "$archives" | awk -v key="$keyring" '
  { suites[$1] = suites[$1] (suites[$1] == "" ? "" : " ") $2 }
  END {
    for (uri in suites)
      printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n\n",
             uri, suites[uri], key
  }' >"$apt_dir/sources/debian-src.sources"

apt_options=(
  -o Dir::Etc::SourceList=/dev/null
  -o Dir::Etc::SourceParts="$apt_dir/sources"
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
  -o Acquire::Languages=none
)
# apt's download user cannot enter root's cache; it would fall back to root with a warning.
[ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)

source_dir="$cache/source"
upstream=${version#*:}
upstream=${upstream%-*}
tree="$source_dir/$package-$upstream"
if [ ! -f "$source_dir/.extracted" ]; then
  echo "Fetching Debian's source package $package $version" >&2
  apt-get -qq "${apt_options[@]}" update >&2
  rm -rf "$source_dir"
  mkdir -p "$source_dir"
  (cd "$source_dir" && apt-get -q "${apt_options[@]}" source "$package=$version" >&2)
  [ -f "$tree/configure" ] || {
    echo "apt-get source left no $tree/configure" >&2
    exit 1
  }
  touch "$source_dir/.extracted"
fi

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
