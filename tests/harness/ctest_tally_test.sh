#!/usr/bin/env bash
# scripts/ctest-tally.sh against this machine's CTest: a project with a test
# of every outcome, and the lines it must say of them. CTest itself counts
# skipped tests as passed, and a missing program as "Not Run" but failed.
set -uo pipefail
source_dir=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(outcomes NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME "passes too (with brackets)" COMMAND true)
add_test(NAME fails COMMAND false)
add_test(NAME skips.by_status COMMAND sh -c "exit 77")
set_tests_properties(skips.by_status PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME "skips (as GoogleTest says)" COMMAND sh -c "echo '[  SKIPPED ] here'")
set_tests_properties("skips (as GoogleTest says)" PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME disabled COMMAND true)
set_tests_properties(disabled PROPERTIES DISABLED ON)
add_test(NAME no_program COMMAND ${CMAKE_CURRENT_BINARY_DIR}/no-such-program)
CMAKE
cmake -S "$work" -B "$work/build" >/dev/null || exit 1

problems=0
# check WHAT GOT WANT
check() {
  [ "$2" = "$3" ] && return
  problems=$((problems + 1))
  printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$3" "$2"
}

out=$(cd "$work/build" && "$source_dir/scripts/ctest-tally.sh" -j2)
rc=$?
check "exit status (ctest's)" "$rc" 8
check "what did not run, then the count" "$(grep -E '^(skip|tally):' <<<"$out")" \
'skip: skips.by_status (Skipped)
skip: skips (as GoogleTest says) (Skipped)
skip: disabled (Disabled)
tally: 2 passed, 2 failed, 3 skipped'
check "ctest's own output is shown" "$(grep -c 'tests passed, 2 tests failed out of 6' <<<"$out")" 1

out=$(cd "$work/build" && "$source_dir/scripts/ctest-tally.sh" -R '^passes')
check "all passed" "$?:$(tail -n 1 <<<"$out")" "0:tally: 2 passed, 0 failed, 0 skipped"

out=$(cd "$work" && "$source_dir/scripts/ctest-tally.sh" 2>&1)
check "no count in ctest's output" "$?:$(tail -n 1 <<<"$out")" "1:ctest-tally: no count in ctest's output"

[ "$problems" -eq 0 ] && echo "every outcome said as expected"
[ "$problems" -eq 0 ]
