#!/usr/bin/env bash
# The desktop matrix as a Markdown table, from the results in OUT/*.txt.
# Usage: desktops-table.sh OUT
set -euo pipefail
out=$1
value() { sed -n "s/^$2: //p" "$out/$1.txt" | head -1; }
verdict() { value "$1" "check $2" | sed 's/ (.*//'; }
whole() { case $(verdict "$1" "$2") in pass) echo whole ;; fail) echo "**cut**" ;; *) echo "?" ;; esac; }
echo "| Desktop | DPI | Window manager | WM up | First caption | Title buttons (allowed) | Outer width | Running caption | 999 days up | \"TIMERS DISABLED\" | Client area under the title | No taskbar entry | Keeper | About modal, above | Settings written | Place kept at the session's end | Iconified comes back | Picture |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
for base in openbox xfwm4 mutter kwin mutter-wayland kwin-wayland; do
  for desktop in "$base" "$base-192dpi"; do
    [ -f "$out/$desktop.txt" ] || continue
    case $base in
      openbox) label="openbox" ;;
      xfwm4) label="Xfce (xfwm4)" ;;
      mutter) label="GNOME on X11 (mutter)" ;;
      kwin) label="KDE Plasma on X11 (kwin_x11, Breeze)" ;;
      mutter-wayland) label="GNOME on Wayland (mutter, XWayland)" ;;
      kwin-wayland) label="KDE Plasma on Wayland (kwin_wayland, Breeze, XWayland)" ;;
    esac
    printf '| %s | %s | %s | %s ms | %s ms | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | [png](docs/desktop-%s.png) |\n' \
      "$label" "$(value $desktop dpi)" "$(value $desktop "window manager")" "$(value $desktop "window manager start ms")" \
      "$(value $desktop "time to first caption ms")" "$(value $desktop "allowed actions")" \
      "$(value $desktop "outer width")" "$(whole $desktop caption-running)" "$(whole $desktop caption-long)" \
      "$(whole $desktop caption-disabled)" "$(value $desktop "client area under the title bar" | sed 's/ (.*//')" \
      "$(verdict $desktop taskbar)" "$(verdict $desktop keeper)" "$(verdict $desktop about)" \
      "$(verdict $desktop settings)" "$(verdict $desktop session-end)" "$(verdict $desktop iconify)" "$desktop"
  done
done
