#!/usr/bin/env bash
# The Win32 window under wine on a real X server (Xvfb with openbox), as a person sees it:
# form1_tests at 120, 144, 192 and 96 dpi, then tolvek-compiler.exe itself, its source chosen in the
# system's open-file dialog by mouse and keyboard, compiled by a click and closed with Alt+F4.
# Screenshots go to BUILD/screenshots/. Its own wine prefix, BUILD/wine-prefix-x11: a wine
# server's desktop belongs to one X server, and this one ends with the test. The program runs
# from a copy in a folder of the test's own, so its dictionaries/ holds only this test's files.
# Usage: form1_x_server_test.sh BIN_DIR BUILD_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
for tool in Xvfb openbox xdotool import wine wineserver sqlite3; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

export WINEPREFIX="$build/wine-prefix-x11" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ru_RU.UTF-8
unset LC_ALL
shots="$build/screenshots"
mkdir -p "$shots"
work=$(mktemp -d)
program_dir="$work/program"
mkdir "$program_dir"
cp "$bin/tolvek-compiler.exe" "$program_dir/"
cp -r "$bin/help" "$program_dir/"
# A dictionaries/ beside the program is where it writes; without one, the user's folder.
mkdir "$program_dir/dictionaries"

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "${openbox:-}" ]; then kill "$openbox" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=tests/wait_for.sh
. "$(dirname "$0")/../wait_for.sh"
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }
dialog_shown() { xdotool search --onlyvisible --name '^(Открыть|Open)$' >/dev/null 2>&1; }
dialog_gone() { ! dialog_shown; }
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

wait_for 120 test -e "/tmp/.X11-unix/X$display"
openbox >/dev/null 2>&1 &
openbox=$!
wait_for 120 wm_running

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot --init </dev/null >/dev/null 2>&1
  wineserver -w
fi
# The prefix finds fonts-wine's Tahoma only in its own fonts folder.
cp -n /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true

set_dpi() {
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
    </dev/null >/dev/null 2>&1
  wineserver -k 2>/dev/null || true
  wineserver -w
}

status=0
# The program's window, found by its caption once it shows.
start_program() {
  (cd "$work" && exec wine "$program_dir/tolvek-compiler.exe" </dev/null >/dev/null 2>&1) &
  program=$!
  window=$(timeout 240 xdotool search --sync --onlyvisible --name '^\.tolvek compiler$' | head -1)
  # The keys and clicks that follow go to the window once it has the keyboard.
  wait_for 120 activate "$window"
}

activate() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  active_is "$1"
}

# Alt+F4 ends the program, whatever it is doing, at once.
close_program() {
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  xdotool key alt+F4
  # Left held, the keys would close every later window at once.
  xdotool keyup alt F4 2>/dev/null || true
  wait_for 120 ended "$program"
  if running "$program"; then
    echo "FAIL: the program still runs after Alt+F4"
    status=1
  fi
}

# In the open-file dialog, once it shows: the Unix path as wine's Z: drive's, then Enter.
# SHOT, when given, photographs the dialog first.
choose_in_dialog() {
  local dialog
  dialog=$(timeout 240 xdotool search --sync --onlyvisible --name '^(Открыть|Open)$' | head -1 || true)
  if [ -z "$dialog" ]; then
    import -window root "$shots/win32-no-dialog.png"
    echo "FAIL: the open-file dialog did not show"
    exit 1
  fi
  if [ -n "${2:-}" ]; then import -window root "$2"; fi
  wait_for 120 activate "$dialog"
  xdotool type --delay 20 "Z:${1//\//\\}"
  xdotool key Return
  # The window has the keyboard again once the dialog is gone.
  wait_for 120 dialog_gone
  wait_for 120 activate "$window"
}

# The files in the program's dictionaries/ newer than "$work/before".
new_files() {
  find "$program_dir/dictionaries" -newer "$work/before" -type f "$@"
}

# The dictionary a compile started after "$work/before" wrote, once finished, in $compiled.
finished() {
  compiled=$(new_files -name '*.tolvek' | head -1)
  [ -n "$compiled" ] && [ ! -e "$compiled-journal" ]
}
await_dictionary() {
  compiled=""
  wait_for 240 finished || compiled=""
}

for dpi in ${TOLVEK_TEST_DPIS:-120 144 192 96}; do
  echo "== form1_tests at $dpi dpi"
  set_dpi "$dpi"
  if ! timeout 240 wine "$bin/form1_tests.exe" </dev/null; then status=1; fi
  if [ "$dpi" != 96 ]; then
    start_program
    import -window root "$shots/win32-window-${dpi}dpi.png"
    close_program
  fi
done

echo "== tolvek-compiler.exe by mouse and keyboard"
# At 96 dpi the table's pixels are the screen's.
set_dpi 96
source="$work/animals.txt"
printf 'cat\na small cat\n-\ndog\na dog\n-\n' >"$source"
touch "$work/before"
start_program
import -window root "$shots/win32-window-96dpi.png"
# Button1 in GroupBox1 at (16, 8): the dialog opens over the window.
xdotool mousemove --window "$window" $((16 + 338 + 77)) $((8 + 22 + 12)) click 1
choose_in_dialog "$source" "$shots/win32-open-dialog.png"
# Button2, a child of the window itself.
xdotool mousemove --window "$window" $((362 + 80)) $((472 + 20)) click 1
await_dictionary
sleep 1
# The hint, with the pointer resting on Button3.
xdotool mousemove --window "$window" $((807 + 47)) $((599 + 20))
sleep 2
import -window root "$shots/win32-window-compiled.png"
if [ -z "$compiled" ]; then
  echo "FAIL: no dictionary in $program_dir/dictionaries after the compile button"
  status=1
else
  words=$(sqlite3 "$compiled" 'SELECT group_concat(word) FROM words')
  [ "$words" = "CAT,DOG" ] || { echo "FAIL: words '$words' in $compiled"; status=1; }
  rm -f "$compiled"
fi

echo "== the same by keyboard alone"
touch "$work/before"
xdotool windowactivate --sync "$window" 2>/dev/null || true
# From Button2, which the click left focused, back to Button1: Logs, Memo1, Edit7 to Edit1,
# ComboBox1, CheckBox1, Button1. Enter clicks the focused button.
backwards=()
for _ in $(seq 12); do backwards+=(shift+Tab); done
xdotool key --delay 50 "${backwards[@]}" Return
choose_in_dialog "$source"
forwards=()
for _ in $(seq 12); do forwards+=(Tab); done
xdotool key --delay 50 "${forwards[@]}" Return
await_dictionary
if [ -z "$compiled" ]; then
  echo "FAIL: no dictionary after Tab and Enter"
  import -window root "$shots/win32-keyboard-failed.png"
  status=1
else
  rm -f "$compiled"
fi

echo "== closing the window during a compile"
large="$work/large.txt"
awk 'BEGIN { for (i = 0; i < 400000; i++) printf "word%d\nthe definition of word %d, long enough to take a while\n-\n", i, i }' >"$large"
touch "$work/before"
xdotool mousemove --window "$window" $((16 + 338 + 77)) $((8 + 22 + 12)) click 1
choose_in_dialog "$large"
xdotool mousemove --window "$window" $((362 + 80)) $((472 + 20)) click 1
started() { [ -n "$(new_files -name '*.tolvek*')" ]; }
wait_for 120 started
close_program
left=$(new_files)
if [ -n "$left" ]; then
  echo "FAIL: closing during the compile left $left"
  status=1
fi
start_program

echo "== the help button without its page"
rm -r "$program_dir/help"
xdotool mousemove --window "$window" $((807 + 47)) $((599 + 20)) click 1
box=""
message_box() {
  box=$(xdotool search --onlyvisible --name '^\.tolvek compiler$' | grep -vx "$window" | head -1 || true)
  [ -n "$box" ]
}
wait_for 120 message_box
if [ -z "$box" ]; then
  echo "FAIL: no message when the help page is missing"
  status=1
else
  sleep 0.5
  import -window root "$shots/win32-help-missing.png"
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key Return
fi
close_program
exit "$status"
