#!/usr/bin/env bash
# Fetches and unpacks Debian's own source package of an installed development package (for the
# Windows build, which compiles such a library itself), at the version the Linux build links,
# and prints the unpacked tree's folder. Usage: fetch-source-package.sh INSTALLED_PACKAGE.
#
# Where it comes from: apt-get's source mode, with a private sources list (the Debian archives
# this machine already uses, as deb-src lines signed by the Debian archive keyring) and private
# package lists, so nothing of the system's apt state changes. apt checks the archive's signed
# Release file against the keyring, the Sources index against the Release file and every
# downloaded file against the Sources index; dpkg-source then checks the files against the .dsc
# and applies Debian's patches.
#
# Everything lives in ${XDG_CACHE_HOME:-~/.cache}/tolvek/SOURCE-VERSION, outside the work tree;
# a second run finds the tree there and fetches nothing.
set -euo pipefail

installed=${1:?usage: fetch-source-package.sh INSTALLED_PACKAGE}
version=$(dpkg-query -W -f='${source:Version}' "$installed" 2>/dev/null) || {
  echo "$installed is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}
package=$(dpkg-query -W -f='${source:Package}' "$installed")
cache="${XDG_CACHE_HOME:-$HOME/.cache}/tolvek/$package-$version"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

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
  # The archive may have moved on to a Debian revision of the same upstream release (a point
  # release's fix): that one is taken when the installed revision is gone from it.
  fetch_version=$version
  if ! apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
      grep -qx "Version: $version"; then
    fetch_version=$(apt-cache "${apt_options[@]}" showsrc "$package" 2>/dev/null |
      sed -n "s/^Version: //p" | grep -F "${version%-*}-" | sort -V | tail -n1)
    [ -n "$fetch_version" ] || fetch_version=$version
  fi
  (cd "$source_dir" && apt-get -q "${apt_options[@]}" source "$package=$fetch_version" >&2)
  [ -d "$tree" ] || {
    echo "apt-get source left no $tree" >&2
    exit 1
  }
  touch "$source_dir/.extracted"
fi

echo "$tree"
