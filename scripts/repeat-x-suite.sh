#!/usr/bin/env bash
# Runs one X-input suite of tests/x_server/ over and over, as CTest runs it (on an X server of its
# own), several runs at once, each pinned to cores of its own, to find the failures that come by
# chance on a loaded machine. Not part of CI.
#
#   ./scripts/repeat-x-suite.sh [preset] [suite] [runs] [jobs] [cores-per-run]
#   defaults:                    asan     Acceptance 20   4      2
#
# The preset's build tree must be built. Run k of worker w runs on cores w*cores-per-run onwards
# (modulo the machine's cores), in a home of its own under build/<preset>/repeat/<suite>/; a run
# that passes removes its folder, a failed one keeps its output there.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-asan}
suite=${2:-Acceptance}
runs=${3:-20}
jobs=${4:-4}
cores_per_run=${5:-2}

build="$PWD/build/$preset"
program="$build/tests/kxd_x_server_tests"
[ -x "$program" ] || { echo "build the $preset preset first: $program is missing" >&2; exit 1; }
"$program" --gtest_list_tests --gtest_filter="$suite.*" | grep -q '^  ' \
  || { echo "no tests match $suite.*" >&2; exit 1; }

# As the asan test preset runs them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:history_size=7:suppressions=$PWD/tests/tsan-suppressions.txt}"

out="$build/repeat/$suite"
rm -rf "$out"
mkdir -p "$out"
machine_cores=$(nproc)

# One worker: runs worker, worker + jobs, ... one after the other on its cores, each on an X
# server whose number it looks for from a range of its own (two `xvfb-run -a` starting at once
# from the same number can pick the same one).
worker() {
  local w=$1 first=$(( $1 * cores_per_run % machine_cores ))
  local cores="$first-$(( first + cores_per_run - 1 ))"
  for (( run = w + 1; run <= runs; run += jobs )); do
    local folder="$out/$run"
    mkdir -p "$folder/home/.config"
    local started=$(date +%s)
    if (cd "$folder" && HOME="$folder/home" XDG_CONFIG_HOME="$folder/home/.config" \
          XDG_DATA_HOME="$folder/home/.local/share" \
          taskset -c "$cores" xvfb-run -a -n $(( 200 + w * 20 )) -s "-screen 0 1920x1200x24" \
          "$program" --gtest_filter="$suite.*" > output.txt 2>&1); then
      echo "run $run passed ($(( $(date +%s) - started )) s, cores $cores)"
      rm -rf "$folder"
    else
      echo "run $run FAILED ($(( $(date +%s) - started )) s, cores $cores): $folder/output.txt"
      grep -m 3 -E 'Failure|ERROR: |runtime error' "$folder/output.txt" || true
    fi
  done
}

start=$(date +%s)
echo "$suite: $runs runs, $jobs at a time on $cores_per_run cores each ($preset)"
for (( w = 0; w < jobs && w < runs; ++w )); do
  worker "$w" &
done
wait

failed=$(find "$out" -mindepth 1 -maxdepth 1 -type d | wc -l)
echo "$suite: $(( runs - failed )) of $runs passed in $(( $(date +%s) - start )) s (failed runs in $out)"
[ "$failed" -eq 0 ]
