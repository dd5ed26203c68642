#!/usr/bin/env bash
# The end-to-end runs call a caption whole from what OCR reads off a title
# bar; a reader that forgives a lost end would hide the fault it looks for.
# Each case: what was read | the caption | whole or cut.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
cases=(
  "KQ-DADEDED: 999d, 23h, 58m, 10s X|KQ-DADEDED: 999d, 23h, 58m, 10s|whole"
  "ika KQ-DADEDED: 0d, 0h,20m, 11s VY X|KQ-DADEDED: 0d, 0h, 20m, 11s|whole"
  "KQ-DADFDED: 999d, 23h, 58m, 10s|KQ-DADEDED: 999d, 23h, 58m, 10s|whole"
  "KQ-DADEDED: TIMERS DISABLED!!! Vv X|KQ-DADEDED: TIMERS DISABLED !!!|whole"
  "KQ-DADEDED: TIMERS DISABLED Il! X|KQ-DADEDED: TIMERS DISABLED !!!|whole"
  # A window manager that cuts without an ellipsis: the end is lost.
  "KQ-DADEDED: 0d, 0h, 58m, 10 A X|KQ-DADEDED: 0d, 0h, 58m, 10s|cut"
  "KQ-DADEDED: 999d, 23h, 58m, 1|KQ-DADEDED: 999d, 23h, 58m, 10s|cut"
  "KQ-DADEDED: TIMERS DISABLED ! X|KQ-DADEDED: TIMERS DISABLED !!!|cut"
  # With an ellipsis, anywhere.
  "KQ-DADEDED: TIMERS DISAB…|KQ-DADEDED: TIMERS DISABLED !!!|cut"
  "KQ-DADEDED:...h, 35m, 51s|KQ-DADEDED: 0d, 0h, 35m, 51s|cut"
  # Nothing read.
  "|KQ-DADEDED: 0d, 0h, 35m, 51s|cut"
)
bad=0
for case in "${cases[@]}"; do
  IFS='|' read -r seen caption want <<<"$case"
  if ocr_whole "$seen" "$caption"; then got=whole; else got=cut; fi
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$seen' for '$caption' reads as $got, not $want"
    bad=$((bad + 1))
  fi
done
echo "${#cases[@]} readings, $bad wrong"
((bad == 0))
