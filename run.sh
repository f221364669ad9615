#!/usr/bin/env bash
# The main job: installs what is missing, builds, and compiles the bundled example dictionary.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
echo "Compiling examples/animals.txt with tolvekc:"
file=$(build/bin/tolvekc examples/animals.txt --author "Tolvek" --full-name "Animals" \
  --short-name "animals" --compiled-by "$(id -un)")
echo "Compiled dictionary: $file"
