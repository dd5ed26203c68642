#!/usr/bin/env bash
# How scripts/test.sh counts a step (scripts/test-count.sh): each case is a
# step's exit status and output, and what the summary must then say. A skip
# must never count as a pass.
set -uo pipefail
source_dir=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
problems=0

# case NAME STATUS OUTPUT VERDICT SUMMARY [NAMED...]: one step named "step"
# exiting with STATUS after printing OUTPUT; then its verdict, the summary's
# last line and every "failed:"/"skipped:" line before it.
case_() {
  local name=$1 rc=$2 output=$3 want_verdict=$4 want_summary=$5 got want
  shift 5
  printf '%s' "$output" >"$log"
  got=$(
    . "$source_dir/scripts/test-count.sh"
    count step "$rc" "$log"
    echo "verdict: $verdict"
    summary
  )
  want=$(printf '%s\n' "verdict: $want_verdict" "$@" "summary: $want_summary")
  if [ "$got" != "$want" ]; then
    problems=$((problems + 1))
    printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$name" "$want" "$got"
  fi
}

case_ "a quiet step that passes" 0 $'building\ndone\n' \
  passed "1 passed, 0 failed, 0 skipped"
case_ "a quiet step that fails" 2 $'building\n' \
  "FAILED, exit 2" "0 passed, 1 failed, 0 skipped" "failed: step"
case_ "a step that skips everything and exits 0" 0 $'skip: all (not Linux)\n' \
  skipped "0 passed, 0 failed, 1 skipped" "skipped: step (not Linux)"
case_ "a whole skip without a reason" 0 $'skip: all\n' \
  skipped "0 passed, 0 failed, 1 skipped" "skipped: step"
case_ "a step that skips one desktop" 0 \
  $'desktop openbox: pass in 9 s\nskip: desktop weston (no private namespace)\n' \
  passed "1 passed, 0 failed, 1 skipped" "skipped: step: desktop weston (no private namespace)"
case_ "a step that skips something and then fails" 1 $'skip: desktop weston (no namespace)\n' \
  "FAILED, exit 1" "0 passed, 1 failed, 1 skipped" "failed: step" "skipped: step: desktop weston (no namespace)"
case_ "a step that says it skips everything but fails" 1 $'skip: all (not Linux)\n' \
  "FAILED, exit 1" "0 passed, 1 failed, 0 skipped" "failed: step"
case_ "skip lines count only at the start of a line" 0 $'say skip: all (no)\nnot a skip: x (y)\n' \
  passed "1 passed, 0 failed, 0 skipped"
case_ "a tally without skips" 0 $'tally: 7 passed, 0 failed\n' \
  passed "7 passed, 0 failed, 0 skipped"
case_ "a tally with failed tests" 8 $'tally: 5 passed, 2 failed\n' \
  "FAILED, exit 8" "5 passed, 2 failed, 0 skipped" "failed: step (2 tests)"
case_ "a failed step whose tests all passed" 1 $'tally: 5 passed, 0 failed\n' \
  "FAILED, exit 1" "5 passed, 1 failed, 0 skipped" "failed: step"
case_ "the last tally counts" 0 $'tally: 1 passed, 1 failed\ntally: 4 passed, 0 failed, 0 skipped\n' \
  passed "4 passed, 0 failed, 0 skipped"
case_ "a tally with named skipped tests" 0 \
  $'skip: ini.DropsRights (Skipped)\nskip: old.Case (Disabled)\ntally: 3 passed, 0 failed, 2 skipped\n' \
  passed "3 passed, 0 failed, 2 skipped" "skipped: step: ini.DropsRights (Skipped)" "skipped: step: old.Case (Disabled)"
case_ "a tally whose skipped tests are not named" 0 $'tally: 3 passed, 0 failed, 2 skipped\n' \
  passed "3 passed, 0 failed, 2 skipped" "skipped: step (2 not named)"
case_ "a tally that skipped every test" 0 $'skip: a.B (Skipped)\ntally: 0 passed, 0 failed, 1 skipped\n' \
  skipped "0 passed, 0 failed, 1 skipped" "skipped: step: a.B (Skipped)"
case_ "a skip line beside a tally's own skips" 0 \
  $'skip: 32-bit run (no 32-bit kernel support)\nskip: a.B (Skipped)\ntally: 2 passed, 0 failed, 1 skipped\n' \
  passed "2 passed, 0 failed, 2 skipped" \
  "skipped: step: 32-bit run (no 32-bit kernel support)" "skipped: step: a.B (Skipped)"

# Steps add up, and the names keep the order the steps ran in.
got=$(
  . "$source_dir/scripts/test-count.sh"
  printf 'tally: 10 passed, 1 failed, 1 skipped\nskip: x.Y (Skipped)\n' >"$log"; count "unit tests" 1 "$log"
  printf 'skip: all (not Linux)\n' >"$log"; count "60-linux-e2e.sh" 0 "$log"
  printf 'skip: desktop weston (why)\n' >"$log"; count "70-desktops.sh" 0 "$log"
  : >"$log"; count "30-package.sh" 3 "$log"
  summary
)
want='failed: unit tests (1 tests)
failed: 30-package.sh
skipped: unit tests: x.Y (Skipped)
skipped: 60-linux-e2e.sh (not Linux)
skipped: 70-desktops.sh: desktop weston (why)
summary: 11 passed, 2 failed, 3 skipped'
if [ "$got" != "$want" ]; then
  problems=$((problems + 1))
  printf 'FAIL steps add up\n--- expected\n%s\n--- got\n%s\n' "$want" "$got"
fi

[ "$problems" -eq 0 ] && echo "every case counted as expected"
[ "$problems" -eq 0 ]
