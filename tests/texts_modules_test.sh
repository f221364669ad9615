#!/usr/bin/env bash
# The user's words of the platform and window layers live in their texts modules
# (platform_texts, window_texts) and the window's captions in its description: no other file of
# those layers has Russian outside its comments, so a translation or a change of wording has
# one place to go.
# Usage: texts_modules_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
status=0
for file in "$1"/src/platform/* "$1"/src/window/*; do
  case "$(basename "$file")" in
    platform_texts.* | window_texts.* | form1_description.h | CMakeLists.txt) continue ;;
  esac
  # What follows // is the developer's comment; what is left is the program's.
  if found=$(sed -e 's|//.*$||' "$file" | grep -nP '[\x{0400}-\x{04FF}]'); then
    echo "FAIL: Russian outside the texts modules in $file:"
    echo "$found"
    status=1
  fi
done
exit "$status"
