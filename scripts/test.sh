#!/usr/bin/env bash
# Runs all tests: the release build, then the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then with ThreadSanitizer. `--fast` runs only the release build.
# The release and AddressSanitizer tests run on a virtual X display (xvfb-run), so the checks that
# need a real window run too. The ThreadSanitizer tests run without one, to keep CI within its time
# on a two-core machine: the window checks skip there with their message, and the X-input suites
# (tests/x_server/) still run, since each starts an X server of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

# A test that crashes leaves a core dump for gdb. The kernel's core_pattern says where: with the
# usual "core", in the crashing process's working folder, which is build/<preset>/tests/ for every
# CTest entry (a later crash there overwrites it unless core_uses_pid is set); with a
# "|/lib/systemd/systemd-coredump" pattern, `coredumpctl` lists them. Under the sanitizers, their
# report in the test's output holds the stack.
ulimit -c unlimited 2> /dev/null || ulimit -c "$(ulimit -Hc)"

fast=0
[ "${1:-}" = "--fast" ] && fast=1

./scripts/install-deps.sh
./scripts/fetch-resources.sh

# Phase lines carry the time since the start, so that a CI log shows where its time went.
started=$(date +%s)
phase() { echo "=== $1 (at $(( $(date +%s) - started )) s, $(date +%T))"; }

run_preset() {
  local preset=$1 display=$2
  phase "$preset: build"
  cmake --preset "$preset" > /dev/null
  cmake --build --preset "$preset"
  phase "$preset: test"
  if [ "$display" = with-display ]; then
    # -noreset: by default the X server resets whenever its last client leaves, and a test that
    # connects during that reset dies of SIGPIPE; with many test processes starting and ending at
    # once on the shared display, that happens.
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --preset "$preset" --timeout 600 -j "$(nproc)"
  else
    env -u DISPLAY ctest --preset "$preset" --timeout 600 -j "$(nproc)"
  fi
}

run_preset release with-display
if [ $fast -eq 0 ]; then
  run_preset asan with-display
  run_preset tsan without-display
fi
phase "done"
