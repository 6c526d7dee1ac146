#!/usr/bin/env bash
# Sets up and builds everything: installs the Debian packages, fetches the font and icon packages,
# configures and builds the release preset (library, tests, benchmarks and, once it exists, the
# plug-in).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
./scripts/fetch-resources.sh
cmake --preset release
cmake --build --preset release
