#!/usr/bin/env bash
# The main job: installs what is missing, builds, and starts the compiler window. Without a
# display it compiles the bundled example dictionary with tolvekc instead, and says so.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the compiler window (build/bin/tolvek-compiler)."
  exec build/bin/tolvek-compiler
fi
echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are unset), so no window:"
echo "compiling examples/animals.txt with tolvekc instead."
file=$(build/bin/tolvekc --dated-name examples/animals.txt --author "Tolvek" --full-name "Animals" \
  --short-name "animals" --compiled-by "$(id -un)")
echo "Compiled dictionary: $file"
