#!/usr/bin/env bash
# A plain configure, with no preset, builds the program alone: it must not
# look for GoogleTest (a REQUIRED find_package of a disabled package stops
# the configure) and must register no test.
set -uo pipefail
source_dir=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work/build" -DKQ_TERMINAL_ONLY=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
tests=$(cd "$work/build" && ctest -N | sed -n 's/^Total Tests: //p')
[ "${tests:-0}" = 0 ] || { echo "a plain configure registers $tests tests"; exit 1; }
echo "a plain configure needs no GoogleTest and registers no test"
