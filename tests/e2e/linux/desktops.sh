#!/usr/bin/env bash
# One desktop of the matrix: the desktop program under the window manager a
# desktop uses, looked at from outside. Writes OUT/NAME.txt ("key: value"
# lines: figures, what was seen, and one "check NAME: pass|fail|n/a ..." line
# per check) and OUT/NAME.png (main window with the About dialog), and fails
# when a check fails. What a window manager decides for itself (its title
# buttons, the client area it leaves under a tall title bar) is recorded, not
# judged; the whole caption at the default width is judged.
# Usage: desktops.sh DESKTOP PROGRAM WM_POKE UPTIME_SHIM OUT
#   DESKTOP: openbox | xfwm4 | mutter | kwin (X11 window managers on Xvfb),
#   mutter-wayland | kwin-wayland (GNOME's and KDE Plasma's Wayland
#   compositors, headless, the program through their XWayland), each
#   optionally with -192dpi (a high-DPI screen: Xft.dpi 192, and for the
#   compositors a monitor scale of 2).
# The Wayland compositors run in a private mount and network namespace: their
# XWayland takes display :0 and its sockets, which must collide with no one's.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
desktop=$1
program=$(realpath "$2")
poke=$(realpath "$3")
shim=$(realpath "$4")
mkdir -p "$5"
out=$(realpath "$5")
result="$out/$desktop.txt"
: >"$result"
base=${desktop%-192dpi}
want_dpi=96
[ "$base" = "$desktop" ] || want_dpi=192
wayland=
case $base in *-wayland) wayland=1 ;; esac

if [ -n "$wayland" ] && [ -z "${KQ_E2E_PRIVATE:-}" ]; then
  exec env KQ_E2E_PRIVATE=1 unshare --mount --net --fork -- bash "$0" "$@"
fi
if [ -n "${KQ_E2E_PRIVATE:-}" ]; then
  # A /tmp of our own: XWayland's lock file and sockets stay in here.
  mount -t tmpfs tmpfs /tmp
  mkdir -m 1777 /tmp/.X11-unix
fi

e2e_begin
e2e_logs="$out/$desktop-logs"
rm -rf "$e2e_logs"
use_own_settings "$program"
record() { printf '%s: %s\n' "$1" "$2" >>"$result"; }
failures=0
check() { # check NAME pass|fail|n/a DETAIL
  record "check $1" "$2${3:+ ($3)}"
  say "$1: $2${3:+ ($3)}"
  [ "$2" != fail ] || failures=$((failures + 1))
}

# --- The desktop ---------------------------------------------------------------
# start_compositor mutter|kwin: a headless Wayland session with XWayland on :0.
start_compositor() {
  local scale=$((want_dpi / 96)) t0
  export XDG_RUNTIME_DIR="$e2e_tmp/run"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  start_session_bus
  t0=$(now_ms)
  case $1 in
    mutter)
      if ((scale > 1)); then
        # The monitor's scale, as GNOME's display settings store it. Mutter
        # 43 still draws the frames of X windows at scale 1 (X programs see
        # the monitor's own pixels and scale themselves by Xft.dpi).
        cat >"$XDG_CONFIG_HOME/monitors.xml" <<XML
<monitors version="2"><configuration><logicalmonitor><x>0</x><y>0</y><scale>$scale</scale><primary>yes</primary>
<monitor><monitorspec><connector>Meta-0</connector><vendor>MetaVendor</vendor><product>MetaVirtualMonitor</product><serial>0x00</serial></monitorspec>
<mode><width>$((1280 * scale))</width><height>$((800 * scale))</height><rate>60.000</rate></mode></monitor></logicalmonitor></configuration></monitors>
XML
      fi
      mutter --wayland --headless --virtual-monitor "$((1280 * scale))x$((800 * scale))" --wayland-display=kq-desk \
        --sm-disable >"$e2e_tmp/mutter.log" 2>&1 &
      ;;
    kwin)
      # X programs that scale themselves (Xft.dpi), as Plasma's display
      # settings offer, rather than drawn small and blown up.
      ((scale == 1)) || printf '[Xwayland]\nScale=%s\n' "$scale" >"$XDG_CONFIG_HOME/kwinrc"
      # Debian's kwin_wayland carries a file capability that a sandbox may
      # refuse to grant ("Operation not permitted"); a copy carries none.
      cp /usr/bin/kwin_wayland "$e2e_tmp/kwin_wayland"
      QT_QPA_PLATFORM=wayland KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$e2e_tmp/kwin_wayland" --virtual --xwayland \
        --socket kq-desk --width 1280 --height 800 --scale "$scale" --no-lockscreen --no-global-shortcuts \
        --no-kactivities >"$e2e_tmp/kwin.log" 2>&1 &
      ;;
  esac
  compositor_pid=$!
  remember "$compositor_pid"
  local log="$e2e_tmp/$1.log"
  x_up() { [ -S /tmp/.X11-unix/X0 ]; }
  wait_for 60 x_up || fail "$1 started no XWayland: $(grep -v '^\s*$' "$log" | tail -5)"
  export DISPLAY=:0 WAYLAND_DISPLAY=kq-desk
  local auth
  auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1 || true)
  [ -z "$auth" ] || export XAUTHORITY=$auth
  wait_for 60 wm_ready || fail "no X window manager in $1: $(grep -v '^\s*$' "$log" | tail -5)"
  wm_start_ms=$(($(now_ms) - t0))
}

case $base in
  mutter-wayland | kwin-wayland)
    start_compositor "${base%-wayland}"
    # GNOME's and KDE's settings daemons publish the screen's DPI for X
    # programs; here it is said directly.
    xrdb -merge <<<"Xft.dpi: $want_dpi"
    ;;
  *)
    if ((want_dpi == 96)); then start_x; else start_x 2560x2048 -dpi "$want_dpi"; fi
    # The screen is judged before the window manager: GNOME's mutter sets the
    # screen's size in millimetres itself, for 96 dpi, whatever the screen was
    # (GNOME on X11 carries its scale in Xft.dpi, as here).
    at=$(screen_dpi)
    [ "$at" = "$want_dpi" ] || fail "the screen is at $at dpi, not the $want_dpi asked for"
    # Before the window manager: its title font follows the resource too.
    xrdb -merge <<<"Xft.dpi: $want_dpi"
    start_wm "$base"
    ;;
esac
dpi=$(xrdb -query 2>/dev/null | sed -n "s/^Xft.dpi:[[:space:]]*//p" || true)
[ -n "$dpi" ] || dpi=$(screen_dpi)
[ -n "$dpi" ] || dpi=96
[ "$dpi" = "$want_dpi" ] || fail "the desktop reports $dpi dpi, not the $want_dpi asked for"
record "screen dpi" "$(screen_dpi)"
record "window manager" "$(xprop -id "$(xprop -root _NET_SUPPORTING_WM_CHECK | sed 's/.*# //')" _NET_WM_NAME 2>/dev/null | sed -n 's/.* = "\(.*\)"/\1/p')"
record "window manager start ms" "$wm_start_ms"
record "dpi" "$dpi"
supported=$(xprop -root _NET_SUPPORTED 2>/dev/null || true)
supports() { grep -q "$1" <<<"$supported"; }

program_pid=
main=
# The close button: through the window manager where it offers that.
close_window() { if supports _NET_CLOSE_WINDOW; then "$poke" close "$1"; else "$poke" delete "$1"; fi; }
close_program() {
  close_window "$main"
  wait_gone "$program_pid" 15 || fail "the program did not end on close"
}
running_caption() { caption_seconds "$(title_of "$main")" >/dev/null; }

# grab_frame W FILE: W with the frame the window manager draws round it, as
# the user sees it. KWin on Wayland draws the frames of X windows itself, so
# it is asked for the picture; elsewhere the frame is an X window.
# KWin takes screen coordinates in its own (logical) pixels, which X
# programs that scale themselves see multiplied by the monitor's scale; the
# frame extents it publishes are logical already.
grab_frame() {
  if [ "$base" = kwin-wayland ]; then
    local x y w h l r t b size s=$((want_dpi / 96))
    read -r x y w h < <(client_geometry "$1")
    read -r l r t b < <(frame_of "$1")
    size=$(/usr/bin/python3 "$here/kwin_capture.py" $((x / s - l)) $((y / s - t)) $((w / s + l + r)) $((h / s + t + b)) \
      "$e2e_tmp/grab.rgba") &&
      convert -size "${size/ /x}" -depth 8 "rgba:$e2e_tmp/grab.rgba" "$2" 2>/dev/null
  else
    import -window "$(toplevel_of "$1")" "$2" 2>/dev/null
  fi
}

# title_text W FILE [CONTRAST]: the text the window manager draws in W's
# title bar, read by OCR; FILE gets the title bar's picture (the frame above
# the client area, in the picture's own pixels). CONTRAST "high" stretches
# mid-greys apart first, for grey text on a grey title bar.
title_text() {
  local frame fy fh cy rows frame_png="$e2e_tmp/title-frame.png"
  frame=$(toplevel_of "$1")
  read -r _ fy _ fh < <(client_geometry "$frame")
  read -r _ cy _ _ < <(client_geometry "$1")
  if [ "$base" = kwin-wayland ]; then # no X frame: the frame extents say where the title bar is
    local t b h s=$((want_dpi / 96))
    read -r _ _ t b < <(frame_of "$1")
    read -r _ _ _ h < <(client_geometry "$1")
    cy=$t fy=0 fh=$((t + h / s + b))
  fi
  ((cy > fy)) || { echo ""; return; }
  grab_frame "$1" "$frame_png" || { echo ""; return; }
  rows=$(((cy - fy) * $(identify -format %h "$frame_png") / fh))
  convert "$frame_png" -crop "x$rows+0+0" +repage "$2" || { echo ""; return; }
  ocr_title "$2" "${3:-plain}" $((400 * 96 / dpi))
}

# judge_title NAME CAPTION_COMMAND: the title bar read until it shows the
# caption whole (read_title_whole); records what was read and checks NAME.
judge_title() {
  local name=$1
  read_main_title() { title_text "$main" "$out/$desktop-title-$name.png" "$1"; }
  judge_title_whole "$name" read_main_title "$2"
}
main_title() { title_of "$main"; }

# --- First start: empty store, default size ------------------------------------------
echo "== $desktop: first start"
t0=$(now_ms)
start_program mapped
wait_for 20 running_caption || fail "no running caption: '$(title_of "$main")'"
record "time to first caption ms" "$(($(now_ms) - t0))"
read -r _ _ width height < <(client_geometry "$main")
frame=$(frame_of "$main" || true)
read -r frame_left frame_right frame_top _ <<<"$frame"
record "client size" "${width}x$height"
record "frame extents" "$frame"

if supports _NET_WM_STATE_SKIP_TASKBAR; then
  if has_state "$main" _NET_WM_STATE_SKIP_TASKBAR; then check taskbar pass "skip-taskbar set and kept"; else check taskbar fail "no skip-taskbar"; fi
else
  check taskbar n/a "the window manager has no taskbar state"
fi

actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS 2>/dev/null || true)
buttons=()
grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions" && buttons+=(minimise)
grep -q _NET_WM_ACTION_MAXIMIZE <<<"$actions" && buttons+=(maximise)
grep -q _NET_WM_ACTION_CLOSE <<<"$actions" && buttons+=(close)
if grep -q ' = ' <<<"$actions"; then
  record "allowed actions" "${buttons[*]}"
else
  record "allowed actions" "not published"
fi

# What the window manager does with a title bar taller than the design's
# frame: the client area asked for is 1 pixel high there.
record "client area under the title bar" "${height} px (title bar ${frame_top:-?} px)"
record "outer width" "$((width + ${frame_left:-0} + ${frame_right:-0})) px"

sleep 1.2 # a caption of the second after, drawn
grab_frame "$main" "$e2e_tmp/main-default.png" || true
judge_title running main_title

# The keeper: another application's window in front loses to ours, and keeps the keyboard.
xmessage -title kq-e2e-other -geometry +150+40 "another application" >/dev/null 2>&1 &
other_pid=$!
remember "$other_pid"
wait_for 10 window_exists '^kq-e2e-other$' || fail "no other window"
other=$(window_named '^kq-e2e-other$')
if supports _NET_WM_STATE_ABOVE && supports _NET_ACTIVE_WINDOW; then
  xdotool windowactivate "$other" >/dev/null 2>&1 || true
  in_front() { [ "$("$poke" active)" = "$other" ]; }
  if ! wait_for 5 in_front; then
    check keeper fail "cannot bring another window to the front"
  else
    kept() { has_state "$main" _NET_WM_STATE_ABOVE; }
    t1=$(now_ms)
    if wait_for 5 kept; then
      ms=$(($(now_ms) - t1))
      sleep 2.2 # two more keeper ticks
      if in_front; then check keeper pass "above within $ms ms, focus left with the other window"; else check keeper fail "took the focus"; fi
    else
      check keeper fail "never above: $(xprop -id "$main" _NET_WM_STATE)"
    fi
  fi
else
  check keeper n/a "the window manager offers no above state or active window"
fi

# Iconified by the window manager: back at once, focus left where it was.
if supports _NET_ACTIVE_WINDOW; then xdotool windowactivate "$other" >/dev/null 2>&1 || true; sleep 0.5; fi
active_before=$("$poke" active)
# Every WM_STATE the window passes through: the way back may be quicker than any poll.
# xprop reads the state when it hears of a change, so a quick enough way back
# shows only Normal there; the unmap that iconifying does is seen by xev.
stdbuf -oL xprop -spy -id "$main" WM_STATE >"$e2e_tmp/wm_state.txt" 2>/dev/null &
spy=$!
remember "$spy"
stdbuf -oL xev -id "$main" -event structure >"$e2e_tmp/structure.txt" 2>/dev/null &
structure_spy=$!
remember "$structure_spy"
sleep 0.3
"$poke" iconify "$main"
back() { is_normal "$main" && xwininfo -id "$main" | grep -q IsViewable; }
sleep 0.5
wait_for 5 back || true
sleep 0.5
kill "$spy" "$structure_spy" 2>/dev/null || true
if ! grep -q Iconic "$e2e_tmp/wm_state.txt" && ! grep -q UnmapNotify "$e2e_tmp/structure.txt"; then
  check iconify n/a "the window manager did not iconify it"
elif ! back; then
  check iconify fail "left iconified ($(wm_state "$main"))"
elif [ "$("$poke" active)" != "$active_before" ]; then
  check iconify fail "back, but took the focus"
else
  check iconify pass "back at the first look after 0.5 s, focus not taken"
fi
kill "$other_pid" 2>/dev/null || true

close_program
stored=$(for key in MAIN_Left MAIN_Top AlwaysOnTop_TICKBOX AUTOSTART_TICKBOX; do
  [ -n "$(ini_get "$settings" "$section" $key)" ] && echo "$key=$(ini_get "$settings" "$section" $key)"; done | tr '\n' ' ')
if [ "$(wc -w <<<"$stored")" = 4 ]; then check settings pass "$stored"; else check settings fail "wrote '$stored'"; fi

# --- Second start: a taller window to double-click; the About dialog -------------------
echo "== $desktop: the About dialog"
{
  # The dialog below the main window, so that both show and a click on one misses the other.
  sed -i "s/^\[$section\]\$/&\nMAIN_Height=1500\nABOUT_Left=1000\nABOUT_Top=3000/" "$settings"
  start_program mapped
  wait_for 10 running_caption || fail "no running caption on restart"
  read -r _ _ _ height < <(client_geometry "$main")
  xdotool mousemove --window "$main" 20 $((height / 2)) click --repeat 2 --delay 120 1
  if ! about=$(find_window 10 '^KQ-DADEDED - ABOUT$'); then
    check about fail "a double-click opened no About dialog"
  else
    wait_for 5 bash -c "[ \"\$(xprop -id $about WM_STATE 2>/dev/null | grep -c Normal)\" = 1 ]" || true
    sleep 2.2 # the keeper has ticked twice with the dialog in front
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null | sed 's/.*# //' | tr -d ' ' | tr ',' '\n')
    above_main() {
      local i_main i_about
      i_main=$(grep -nx "$(printf '0x%x' "$main")" <<<"$stacking" | cut -d: -f1)
      i_about=$(grep -nx "$(printf '0x%x' "$about")" <<<"$stacking" | cut -d: -f1)
      [ -n "$i_main" ] && [ -n "$i_about" ] && ((i_about > i_main))
    }
    owned=$(xprop -id "$about" WM_TRANSIENT_FOR 2>/dev/null | grep -c "$(printf '0x%x' "$main")" || true)
    # The picture: the main window at its default size, the dialog below it.
    shot="$out/$desktop.png"
    rm -f "$shot"
    xdotool mousemove 0 0 2>/dev/null || true
    sleep 0.3
    grab_frame "$about" "$e2e_tmp/about.png" &&
      convert "$e2e_tmp/main-default.png" -size 1x12 xc:black "$e2e_tmp/about.png" -background black -gravity west \
        -append -bordercolor black -border 6 -colors 64 "png8:$shot" 2>/dev/null || true
    [ -f "$shot" ] && record "screenshot" "$shot"

    # Modal: the main window takes no double-click while the dialog is open.
    xdotool mousemove --window "$main" 20 $((height / 2)) click --repeat 2 --delay 120 1 2>/dev/null || true
    sleep 1
    count=$(xdotool search --name '^KQ-DADEDED - ABOUT$' 2>/dev/null | wc -l)
    topmost=$(has_state "$main" _NET_WM_STATE_ABOVE && echo "main topmost" || echo "main not topmost")
    if [ -z "$stacking" ]; then
      position="no stacking list"
      [ "$owned" = 1 ] && [ "$count" = 1 ] && check about pass "owned, modal, $position; $topmost" ||
        check about fail "owned $owned, dialogs $count"
    elif above_main; then
      [ "$owned" = 1 ] && [ "$count" = 1 ] && check about pass "owned, modal, above the main window; $topmost" ||
        check about fail "owned $owned, dialogs $count"
    else
      check about fail "below the main window; $topmost"
    fi

    close_window "$about"
    gone() { ! window_exists '^KQ-DADEDED - ABOUT$'; }
    wait_for 10 gone || fail "the About dialog did not close"
  fi
  close_program
}

# --- Third start: a long uptime, default size: the widest running caption ------------
echo "== $desktop: 999 days up"
# 999 days, 23 hours and 58 minutes and ten seconds at the first look: two
# digits in every unit for the next 50 seconds.
rm -f "$settings"
LD_PRELOAD=$shim KQ_E2E_UPTIME=$((((999 * 24 + 23) * 60 + 58) * 60 + 10)) start_program mapped
long_caption() { [[ $(title_of "$main") == "KQ-DADEDED: 999d, 23h, 58m, "[1-5][0-9]s ]]; }
wait_for 10 long_caption || fail "not 999 days up: '$(title_of "$main")'"
sleep 0.5
judge_title long main_title
close_program

# --- Fourth start: AutoStart off, default size: the longest caption there is -----------
echo "== $desktop: the disabled caption"
disabled="KQ-DADEDED: TIMERS DISABLED !!!"
printf '[%s]\nAUTOSTART_TICKBOX=0\n' "$section" >"$settings"
start_program mapped
wait_for 5 title_is_of "$main" "$disabled" || fail "AutoStart off, yet '$(title_of "$main")'"
sleep 0.5
judge_title disabled main_title
close_program

# --- Fifth and sixth starts: the session ends with the window moved -------------------
# A logout ends the window manager (or the Wayland compositor, and its
# XWayland with it) before or with the display. The window must come back
# where the user left it: what is stored then is exactly what a close at the
# same place stores. Last: the desktop is gone afterwards.
echo "== $desktop: the session ends"
# moved_and_stored END: started on an empty store, the frame moved to
# (249, 130) px by the window manager as a user's drag would, then ended by
# END (close | session); prints the stored "MAIN_Left MAIN_Top".
moved_and_stored() {
  local x y l t status=0
  rm -f "$settings"
  start_program mapped
  wait_for 10 running_caption || fail "no running caption before the move"
  "$poke" move "$main" 249 130
  at_place() {
    read -r x y _ _ < <(client_geometry "$main") && read -r l _ t _ < <(frame_of "$main") &&
      near $((x - l)) 249 1 && near $((y - t)) 130 1
  }
  # A compositor that scales X windows reports frame extents in its own
  # pixels: the move is then only waited for, and the stored numbers tell.
  wait_for 5 at_place || record "moved ($1)" "client at $x, $y, frame $(frame_of "$main")"
  sleep 0.5
  if [ "$1" = close ]; then
    close_program
  else
    : >"$e2e_tmp/program.log"
    if [ -n "$wayland" ]; then
      kill -TERM "$compositor_pid"
    else
      # As a session manager does at logout: the window manager first, the
      # display as soon as it has gone.
      kill -TERM "$wm_pid"
      wait_gone "$wm_pid" 10 || fail "the window manager did not end"
      kill -TERM "$x_pid"
    fi
    wait_gone "$program_pid" 20 || fail "the program did not end with the session"
    wait "$program_pid" || status=$?
    ((status == 0)) || fail "the program ended with status $status with the session: $(cat "$e2e_tmp/program.log")"
  fi
  echo "$(ini_get "$settings" "$section" MAIN_Left) $(ini_get "$settings" "$section" MAIN_Top)"
}
closed=$(moved_and_stored close)
ended=$(moved_and_stored session)
record "stored after a close" "$closed"
record "stored at the session's end" "$ended"
if [ "$ended" = "$closed" ] && [[ $closed =~ ^-?[0-9]+\ -?[0-9]+$ ]]; then
  check session-end pass "MAIN_Left, MAIN_Top $ended, as on a close"
else
  check session-end fail "stored '$ended' where a close stores '$closed'"
fi

record "failures" "$failures"
((failures == 0))
