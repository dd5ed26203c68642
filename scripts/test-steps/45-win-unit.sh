#!/usr/bin/env bash
# The unit tests of the Windows build, cross-compiled with MinGW-w64 as the
# exe is (static, size-optimised) and run under Wine: the registry store, the
# functions bound by name, the exe's own throw helpers, and every test of the
# code the Windows and Linux programs share. A virtual X display lets the
# tests create windows. The last line, "tally: P passed, F failed, S
# skipped", is CTest's count, which scripts/test.sh counts test by test.
#
# The 32-bit tests run where the 32-bit exe does (tests/e2e/win32/i386.sh:
# natively, or under qemu-user's i386 emulation where this kernel runs no
# 32-bit programs); where neither works, the 64-bit build's tests run
# instead, after a "skip:" line.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tests/e2e/lib.sh
i386=tests/e2e/win32/i386.sh

if [ "${1:-}" != --run ]; then
  windows_build "the 32-bit unit tests"
  preset=$build-tests
  echo "building the $preset preset"
  timeout 1200 cmake --preset "$preset" >/dev/null
  timeout 3600 cmake --build --preset "$preset"
  # timeout passes a TERM to the step on to the tests' whole process group.
  exec timeout 2100 bash "$i386" run "$mode" bash "$0" --run "$preset"
fi

# --run PRESET: the tests, where Wine's half for PRESET runs.
preset=$2
export WINE_ARCH=${preset%-tests}
e2e_logs=$PWD/build/$preset/logs
e2e_begin
e2e_before_cleanup() { stop_wine_prefix; }
start_x 1024x768
start_wine_prefix
say "Wine prefix ($WINE_ARCH) ready on display $DISPLAY"

rc=0
timeout 1800 scripts/ctest-tally.sh --preset "$preset" 2>&1 | tee "$e2e_tmp/ctest.log" || rc=$?
exit "$rc"
