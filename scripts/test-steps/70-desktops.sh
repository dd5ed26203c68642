#!/usr/bin/env bash
# The desktop program under the window manager of each desktop people use
# (tests/e2e/linux/desktops.sh), each on its own display and bounded in time,
# at 96 and at 192 dpi. One line per desktop: pass, fail or skip with the
# reason; the details and pictures land in build/e2e-desktops/.
# KQ_UPDATE_DOCS=1 also refreshes the README's table and docs/desktop-*.png.
# KQ_DESKTOPS="NAME ..." runs only those.
set -euo pipefail
cd "$(dirname "$0")/../.."
[ "$(uname -s)" = Linux ] || { echo "skip: all (not Linux)"; exit 0; }

cmake --preset release >/dev/null
timeout 1200 cmake --build --preset release --target kq-rez-v1 kq-wm-poke kq-uptime-shim --parallel 2 >/dev/null
program=build/release/app/kq-rez-v1
poke=build/release/tests/e2e/kq-wm-poke
shim=build/release/tests/e2e/libkq-uptime-shim.so
out=build/e2e-desktops
rm -rf "$out" && mkdir -p "$out"

# name, what must be there to run it
all=(openbox:openbox xfwm4:xfwm4 mutter:mutter kwin:kwin_x11 mutter-wayland:mutter kwin-wayland:kwin_wayland)
desktops=()
for entry in "${all[@]}"; do desktops+=("$entry" "${entry%%:*}-192dpi:${entry#*:}"); done
failed=0 ran=0
for entry in "${desktops[@]}"; do
  name=${entry%%:*} needs=${entry#*:}
  [ -z "${KQ_DESKTOPS:-}" ] || [[ " $KQ_DESKTOPS " == *" $name "* ]] || continue
  if ! command -v "$needs" >/dev/null; then
    echo "skip: desktop $name ($needs is not installed)"
    continue
  fi
  if [[ $name == *-wayland* ]] && ! unshare --mount --net true 2>/dev/null; then
    echo "skip: desktop $name (no private namespace for XWayland's display)"
    continue
  fi
  start=$SECONDS ran=$((ran + 1))
  if timeout 150 bash tests/e2e/linux/desktops.sh "$name" "$program" "$poke" "$shim" "$out" >"$out/$name.log" 2>&1; then
    verdict=pass
  else
    verdict=fail failed=$((failed + 1))
  fi
  summary=$(sed -n 's/^check \([a-z-]*\): \([a-z/]*\).*/\1 \2/p' "$out/$name.txt" | tr '\n' ',' | sed 's/,$//; s/,/, /g')
  echo "desktop $name: $verdict in $((SECONDS - start)) s ($summary)"
  grep 'starting it again' "$out/$name.log" | sed 's/^ */    /' || true
  [ "$verdict" = pass ] || tail -5 "$out/$name.log" | sed 's/^/    /'
done
((ran > 0)) || { echo "skip: all (no desktop could run)"; exit 0; }
bash tests/e2e/linux/desktops-table.sh "$out" >"$out/table.md"
if [ "${KQ_UPDATE_DOCS:-}" = 1 ]; then
  rm -f docs/desktop-*.png
  for shot in "$out"/*.png; do
    case $shot in *-title-*) continue ;; esac
    cp "$shot" "docs/desktop-$(basename "$shot")"
  done
  bash tests/e2e/readme-table.sh desktop-matrix "$out/table.md"
fi
((failed == 0))
