#!/usr/bin/env bash
# Puts a table from a run into the README, between the lines
# "<!-- NAME:start -->" and "<!-- NAME:end -->", in place of what was there.
# Usage: tests/e2e/readme-table.sh NAME TABLE_FILE   (from the source folder)
set -euo pipefail
name=$1 table=$2
grep -q "^<!-- $name:start -->\$" README.md && grep -q "^<!-- $name:end -->\$" README.md ||
  { echo "readme-table: no $name markers in README.md" >&2; exit 1; }
updated=$(mktemp)
trap 'rm -f "$updated"' EXIT
awk -v table="$table" -v start="<!-- $name:start -->" -v end="<!-- $name:end -->" '
  $0 == start { print; while ((getline line < table) > 0) print line; skip = 1; next }
  $0 == end { skip = 0 }
  !skip' README.md >"$updated"
cp "$updated" README.md
