#!/usr/bin/env bash
# The window on a real X server: Xvfb with the openbox window manager, at 96 and at 144 dpi
# (Xft.dpi, as a desktop sets it). For each: the real program is started and its X window
# measured (client size at the scale, centred frame) and photographed, the photograph checked
# for text where none belongs; then form1_display_test checks every caption against its
# control from the widgets' geometry and their fonts' metrics.
# At 96 dpi a compile is also driven from the keyboard alone, as a person without a mouse does
# it: Enter on the focused buttons, the path typed into the open-file dialog.
# Usage: x_server_test.sh PROGRAM DISPLAY_TEST. Exits 77 (skipped) without an X server.
# TOLVEK_SCREENSHOTS=DIR keeps the photographs there. The program runs from a copy in a folder of
# the test's own, so its dictionaries/ holds only this test's files.
set -uo pipefail
display_test=$2

for tool in Xvfb openbox xdotool xwininfo xprop import convert sqlite3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

# Under the sanitizers: what libdbus keeps for itself is no leak of the program's.
LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/x_server_leaks.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export LSAN_OPTIONS

work=$(mktemp -d)
pids=()
stop_all() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  pids=()
}
trap 'stop_all; rm -rf "$work"' EXIT
mkdir -p "$work/program/dictionaries"
cp "$1" "$work/program/"
program="$work/program/$(basename "$1")"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# shellcheck source=tests/wait_for.sh
. "$(dirname "$0")/../wait_for.sh"

# The window manager's active window, and whether it is (or is not) WINDOW.
active_window() { xdotool getactivewindow 2>/dev/null; }
active_is() { [ "$(active_window)" = "$1" ]; }
active_is_other_than() {
  local active
  active=$(active_window)
  [ -n "$active" ] && [ "$active" != "$1" ]
}

# Starts Xvfb on a free display; sets DISPLAY, or returns 1.
start_x() {
  local width=$1 height=$2 dpi=$3
  rm -f "$work/display"
  # -noreset: the root window's resources outlive the clients that set them.
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -dpi "$dpi" -nolisten tcp -noreset \
    3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  wait_for 60 test -s "$work/display" || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
  xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t%s\n' "$dpi")"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 60 wm_running
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Whether the photograph's region W x H at X,Y (device pixels) holds one colour only.
plain() {
  local colours
  colours=$(convert "$1" -crop "$2x$3+$4+$5" +repage -format '%k' info:)
  [ "$colours" = 1 ]
}

# The file the compile made in FOLDER, whole: no journal beside it, its properties row written.
compiled() {
  local made
  made=$(ls "$1" | grep '\.tolvek$' | head -n1)
  [ -n "$made" ] && [ ! -e "$1/$made-journal" ] &&
    [ "$(sqlite3 "$1/$made" 'SELECT count(*) FROM properties' 2>/dev/null)" = 1 ]
}

# The window has the focus on «выбрать файл» when it starts: Enter opens the dialog, the path
# typed there and Enter choose the source, Shift+Tab twice (past «???») reaches «компилировать»,
# and Enter compiles. The new file in dictionaries/ beside the program holds the three words.
compile_by_keyboard() {
  local window=$1 dpi=$2
  local folder
  folder="$(dirname "$program")/dictionaries"
  printf 'один\nпервое\n\nдва\nвторое\n\nтри\nтретье\n\n' >"$work/source.txt"
  xdotool windowactivate --sync "$window"
  xdotool key Return
  # The dialog, once it is there, has the focus: the path goes to it, and Enter closes it.
  if ! wait_for 120 active_is_other_than "$window"; then
    fail "$dpi dpi: Enter on «выбрать файл» opened no dialog"
    return
  fi
  xdotool type --delay 10 "$work/source.txt"
  xdotool key Return
  if ! wait_for 120 active_is "$window"; then
    fail "$dpi dpi: the dialog did not close and give the window back the focus"
    return
  fi
  # The window takes the keys in the order they come: the focus moves, then Enter compiles.
  xdotool key shift+Tab shift+Tab Return
  wait_for 120 compiled "$folder"
  local made
  made=$(ls "$folder" | grep '\.tolvek$' | head -n1)
  if [ -z "$made" ]; then
    fail "$dpi dpi: Enter on the buttons compiled nothing"
    return
  fi
  local shot="$work/compiled-$dpi.png"
  import -window root "$shot"
  [ -n "${TOLVEK_SCREENSHOTS:-}" ] && cp "$shot" "$TOLVEK_SCREENSHOTS/"
  local words
  words=$(sqlite3 "$folder/$made" 'SELECT group_concat(word, " ") FROM words' 2>&1)
  [ "$words" = "ОДИН ДВА ТРИ" ] || fail "$dpi dpi: the compiled file holds \"$words\""
  rm -f "$folder/$made"
}

# The window's client area (x, y, width, height), its frame (frame_left, frame_right) and how far
# the frame is from centred on a screen SCREEN_WIDTH wide (centred, centred_off, allowed_off):
# true when the client area is WIDTH x HEIGHT and the frame centred.
measure() {
  local window=$1 want_width=$2 want_height=$3 scale=$4 screen_width=$5 info extents
  info=$(xwininfo -id "$window" 2>/dev/null)
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  width=$(awk '/^ *Width/ {print $2}' <<<"$info")
  height=$(awk '/^ *Height/ {print $2}' <<<"$info")
  # left, right, top, bottom; none until the window manager has framed the window
  frame_left="" frame_right=""
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep '=' | sed 's/.*= //; s/,//g')
  read -r frame_left frame_right _ _ <<<"$extents"
  [ -n "$x" ] && [ -n "$width" ] && [ -n "$frame_left" ] || return 1
  local outer=$((width + frame_left + frame_right))
  centred=$(((screen_width - outer) / 2))
  # Qt places windows in 96 dpi pixels: at 1.5 a frame of one device pixel counts as one of
  # those, and the frame's left edge may come out a device pixel off.
  centred_off=$((x - frame_left - centred))
  centred_off=${centred_off#-}
  allowed_off=0
  [ "$scale" = 1 ] || allowed_off=1
  [ "$width" = "$want_width" ] && [ "$height" = "$want_height" ] &&
    [ "$centred_off" -le "$allowed_off" ]
}

# Whether the window shows more than its background: Qt paints it whole at once.
painted() {
  local colours
  colours=$(import -window "$1" png:- 2>/dev/null | convert - -format '%k' info: 2>/dev/null)
  [ -n "$colours" ] && [ "$colours" != 1 ]
}

ended() { ! kill -0 "$1" 2>/dev/null; }

check_program() {
  local dpi=$1 scale=$2 screen_width=$3
  LANG=ru_RU.UTF-8 LANGUAGE=ru QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
  local program_pid=$!
  pids+=($program_pid)
  local window
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^\.tolvek compiler$' | head -n1)
  if [ -z "$window" ]; then
    fail "$dpi dpi: the program's window did not appear"
    cat "$work/program.log"
    return
  fi
  local want_width want_height
  want_width=$(awk -v s="$scale" 'BEGIN {printf "%d", 910 * s + 0.5}')
  want_height=$(awk -v s="$scale" 'BEGIN {printf "%d", 653 * s + 0.5}')
  # Sized, framed, placed and painted come one after another after the window shows: each
  # is waited for, and what has not come is said.
  wait_for 120 measure "$window" "$want_width" "$want_height" "$scale" "$screen_width"
  wait_for 120 painted "$window"
  measure "$window" "$want_width" "$want_height" "$scale" "$screen_width"
  [ "$width" = "$want_width" ] && [ "$height" = "$want_height" ] ||
    fail "$dpi dpi: client area ${width}x${height}, not ${want_width}x${want_height}"
  [ -n "$frame_left" ] || fail "$dpi dpi: the window manager gave the window no frame"
  [ "$centred_off" -le "$allowed_off" ] ||
    fail "$dpi dpi: frame's left edge at $((x - frame_left)), not centred at $centred"
  painted "$window" || fail "$dpi dpi: the window is not painted"
  echo "$dpi dpi: client ${width}x${height} at $x,$y; frame $frame_left+$frame_right"

  local shot="$work/window-$dpi.png"
  import -window root "$shot"
  [ -n "${TOLVEK_SCREENSHOTS:-}" ] && mkdir -p "$TOLVEK_SCREENSHOTS" &&
    cp "$shot" "$TOLVEK_SCREENSHOTS/"
  # Window coordinates (96 dpi pixels) to the photograph's device pixels.
  at() { awk -v s="$scale" -v o="$2" -v v="$1" 'BEGIN {printf "%d", o + v * s}'; }
  size() { awk -v s="$scale" -v v="$1" 'BEGIN {printf "%d", v * s}'; }
  # Nothing between the two group boxes (545 to 551): no caption runs over GroupBox1's frame.
  plain "$shot" "$(size 4)" "$(size 560)" "$(at 546 "$x")" "$(at 18 "$y")" ||
    fail "$dpi dpi: something is drawn between the group boxes"
  # Nothing between the fields and their labels (GroupBox1's 325 to 329), down to the memo.
  plain "$shot" "$(size 4)" "$(size 320)" "$(at 342 "$x")" "$(at 60 "$y")" ||
    fail "$dpi dpi: a label reaches its field"
  # Nothing right of the labels and Button1 (GroupBox1's 493 to 525) above the check box.
  plain "$shot" "$(size 30)" "$(size 380)" "$(at 510 "$x")" "$(at 28 "$y")" ||
    fail "$dpi dpi: something is drawn right of the labels"

  [ "$dpi" = 96 ] && compile_by_keyboard "$window" "$dpi"

  # Closed as a person closes it; the program ends by itself. On a machine busy with other
  # builds the window manager may not have the window active yet when the keys come, and the
  # press is lost: as a person would, press them again, and say so.
  local presses=0
  while [ "$presses" -lt 12 ] && ! ended "$program_pid"; do
    presses=$((presses + 1))
    xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4 2>/dev/null || true
    wait_for 10 ended "$program_pid" || true
  done
  [ "$presses" -gt 1 ] && echo "$dpi dpi: the window closed after $presses presses of Alt+F4"
  if ! ended "$program_pid"; then
    fail "$dpi dpi: the program did not end when its window was closed"
  else
    wait "$program_pid" || fail "$dpi dpi: the program ended with status $?"
  fi
  if grep -v 'XDG_RUNTIME_DIR' "$work/program.log" | grep -q .; then
    fail "$dpi dpi: the program wrote to stderr:"
    cat "$work/program.log"
  fi
}

for setting in "96 1 1280 1024" "144 1.5 1920 1440"; do
  read -r dpi scale width height <<<"$setting"
  if ! start_x "$width" "$height" "$dpi"; then
    echo "SKIP: no X server or window manager could start"
    cat "$work/xvfb.log" "$work/openbox.log" 2>/dev/null
    exit 77
  fi
  check_program "$dpi" "$scale" "$width"
  TOLVEK_EXPECTED_SCALE=$scale QT_QPA_PLATFORM=xcb "$display_test" ||
    fail "$dpi dpi: form1_display_test"
  stop_all
done

[ "$failures" = 0 ] || exit 1
echo "the window on an X server at 96 and 144 dpi: all checks passed"
