#!/usr/bin/env bash
# End-to-end test of the 32-bit Windows program under Wine: builds the win32
# preset and runs tests/e2e/win32/program.sh on it. Where this kernel runs no
# 32-bit programs, tests/e2e/win32/i386.sh runs Wine's 32-bit half under
# qemu-user's i386 emulation in a namespace of the step's own; where that
# cannot be set up either, the 64-bit build of the same source runs under
# Wine's 64-bit loader, and a "skip:" line says the 32-bit exe did not run.
set -euo pipefail
cd "$(dirname "$0")/../.."

echo "building the win32 preset"
timeout 1200 cmake --preset win32 >/dev/null
timeout 1800 cmake --build --preset win32

. tests/e2e/lib.sh
i386=tests/e2e/win32/i386.sh
windows_build "the 32-bit exe"
if [ "$build" = win64 ]; then
  timeout 1200 cmake --preset win64 >/dev/null
  timeout 1800 cmake --build --preset win64
elif [ "${mode%%:*}" = qemu ]; then
  # The 64-bit build that stood in here before emulation stays a build check.
  echo "building the win64 preset (a build check; the 32-bit exe is the one run)"
  timeout 1200 cmake --preset win64 >/dev/null
  timeout 1800 cmake --build --preset win64 >/dev/null
fi
# Under emulation the run takes two to three times as long. timeout passes a
# TERM to the step on to the run's whole process group.
exec timeout 900 bash "$i386" run "$mode" bash tests/e2e/win32/program.sh "$build"
