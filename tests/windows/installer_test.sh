#!/usr/bin/env bash
# The installer under wine, in the test run's wine prefix: setup.exe /S puts the programs, the
# help, the readme and an empty dictionaries\ into %LOCALAPPDATA%\Programs\tolvek-compiler and
# registers the uninstaller for the user, with its publisher. While the installed window runs,
# a silent uninstall and a silent setup end with status 2 and change nothing; once it is
# closed, uninstall.exe /S removes everything, the empty dictionaries\ too. Installed again,
# the installed tolvekc.exe compiles a source into that dictionaries\ as the window would
# (--dated-name), and sqlite3 reads the dictionary back; uninstall.exe /S removes all of it but
# dictionaries\ and the dictionary in it. Whatever an earlier run left is removed first and
# last, so the test runs again and again.
# Usage: installer_test.sh SETUP_EXE VERSION SOURCE WINDOW PROBE
#   WINDOW: ON when the package has the window; PROBE: running_mark_probe.exe, whose status is
#   0 while a window holds its running mark.
set -euo pipefail
setup=$1
version=$2
source=$3
window=$4
probe=${5:-}
repo=$(cd "$(dirname "$0")/../.." && pwd)

for tool in wine sqlite3 timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "no $tool: skipped"
    exit 77
  fi
done
if [ ! -f "$setup" ]; then
  echo "FAIL no installer at $setup (the target windows_package builds it)"
  exit 1
fi

# Every wine program through scripts/wine-run, with a time limit: the prefix and the server of
# scripts/wine-env.sh where that was sourced, otherwise wine-run's own.
win() { timeout 120 "$repo/scripts/wine-run" "$@" </dev/null; }
unix_path() { win winepath -u "$1" 2>/dev/null | tr -d '\r'; }
failed=0
fail() {
  echo "FAIL $*"
  failed=1
}

local_app_data=$(win cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
app_data=$(win cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
windows_dir="$local_app_data\\Programs\\tolvek-compiler"
dir=$(unix_path "$windows_dir")
case "$dir" in
  /*/Programs/tolvek-compiler) ;;
  *)
    printf 'FAIL %%LOCALAPPDATA%%\\Programs\\tolvek-compiler is "%s" on Linux\n' "$dir"
    exit 1
    ;;
esac
start_menu=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs")
shortcut="$start_menu/Компилятор словарей .tolvek.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tolvek-compiler'
work=$(mktemp -d)

clean() {
  win reg delete "$key" /f >/dev/null 2>&1 || true
  rm -rf "$dir"
  rm -f "$shortcut"
}
trap 'clean; rm -rf "$work"' EXIT
clean

# A value of the uninstall key, or nothing.
reg_value() {
  win reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

# Installing.
install() {
  if ! win "$setup" /S; then
    echo "FAIL setup.exe /S failed"
    exit 1
  fi
}
program_files=(tolvekc.exe readme.txt help/help.html uninstall.exe)
[ "$window" = ON ] && program_files+=(tolvek-compiler.exe)
all_installed() {
  local file
  for file in "${program_files[@]}"; do
    [ -f "$dir/$file" ] || fail "$1: not installed: $file"
  done
  if [ "$window" = ON ]; then
    [ -f "$shortcut" ] || fail "$1: no Start menu entry $shortcut"
  fi
  win reg query "$key" >/dev/null 2>&1 || fail "$1: no key $key"
}

# Uninstalling. uninstall.exe returns at once and does the work in a copy of itself, started
# with _?= and the program's folder; it is waited for by that argument. (wineserver -w would
# wait for a server that scripts/wine-env.sh keeps running for the whole test run.)
# The path as a fixed string (pgrep would read its backslashes and dots as a pattern), looked
# for once ps has ended, so that grep does not find its own arguments.
uninstalling() {
  local processes
  processes=$(ps -eo args=)
  grep -qiF -- "_?=$windows_dir" <<<"$processes"
}
# uninstall.exe /S as the list of installed programs runs it, until its copy has ended.
uninstall_silently() {
  if ! win "$dir/uninstall.exe" /S; then
    fail "uninstall.exe /S failed"
  fi
  for _ in $(seq 1 600); do
    uninstalling || break
    sleep 0.2
  done
  if uninstalling; then
    fail "the uninstaller has not finished in two minutes"
  fi
}
uninstall() {
  uninstall_silently
  for file in "${program_files[@]}" help tolvek-compiler.exe; do
    [ ! -e "$dir/$file" ] || fail "left by the uninstaller: $file"
  done
  [ ! -e "$shortcut" ] || fail "left by the uninstaller: the Start menu entry"
  win reg query "$key" >/dev/null 2>&1 && fail "left by the uninstaller: the key $key"
  return 0
}

install
all_installed "after setup.exe /S"
if [ ! -d "$dir/dictionaries" ] || [ -n "$(ls -A "$dir/dictionaries")" ]; then
  fail "dictionaries\\ is not installed as an empty folder"
fi
if [ "$(head -c 3 "$dir/readme.txt" | od -An -tx1 | tr -d ' ')" != efbbbf ] ||
  [ "$(grep -c $'\r$' "$dir/readme.txt")" != "$(wc -l <"$dir/readme.txt")" ]; then
  fail "readme.txt is not UTF-8 with a byte-order mark and CR LF line ends"
fi
[ "$(reg_value InstallLocation)" = "$windows_dir" ] ||
  fail "InstallLocation is \"$(reg_value InstallLocation)\""
[ "$(reg_value UninstallString)" = "\"$windows_dir\\uninstall.exe\"" ] ||
  fail "UninstallString is \"$(reg_value UninstallString)\""
[ "$(reg_value QuietUninstallString)" = "\"$windows_dir\\uninstall.exe\" /S" ] ||
  fail "QuietUninstallString is \"$(reg_value QuietUninstallString)\""
[ "$(reg_value DisplayVersion)" = "$version" ] ||
  fail "DisplayVersion is \"$(reg_value DisplayVersion)\""
echo "ok installed into $windows_dir"
[ "$(reg_value Publisher)" = "tolvek developers" ] ||
  fail "Publisher is \"$(reg_value Publisher)\""

# The installed window starts and holds its running mark: with its manifest, resources and
# controls it gets as far as its message loop (the test prefix draws with wine's display-less
# driver; the window's own tests show it on an X server). While it runs, neither a silent
# uninstall nor a silent setup touches the program; they end with status 2. The uninstaller
# is run in place (_?=), as its first process runs its copy, so that its status is its own.
if [ "$window" = ON ]; then
  held() { win "$probe" >/dev/null 2>&1; }
  "$repo/scripts/wine-run" "$dir/tolvek-compiler.exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 300); do
    held && break
    kill -0 "$pid" 2>/dev/null || break
  done
  if held; then
    echo "ok the installed window started and holds its running mark"
    status=0
    win "$dir/uninstall.exe" /S "_?=$windows_dir" >/dev/null 2>&1 || status=$?
    [ "$status" = 2 ] || fail "uninstall.exe /S with the window running ended with status $status"
    all_installed "after uninstall.exe /S with the window running"
    # Started as the list of programs starts it, the uninstaller's first process ends at once
    # with status 0 whatever its copy does; the copy changes nothing either.
    uninstall_silently
    all_installed "after uninstall.exe /S started by its registration with the window running"
    status=0
    win "$setup" /S >/dev/null 2>&1 || status=$?
    [ "$status" = 2 ] || fail "setup.exe /S with the window running ended with status $status"
    all_installed "after setup.exe /S with the window running"
    kill -0 "$pid" 2>/dev/null || fail "the window ended while the uninstaller refused"
    [ "$failed" = 0 ] && echo "ok with the window running, setup and uninstall ended with status 2"
  else
    fail "the installed tolvek-compiler.exe ended or never held its running mark"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for _ in $(seq 1 300); do
    held || break
  done
  if held; then fail "the running mark outlived the window"; fi
fi

# Nothing compiled: nothing is left, neither dictionaries\ nor the program's folder.
uninstall
[ ! -e "$dir" ] || fail "left by the uninstaller with no dictionary made: $(ls -A "$dir")"
[ "$failed" = 0 ] && echo "ok uninstalled with nothing left"

install
echo "ok installed again"

# The installed compiler: its version, and a compile into its own dictionaries\.
win "$dir/tolvekc.exe" --version >"$work/version.txt" 2>&1 || true
grep -q "^tolvekc $version" "$work/version.txt" ||
  fail "tolvekc.exe --version says: $(head -3 "$work/version.txt")"
cp "$source" "$work/source.txt"
compiled=""
if (cd "$work" && win "$dir/tolvekc.exe" -q --dated-name source.txt >compiled.txt 2>compile.log); then
  compiled=$(unix_path "$(tr -d '\r' <"$work/compiled.txt")")
else
  fail "the installed tolvekc.exe failed to compile: $(cat "$work/compile.log")"
fi
entries=$(($(wc -l <"$source") / 3))
words() { sqlite3 "$1" 'SELECT count(*) FROM words' 2>&1; }
if [ -n "$compiled" ]; then
  [ "$(dirname "$compiled")" = "$dir/dictionaries" ] ||
    fail "the dictionary was written to $compiled, not into the installed dictionaries\\"
  [ "$(words "$compiled")" = "$entries" ] ||
    fail "$compiled has $(words "$compiled") words, not $entries"
  echo "ok compiled $(basename "$compiled"): $entries words"
fi

# Uninstalled with a dictionary made: dictionaries\ and the dictionary stay.
uninstall
[ -d "$dir/dictionaries" ] || fail "the uninstaller removed dictionaries\\"
if [ -n "$compiled" ]; then
  [ "$(words "$compiled")" = "$entries" ] || fail "the uninstaller did not leave $compiled"
fi
[ "$failed" = 0 ] && echo "ok uninstalled, dictionaries\\ kept"
exit $failed
