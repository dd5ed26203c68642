#!/usr/bin/env bash
# Builds and runs every test: unit and scenario tests (debug, sanitizers),
# then each step in scripts/test-steps/ in name order (fuzzing, the package,
# soak, end-to-end runs of the real programs, the Windows build's unit tests
# under Wine). A failure does not stop the rest. Before the last line come
# the names of what failed and of what was skipped; the last line,
# "summary: N passed, M failed, K skipped", counts each unit test once and
# each step once, and each thing a step skipped (scripts/test-count.sh says
# how). The exit status is 1 if anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
export KQ_WERROR=${KQ_WERROR:-${CI:+ON}}
# The settings tests that act as other users need root; where CI runs them,
# one that cannot is a failure, not a skip.
export KQ_REQUIRE_USERS=${KQ_REQUIRE_USERS:-${CI:+1}}

. scripts/test-count.sh
started=$(date +%s)
# step NAME COMMAND...: runs one step, shows its output and counts it.
step() {
  local name=$1 begin log rc
  shift
  echo "== $name"
  begin=$(date +%s) log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  count "$name" "$rc" "$log"
  rm -f "$log"
  echo "== $name: $verdict ($(( $(date +%s) - begin )) s)"
  return "$rc"
}

step "packages (scripts/deps.sh test)" scripts/deps.sh test

# The unit and scenario tests count one by one.
if step "dev build" bash -c 'cmake --preset dev && cmake --build --preset dev'; then
  step "unit and scenario tests" scripts/ctest-tally.sh --preset dev
fi

for script in scripts/test-steps/*.sh; do
  step "${script##*/}" bash "$script"
done

echo "== done in $(( $(date +%s) - started )) s"
summary
[ "$failed" -eq 0 ]
