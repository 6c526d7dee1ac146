#!/usr/bin/env bash
# Installs every Debian package that building and testing need. Idempotent: packages already
# present are not touched, and the package index is refreshed only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format ccache
  juce-modules-source
  libmuparser-dev libxxhash-dev zlib1g-dev
  libflac-dev libogg-dev libvorbis-dev libpng-dev libjpeg-dev
  libfreetype-dev libfontconfig1-dev libasound2-dev libcurl4-openssl-dev
  libsodium-dev
  libx11-dev libxtst-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3
  xvfb xauth
)
# Node.js and npm fetch the font and icon packages. A machine may already have them from elsewhere
# (NodeSource's nodejs bundles npm and conflicts with Debian's npm package): take Debian's only when
# the command is missing.
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
