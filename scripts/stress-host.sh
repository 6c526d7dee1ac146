#!/usr/bin/env bash
# Runs the tests that load the plug-in bundle through our host over and over, each test in a process
# of its own as CTest runs it, several at once, to shake out crashes too rare for one test run. Not
# part of CI: run it by hand beside a busy machine (a build in another tree is a good load).
#
#   ./scripts/stress-host.sh [preset] [rounds] [jobs] [suite]
#   defaults:                  release  500      8      PluginThroughHost
#
# The preset's build tree must be built. A run that fails keeps its folder under
# build/<preset>/stress/ with its output and, after a crash, its core dump (core dumps land in the
# crashing process's working folder, which is that folder); `gdb <test program> <core>` reads it.
# Under AddressSanitizer the report in the output already holds the stack.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-release}
rounds=${2:-500}
jobs=${3:-8}
suite=${4:-PluginThroughHost}

build="$PWD/build/$preset"
program="$build/tests/kxd_tests"
[ -x "$program" ] || { echo "build the $preset preset first: $program is missing" >&2; exit 1; }

# The tests ran on a shared virtual display when the crash was seen: do the same.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$preset" "$rounds" "$jobs" "$suite"
fi

ulimit -c unlimited 2> /dev/null || ulimit -c "$(ulimit -Hc)"
export HOME="$build/test-home" XDG_CONFIG_HOME="$build/test-home/.config" \
  XDG_DATA_HOME="$build/test-home/.local/share"
# As the asan test preset runs them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

out="$build/stress"
rm -rf "$out"
mkdir -p "$out"

mapfile -t tests < <("$program" --gtest_list_tests --gtest_filter="$suite.*" | awk '/^[^ ]/ { s = $1 } /^  / { print s $1 }')
[ ${#tests[@]} -gt 0 ] || { echo "no tests match $suite.*" >&2; exit 1; }
echo "$suite: ${#tests[@]} tests x $rounds rounds, $jobs at a time ($preset)"

run_one() {
  local round=$1 test=$2 folder="$out/$1-$2"
  mkdir -p "$folder"
  if (cd "$folder" && "$program" --gtest_filter="$test" > output.txt 2>&1); then
    rm -rf "$folder"
  else
    echo "FAILED (exit $?): round $round $test: $folder"
  fi
}
export -f run_one
export out program

start=$(date +%s)
for round in $(seq 1 "$rounds"); do
  for test in "${tests[@]}"; do
    printf '%s %s\n' "$round" "$test"
  done
done | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1"' || true

failed=$(find "$out" -mindepth 1 -maxdepth 1 -type d | wc -l)
cores=$(find "$out" -name 'core*' -type f | wc -l)
echo "$(( rounds * ${#tests[@]} )) runs in $(( $(date +%s) - start )) s: $failed failed, $cores core dumps (in $out)"
[ "$failed" -eq 0 ]
