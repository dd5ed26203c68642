#!/usr/bin/env bash
# Usage: scripts/ctest-tally.sh CTEST-ARGUMENTS...
# Runs ctest with the arguments, shows its output, then says what it ran in
# the lines scripts/test.sh counts (scripts/test-count.sh): "skip: TEST
# (WHY)" for each test that did not run (skipped or disabled), and "tally: P
# passed, F failed, S skipped". CTest's own "N% tests passed" counts its
# skipped tests as passed; here they are not. Exits with ctest's status, or
# 1 when its output has no count.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT
ctest "$@" 2>&1 | tee "$log"
rc=${PIPESTATUS[0]}

# "... F tests failed out of N": N counts the skipped tests but not the
# disabled ones; both are listed under "The following tests did not run:",
# one "<tab>  7 - NAME (WHY)" line each.
count=$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$log" | tail -n 1)
[ -n "$count" ] || { echo "ctest-tally: no count in ctest's output" >&2; exit 1; }
read -r bad all <<<"$count"
not_run=$(sed -n '/^The following tests did not run:$/,/^$/ s/^\t *[0-9]* - \(.*\) (\([^()]*\))$/\1 (\2)/p' "$log")
skipped=0 disabled=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  echo "skip: $line"
  case $line in *" (Disabled)") disabled=$((disabled + 1)) ;; *) skipped=$((skipped + 1)) ;; esac
done <<<"$not_run"
echo "tally: $((all - bad - skipped)) passed, $bad failed, $((skipped + disabled)) skipped"
exit "$rc"
