#!/usr/bin/env bash
# Fuzzes every reader of outside bytes: installs clang-19 and libFuzzer (Debian's clang-19 and
# libclang-rt-19-dev) when missing, builds the `fuzz` preset and runs each target for the given number
# of seconds (default 60), one after the other, on one core.
#
#   scripts/fuzz.sh [seconds] [target...]
#
# New inputs the fuzzer finds go to build/fuzz/corpus/<target> (not committed; merge interesting
# ones into fuzz/corpus/<target> with -merge=1). A crash is written to fuzz/crashes/<target>/: fix
# the reader, then commit the file so that the ordinary test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true

packages=(clang-19 libclang-rt-19-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in build/fuzz/fuzz/fuzz_*; do
    targets+=("$(basename "$program" | sed 's/^fuzz_//')")
  done
fi

status=0
for target in "${targets[@]}"; do
  echo "=== fuzz_$target: ${seconds}s"
  work=build/fuzz/corpus/$target
  crashes=fuzz/crashes/$target
  mkdir -p "$work" "$crashes"
  if ! "build/fuzz/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" \
      -max_total_time="$seconds" \
      -artifact_prefix="$crashes/" -print_final_stats=1 2>&1 | tail -n 25; then
    status=1
  fi
done
exit $status
