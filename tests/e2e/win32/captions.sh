#!/usr/bin/env bash
# The Windows program's caption under title bars drawn from Windows' own
# metrics: the exe in Wine's virtual desktop (where Wine draws every frame
# itself, from the system metrics in the registry, as Windows does), with
# metrics like Windows 10's at 96, 144 and 192 dpi and at text sizes 100, 150
# and 225 %. In every row, at the default width (no MAIN_Width stored), the
# title bar must show whole: the running caption at the machine's uptime, at
# 999 days up, and "KQ-DADEDED: TIMERS DISABLED !!!", judged as the desktop
# matrix judges them (OCR, tests/e2e/lib.sh's read_title_whole).
#
# Writes OUT/ROW.txt ("key: value" lines and one "check NAME: pass|fail ..."
# line per check) and OUT/ROW.png (the three title bars), and
# OUT/screenshot.png (the main window, taller, with its About dialog, at 96
# dpi and 100 %), and fails when a check fails.
# Usage: captions.sh OUT UPTIME_SHIM [win32|win64]
#   UPTIME_SHIM: tests/e2e/linux/uptime_shim.cpp built (preloaded into Wine's
#   server, which keeps the Windows tick count, for the 999 days).
# Wine's 32-bit half must run here (tests/e2e/win32/i386.sh run MODE ...).
# KQ_EXE runs another build; KQ_CAPTION_ROWS="96-150 ..." runs only those
# rows; KQ_CAPTION_STORED_WIDTH=TWIPS stores MAIN_Width in every run, which
# shows the check failing where that width cuts the caption.
set -euo pipefail
cd "$(dirname "$0")/../../.."
root=$PWD
. tests/e2e/lib.sh

mkdir -p "$1"
out=$(realpath "$1")
shim=$(realpath "$2")
build=${3:-win32}
case $build in win32 | win64) ;; *) fail "usage: $0 OUT UPTIME_SHIM [win32|win64]" ;; esac
export WINE_ARCH=$build
kq_exe=$(realpath "${KQ_EXE:-$root/build/$build/app/KQ-REZ-V1.exe}")
[ -f "$kq_exe" ] || fail "no program at $kq_exe"
[ -f "$shim" ] || fail "no uptime shim at $shim"
# The prefix below runs only what WINE_ARCH runs: the 32-bit exe in a win32 one.
machine_field=$(pe_machine "$kq_exe")
case $build/$machine_field in
  win32/014c | win64/8664) ;;
  *) fail "$kq_exe is built for machine 0x$machine_field, not as the $build build" ;;
esac
rows=${KQ_CAPTION_ROWS:-96-100 96-150 96-225 144-100 144-150 144-225 192-100 192-150 192-225}

e2e_logs=$out/logs
e2e_begin
e2e_before_cleanup() { stop_wine_prefix; }
# The virtual desktop takes the widest window (1061 px at 192 dpi and 225 %)
# with room to spare.
desktop_size=1400x500
start_x 1500x600
start_wine_prefix
cp "$kq_exe" "$e2e_tmp/KQ-REZ-V1.exe"
say "Wine prefix ($WINE_ARCH) on display $DISPLAY; runs $kq_exe (PE machine 0x$machine_field)"

# --- The metrics ---------------------------------------------------------------
# Windows 10's title bars: a 12-pixel caption font (Segoe UI, which Wine
# lacks; its Tahoma stands in), caption buttons 46 pixels wide and a
# 23-pixel caption, in the registry's twips (negative) at 96 dpi. A larger
# text size scales the caption font and the caption's height, not the
# buttons, as Windows' "Make text bigger" does.
caption_face=Tahoma

# A little-endian 32-bit value as hex byte pairs.
hex32() {
  local v=$(($1 & 0xffffffff))
  printf '%02x,%02x,%02x,%02x' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255))
}
# logfont HEIGHT FACE: a LOGFONTW, 92 bytes, as a .reg file's hex list.
logfont() {
  local hex i c
  # height, width, escapement, orientation, weight 400; italic, underline,
  # strike-out, charset 1 (default), precisions, quality 5 (ClearType), pitch
  hex="$(hex32 "$1"),$(hex32 0),$(hex32 0),$(hex32 0),$(hex32 400),00,00,00,01,00,00,05,00"
  for ((i = 0; i < 32; i++)); do
    if ((i < ${#2})); then printf -v c '%02x,00' "'${2:i:1}"; else c=00,00; fi
    hex+=",$c"
  done
  echo "$hex"
}

# settings DPI SIZE AUTOSTART [LINE...]: the metrics of a row and the
# program's values (more as .reg lines), in one regedit import.
settings() {
  local dpi=$1 size=$2 autostart=$3 width="-"
  [ -z "${KQ_CAPTION_STORED_WIDTH:-}" ] || width="\"$KQ_CAPTION_STORED_WIDTH\""
  cat >"$e2e_tmp/settings.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Control Panel\\Desktop]
"LogPixels"=dword:$(printf %08x "$dpi")

[HKEY_CURRENT_USER\\Control Panel\\Desktop\\WindowMetrics]
"CaptionFont"=hex:$(logfont $((-(12 * size + 50) / 100)) "$caption_face")
"CaptionWidth"="-690"
"CaptionHeight"="$((-(345 * size + 50) / 100))"

[HKEY_CURRENT_USER\\Software\\KQ_REZ\\KQ-REZ-V1]
"MAIN_Width"=$width
"AUTOSTART_TICKBOX"="$autostart"
REG
  shift 3
  [ $# = 0 ] || printf '%s\n' "$@" >>"$e2e_tmp/settings.reg"
  timeout 60 wine regedit /S "$(timeout 30 winepath -w "$e2e_tmp/settings.reg")" >/dev/null 2>&1 ||
    fail "regedit did not take the settings"
}

# server [UPTIME]: a fresh Wine server, everything in the prefix ended; with
# UPTIME (seconds) its clocks, and so the Windows tick count, run that far
# ahead of the machine's.
server() {
  timeout 60 wineserver -k 2>/dev/null || true
  timeout 60 wineserver -w 2>/dev/null || true
  if [ -n "${1:-}" ]; then
    LD_PRELOAD=$shim KQ_E2E_UPTIME=$1 KQ_E2E_UPTIME_MONOTONIC=1 wineserver -p || true
  else
    wineserver -p || true
  fi
}

# start_in_desktop PATTERN: the program in a virtual desktop; main is its
# window once the title matches PATTERN.
start_in_desktop() {
  (cd "$e2e_tmp" && exec wine explorer /desktop=kq-captions,$desktop_size KQ-REZ-V1.exe) >>"$e2e_tmp/app.log" 2>&1 &
  remember $!
  main=$(find_window 90 "$1") || fail "no window titled /$1/: '$(xdotool getwindowname "$(window_named '^KQ-DADEDED')")'"
}

# The window as Wine draws it: in the virtual desktop its X window is the
# whole window, frame and title bar included.
outer_width() { xwininfo -id "$main" | awk '/^  Width:/ { print $2 }'; }
main_title() { xdotool getwindowname "$main" 2>/dev/null; }

# judge ROW NAME: reads the title bar until it shows the caption whole;
# records what was read, the picture OUT/ROW-NAME.png and the check.
judge() {
  local picture="$out/$1-$2.png"
  read_in_desktop() { import -window "$main" "$picture" 2>/dev/null && ocr_title "$picture" "$1" "$resize"; }
  judge_title_whole "$2" read_in_desktop main_title "sharp plain high"
}

record() { printf '%s: %s\n' "$1" "$2" >>"$result"; }
check() { # check NAME pass|fail DETAIL
  record "check $1" "$2${3:+ ($3)}"
  say "$1: $2${3:+ ($3)}"
  [ "$2" != fail ] || failures=$((failures + 1))
}

failures=0
long=$((((999 * 24 + 23) * 60 + 58) * 60 + 10)) # two digits in every unit for 50 s
for row in $rows; do
  dpi=${row%-*} size=${row#*-}
  result="$out/$row.txt"
  : >"$result"
  echo "== $dpi dpi, text size $size %"
  record dpi "$dpi"
  record "text size" "$size %"
  # The reader wants letters some 30 pixels high; these grow with both.
  resize=$((400 * 96 * 100 / (dpi * size)))

  server
  settings "$dpi" "$size" 1
  start_in_desktop '^KQ-DADEDED: [0-9]+d, '
  record "outer width" "$(outer_width) px"
  record "twips at the row's dpi" "$((($(outer_width) * 1440 + dpi / 2) / dpi))"
  sleep 1.2 # a caption of the second after, drawn
  judge "$row" running

  server "$long"
  start_in_desktop '^KQ-DADEDED: 999d, '
  judge "$row" long

  server
  settings "$dpi" "$size" 0
  start_in_desktop '^KQ-DADEDED: TIMERS DISABLED !!!$'
  sleep 0.5
  judge "$row" disabled

  # The row's picture: the three title bars, one under the other.
  convert "$out/$row-running.png" "$out/$row-long.png" "$out/$row-disabled.png" -background '#3a6ea5' \
    -splice 0x6 -append -colors 64 "png8:$out/$row.png" 2>/dev/null || true
done

# --- The README's picture: both windows, at 96 dpi and 100 % ----------------------
# A taller main window has a client area to double-click; the About dialog
# goes below it.
echo "== both windows, for the README"
result="$out/screenshot.txt"
: >"$result"
server
settings 96 100 1 '"MAIN_Height"="1500"' '"ABOUT_Top"="2700"'
start_in_desktop '^KQ-DADEDED: [0-9]+d, '
xdotool mousemove --window "$main" 100 40 click --repeat 2 --delay 80 1
about=$(find_window 30 '^KQ-DADEDED - ABOUT$') || fail "a double-click opened no About dialog"
sleep 1.2 # painted, and a caption of the second after
read -r mx my mw _ < <(client_geometry "$main")
read -r ax ay aw ah < <(client_geometry "$about")
import -window root "$e2e_tmp/screen.png"
left=$((mx < ax ? mx : ax)) right=$((mx + mw > ax + aw ? mx + mw : ax + aw))
convert "$e2e_tmp/screen.png" -crop "$((right - left + 20))x$((ay + ah - my + 20))+$((left - 10))+$((my - 10))" +repage \
  -colors 64 "png8:$out/screenshot.png"
record caption "$(main_title)"
say "both windows: $out/screenshot.png"

record failures "$failures"
((failures == 0))
