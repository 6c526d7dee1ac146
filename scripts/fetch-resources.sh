#!/usr/bin/env bash
# Fetches the npm packages that hold the embedded fonts and icons, exactly as package-lock.json pins
# them. Install scripts never run. Skipped when node_modules already holds this lock file's packages.
set -euo pipefail
cd "$(dirname "$0")/.."

stamp=node_modules/.installed-package-lock.json
if [ -f "$stamp" ] && cmp -s package-lock.json "$stamp"; then
  exit 0
fi
npm ci --ignore-scripts --no-audit --no-fund
cp package-lock.json "$stamp"
