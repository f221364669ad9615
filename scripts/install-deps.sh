#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and tests with; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsqlite3-dev libicu-dev libcli11-dev zlib1g-dev libdeflate-dev libisal-dev liblzo2-dev libbz2-dev liblzma-dev
  libvorbis-dev libogg-dev
  qt6-base-dev
  fonts-wine qt6-translations-l10n libc-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  sqlite3 xvfb xauth time
  openbox xdotool imagemagick x11-utils
  locales help2man dpkg-dev fakeroot file lintian desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
