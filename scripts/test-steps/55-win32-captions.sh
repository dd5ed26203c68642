#!/usr/bin/env bash
# The Windows program's caption under title bars drawn from Windows' own
# metrics (tests/e2e/win32/captions.sh): the 32-bit exe in Wine's virtual
# desktop at 96, 144 and 192 dpi and text sizes 100, 150 and 225 %, every
# caption whole at the default width. It runs where the 32-bit exe runs
# (tests/e2e/win32/i386.sh: natively, or under qemu-user's i386 emulation);
# where neither works, the 64-bit build runs instead, after a "skip:" line.
# One line per row; details and pictures land in build/e2e-win32-captions/.
# KQ_UPDATE_DOCS=1 also refreshes the README's table, docs/win32-captions-*.png
# and the README's picture of the Windows program, docs/screenshot-win32.png;
# KQ_CAPTION_ROWS="96-150 ..." runs only those rows.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ "$(uname -s)" = Linux ] || { echo "skip: all (not Linux)"; exit 0; }

. tests/e2e/lib.sh
i386=tests/e2e/win32/i386.sh
windows_build "the 32-bit exe's captions"
echo "building the $build preset and the uptime shim"
timeout 1200 cmake --preset "$build" >/dev/null
timeout 1800 cmake --build --preset "$build" >/dev/null
cmake --preset release >/dev/null
timeout 1200 cmake --build --preset release --target kq-uptime-shim >/dev/null
shim=build/release/tests/e2e/libkq-uptime-shim.so
out=build/e2e-win32-captions
rm -rf "$out" && mkdir -p "$out"

start=$SECONDS rc=0
# Under emulation the run takes two to three times as long. timeout passes a
# TERM to the run's whole process group.
timeout 1500 bash "$i386" run "$mode" bash tests/e2e/win32/captions.sh "$out" "$shim" "$build" >"$out/run.log" 2>&1 || rc=$?
grep -E '^NOTE:' "$out/run.log" || true
for row in {96,144,192}-{100,150,225}; do
  result=$out/$row.txt
  [ -f "$result" ] || continue
  summary=$(sed -n 's/^check \([a-z-]*\): \([a-z]*\).*/\1 \2/p' "$result" | tr '\n' ',' | sed 's/,$//; s/,/, /g')
  echo "row ${row%-*} dpi, ${row#*-} %: $(sed -n 's/^outer width: //p' "$result") ($summary)"
done
echo "ran in $((SECONDS - start)) s"
if ((rc != 0)); then
  tail -5 "$out/run.log" | sed 's/^/    /'
  exit "$rc"
fi
bash tests/e2e/win32/captions-table.sh "$out" >"$out/table.md"
if [ "${KQ_UPDATE_DOCS:-}" = 1 ]; then
  rm -f docs/win32-captions-*.png
  for result in "$out"/*-*.txt; do
    row=$(basename "$result" .txt)
    cp "$out/$row.png" "docs/win32-captions-$row.png"
  done
  bash tests/e2e/readme-table.sh win32-captions "$out/table.md"
  cp "$out/screenshot.png" docs/screenshot-win32.png
fi
