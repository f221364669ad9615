# shellcheck shell=bash
# Sourced (". scripts/wine-env.sh [BUILD_DIR]"): the environment the Windows build's programs and
# tests run in under wine, headless. BUILD_DIR (default build-windows) holds the private wine
# prefix, so a fresh clone never shares a wine server with another. Starts a persistent wine
# server and warms it up, and stops it when the sourcing shell exits (an EXIT trap, replacing
# any the shell had).
#
# Why the warm-up: the first wine process of a server starts wine's background services, and
# they inherit its standard output. Started by a test, they would hold ctest's pipe open until
# the server ends; started once here with /dev/null, every later program finds them running.

tolvek_repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
tolvek_build="${1:-build-windows}"
case "$tolvek_build" in /*) ;; *) tolvek_build="$tolvek_repo/$tolvek_build" ;; esac

export WINEPREFIX="$tolvek_build/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: the programs need neither, and wine would offer to download them. No
# winemenubuilder: the installer's Start menu entry stays in the prefix, out of the desktop's menu.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The system's ANSI code page comes from the locale: ru_RU.UTF-8 gives 1251, as on a Russian
# Windows. LC_ALL would override it, also for a test that sets LANG for a child.
export LANG=ru_RU.UTF-8
unset LC_ALL

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the wine prefix $WINEPREFIX" >&2
  mkdir -p "$WINEPREFIX"
  wineboot --init </dev/null >/dev/null 2>&1
  # No display: windows are drawn by wine's display-less driver, so a program that opens one
  # (the window's timing program) runs headless too. The window's own tests use a prefix of
  # their own on an X server.
  wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f \
    </dev/null >/dev/null 2>&1
  wineserver -w
fi
# wine does not find fonts-wine's Tahoma by itself; the window's layout is measured in it.
for font in /usr/share/wine/fonts/tahoma*.ttf; do
  [ -f "$WINEPREFIX/drive_c/windows/Fonts/$(basename "$font")" ] ||
    cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
done

# A server that scripts/wine-run started would end a minute after its last program.
wineserver -k 2>/dev/null || true
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c ver </dev/null >/dev/null 2>&1
trap 'WINEPREFIX="'"$WINEPREFIX"'" wineserver -k 2>/dev/null || true' EXIT
