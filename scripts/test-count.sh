# The counting behind scripts/test.sh, sourced by it (and by the harness's
# own test). Each step is judged from its exit status and its output:
#
#   skip: WHAT (REASON)    one line for each thing the step skipped: it
#                          counts as one skipped, named "STEP: WHAT (REASON)"
#   skip: all (REASON)     the step skipped everything it does: exiting 0, it
#                          counts as one skipped (not passed), named
#                          "STEP (REASON)"; exiting non-zero, as one failed
#   tally: P passed, F failed[, S skipped]
#                          the step ran tests of its own (the last such line
#                          counts): they count one by one; the step itself
#                          counts only as a failure when it exits non-zero
#                          with no failed test. Its skip lines name the S
#                          skipped tests; more lines than S count as skipped
#                          too, fewer are named "STEP (N not named)"
#
# Otherwise a step counts once: passed when it exits 0, failed when not.
# WHAT and REASON are free text; REASON is the last parenthesised part. A
# skip is never a pass: a step that exits 0 after skipping some things
# counts once as passed, for what it did, and each skipped thing as skipped.

passed=0 failed=0 skipped=0 failures=() skips=()

# count NAME STATUS LOG: counts one step that exited with STATUS and wrote LOG,
# and sets verdict to what it counted as (passed, skipped or FAILED ...).
count() {
  local name=$1 rc=$2 log=$3 tally good bad some line whole= why
  local -a named=()
  while IFS= read -r line; do
    if [ "${line%% (*}" = all ]; then whole=1 why=${line#all}
    else named+=("$name: $line"); fi
  done < <(sed -n 's/^skip: \(.*\)$/\1/p' "$log")
  tally=$(sed -n 's/^tally: \([0-9]*\) passed, \([0-9]*\) failed\(, \([0-9]*\) skipped\)\{0,1\}$/\1 \2 \4/p' "$log" | tail -n 1)
  skips+=("${named[@]}")
  verdict=passed
  [ "$rc" -eq 0 ] || verdict="FAILED, exit $rc"
  if [ -n "$tally" ]; then
    read -r good bad some <<<"$tally"
    some=${some:-0}
    # What the tally counts but no line names still shows in the list.
    [ "$some" -le ${#named[@]} ] || skips+=("$name ($((some - ${#named[@]})) not named)")
    [ "$some" -ge ${#named[@]} ] || some=${#named[@]}
    passed=$((passed + good)) skipped=$((skipped + some))
    [ "$bad" -eq 0 ] || { failed=$((failed + bad)); failures+=("$name ($bad tests)"); }
    [ "$rc" -eq 0 ] || [ "$bad" -gt 0 ] || { failed=$((failed + 1)); failures+=("$name"); }
    [ "$rc" -ne 0 ] || [ "$good" -gt 0 ] || [ "$some" -eq 0 ] || verdict=skipped
  else
    skipped=$((skipped + ${#named[@]}))
    if [ "$rc" -ne 0 ]; then failed=$((failed + 1)) failures+=("$name")
    elif [ -n "$whole" ]; then skipped=$((skipped + 1)) skips+=("$name$why") verdict=skipped
    else passed=$((passed + 1))
    fi
  fi
}

# summary: the names of what failed and of what was skipped, then the count
# as the last line.
summary() {
  local name
  for name in "${failures[@]}"; do echo "failed: $name"; done
  for name in "${skips[@]}"; do echo "skipped: $name"; done
  echo "summary: $passed passed, $failed failed, $skipped skipped"
}
