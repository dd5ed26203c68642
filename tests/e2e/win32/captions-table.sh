#!/usr/bin/env bash
# The Windows caption matrix as a Markdown table, from the results in
# OUT/*.txt (tests/e2e/win32/captions.sh).
# Usage: captions-table.sh OUT
set -euo pipefail
out=$1
value() { sed -n "s/^$2: //p" "$out/$1.txt" | head -1; }
whole() { case $(value "$1" "check $2" | sed 's/ (.*//') in pass) echo whole ;; fail) echo "**cut**" ;; *) echo "?" ;; esac; }
echo "| DPI | Text size | Outer width | In twips | Running caption | 999 days up | \"TIMERS DISABLED\" | Picture |"
echo "|---|---|---|---|---|---|---|---|"
for dpi in 96 144 192; do
  for size in 100 150 225; do
    row=$dpi-$size
    [ -f "$out/$row.txt" ] || continue
    printf '| %s | %s | %s | %s | %s | %s | %s | [png](docs/win32-captions-%s.png) |\n' "$dpi" "$(value $row "text size")" \
      "$(value $row "outer width")" "$(value $row "twips at the row's dpi")" "$(whole $row caption-running)" \
      "$(whole $row caption-long)" "$(whole $row caption-disabled)" "$row"
  done
done
