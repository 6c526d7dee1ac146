#!/usr/bin/env bash
# Sets up and builds everything: installs the Debian packages, fetches the font and icon packages,
# configures and builds the release preset (library, plug-in, tests and benchmarks), then installs
# the plug-in bundle into ~/.vst3, where VST3 hosts on Linux look for it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
./scripts/fetch-resources.sh
cmake --preset release
cmake --build --preset release

bundle="build/release/KarvexDistortion_artefacts/Release/VST3/Karvex Distortion.vst3"
target="$HOME/.vst3"
mkdir -p "$target"
rm -rf "$target/Karvex Distortion.vst3"
cp -R "$bundle" "$target/"
echo "Installed $target/Karvex Distortion.vst3"
