#!/usr/bin/env bash
# Installs the Debian package the way a user would, compiles the example with the installed
# tolvekc, reads the result back, validates the launcher entry, the AppStream file and the
# package (lintian: no errors), and removes the package again. Needs root or sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(scripts/package.sh | tail -n 1)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
work=$(mktemp -d)
cleanup() {
  rm -rf "$work"
  if dpkg-query -W -f='${Status}' tolvek-compiler 2>/dev/null | grep -q "install ok installed"; then
    $sudo apt-get purge -y -qq tolvek-compiler >/dev/null
  fi
}
trap cleanup EXIT

echo "lintian $deb"
lintian --fail-on error "$deb"

echo "installing $deb"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null

desktop-file-validate /usr/share/applications/tolvek-compiler.desktop
appstreamcli validate --no-net /usr/share/metainfo/tolvek-compiler.metainfo.xml
test -f /usr/share/tolvek-compiler/help/help.html
for size in 16 32 48; do
  test -f "/usr/share/icons/hicolor/${size}x${size}/apps/tolvek-compiler.png"
done
zcat /usr/share/man/man1/tolvekc.1.gz | grep -q '^\.SH NAME'

cp examples/animals.txt "$work/"
file=$(cd "$work" && /usr/bin/tolvekc -q animals.txt --full-name "Животные")
test "$file" = "$work/animals.tolvek"
words=$(sqlite3 "$file" "SELECT group_concat(word, ' ') FROM words;")
test "$words" = "CAT КОШКА DOG СОБАКА" || { echo "words read back: $words" >&2; exit 1; }
test "$(sqlite3 "$file" "SELECT full_caption FROM properties;")" = "Животные"
/usr/bin/tolvekc --info "$file" >/dev/null
/usr/bin/tolvekc --version | head -n 1

$sudo apt-get purge -y -qq tolvek-compiler >/dev/null
test ! -e /usr/bin/tolvekc
echo "package check passed: $(basename "$deb")"
