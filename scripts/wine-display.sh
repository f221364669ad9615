# shellcheck shell=bash
# Sourced (". scripts/wine-display.sh") after scripts/wine-env.sh, whose build folder it takes: a real X display
# for the Windows build's windows, as a person's desktop has one. Starts Xvfb with openbox on a
# free display and a wine server on a prefix of its own, wine-prefix-display in that folder (a wine
# server's desktop belongs to one X server), and sets wine_display to "env DISPLAY=... WINEPREFIX=...",
# the command prefix that runs a program there. All of it stops when the sourcing shell exits.
#
# A minimized notepad keeps wine's desktop process (explorer.exe) running meanwhile. wine starts
# it for the first window and ends it a little after the last one closes, which takes the next
# program half a second to a second; on Windows the desktop is always there, so a window's
# timing must not pay for it.

tolvek_display_prefix="$tolvek_build/wine-prefix-display"
tolvek_display_number=90
while [ -e "/tmp/.X11-unix/X$tolvek_display_number" ] ||
  [ -e "/tmp/.X$tolvek_display_number-lock" ]; do
  tolvek_display_number=$((tolvek_display_number + 1))
done
Xvfb ":$tolvek_display_number" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
tolvek_display_pids=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$tolvek_display_number" ] && break; sleep 0.1; done
DISPLAY=":$tolvek_display_number" openbox >/dev/null 2>&1 &
tolvek_display_pids+=" $!"
wine_display="env DISPLAY=:$tolvek_display_number WINEPREFIX=$tolvek_display_prefix"

if [ ! -f "$tolvek_display_prefix/system.reg" ]; then
  mkdir -p "$tolvek_display_prefix"
  $wine_display wineboot --init </dev/null >/dev/null 2>&1
  $wine_display wineserver -w
fi
cp -n /usr/share/wine/fonts/tahoma*.ttf "$tolvek_display_prefix/drive_c/windows/Fonts/" 2>/dev/null || true
$wine_display wineserver -p </dev/null >/dev/null 2>&1
$wine_display wine start /min notepad </dev/null >/dev/null 2>&1
# The desktop is up once notepad's window is.
for _ in $(seq 100); do
  DISPLAY=":$tolvek_display_number" xdotool search --class notepad >/dev/null 2>&1 && break
  sleep 0.1
done

# Stops this display and the wine-env.sh server (whose trap this replaces).
tolvek_stop_wine() {
  $wine_display wineserver -k 2>/dev/null || true
  # shellcheck disable=SC2086  # a list of process ids
  kill $tolvek_display_pids 2>/dev/null || true
  wineserver -k 2>/dev/null || true
}
trap tolvek_stop_wine EXIT
