#!/usr/bin/env bash
# Sets up and builds everything: installs the Debian packages, configures and builds the release
# preset (library, tests, benchmarks and, once it exists, the plug-in).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
