#!/usr/bin/env bash
# The texts a user meets outside the program, as the system shows them: the manual page
# tolvekc(1) through man (one usage line per mode, nothing hidden shown, a plain footer) and,
# when given, the launcher entry through desktop-file-validate with its Russian name.
# Usage: installed_texts_test.sh MAN_PAGE.gz [LAUNCHER.desktop]. Exits 77 (skipped) without man.
set -uo pipefail
man_page=$1
launcher=${2:-}

if ! command -v man >/dev/null; then
  echo "SKIP: man is not installed"
  exit 77
fi

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

shown=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$man_page" 2>&1)
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -E UTF-8 -l "$man_page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"

# Each mode's usage stands on a line of its own, its purpose below it.
for usage in "tolvekc [параметры] ИСТОЧНИК" "tolvekc --check [параметры] ИСТОЧНИК" \
  "tolvekc --info ФАЙЛ.tolvek" "tolvekc --lookup ФАЙЛ.tolvek СЛОВО" "tolvekc --version" \
  "tolvekc --help"; do
  grep -qxF "       $usage" <<<"$shown" || fail "no line of its own for: $usage"
done
# A hidden option, or a group without a name, stays out of the page.
grep -q -- "--no-source-check" <<<"$shown" && fail "the hidden --no-source-check is shown"
grep -qE '^ +:$' <<<"$shown" && fail "a section without a name"
# The footer names the program and its version, and nothing runs into the last section.
last=$(tail -n 1 <<<"$shown")
[[ $last =~ ^tolvekc\ 2\.[0-9]+\  ]] || fail "footer: $last"
grep -qE "SQLite [0-9]|ICU [0-9]" <<<"$shown" && fail "the build machine's library versions in the page"

if [ -n "$launcher" ]; then
  if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$launcher" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
  fi
  grep -q '^Name\[ru\]=.' "$launcher" || fail "the launcher has no Russian name"
  grep -q '^Comment\[ru\]=.' "$launcher" || fail "the launcher has no Russian comment"
fi

[ $failed -eq 0 ] && echo "ok"
exit $failed
