#!/usr/bin/env bash
# The terminal face (no display) in tmux, driven from outside.
# Usage: terminal.sh PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib.sh"
e2e_begin
program=$(realpath "$1")

use_own_settings "$program"
socket="kq-e2e-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
tmux_cleanup() { tmux_ kill-server 2>/dev/null || true; }
# A failed check leaves no pane behind: its program hangs up with the server.
trap 'tmux_cleanup; e2e_cleanup' EXIT

# start_face [WIDTH [COMMAND [READY]]]: the program (or COMMAND, which runs
# it) alone in a WIDTH x 10 tmux pane, without a display, once READY holds.
start_face() {
  local width=${1:-100} command=${2:-"'$program'"} ready=${3:-caption_begun}
  rm -f "$e2e_tmp/status"
  tmux_ new-session -d -s face -x "$width" -y 10 \
    "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='$XDG_CONFIG_HOME' $command; echo \$? >'$e2e_tmp/status'; sleep 600"
  remember "$(tmux_ display -p -t face '#{pid}')"
  wait_for 15 "$ready" || fail "no caption line: $(tmux_ capture-pane -p -t face)"
}
# Waits for the server to end: a new one started meanwhile would reach the
# old one, which then goes away under it.
stop_face() {
  local server
  server=$(tmux_ display -p '#{pid}' 2>/dev/null) || true
  tmux_cleanup
  [ -z "$server" ] || wait_gone "$server" 5 || true
}
screen_caption() { tmux_ capture-pane -p -t face | grep -m1 -E '^(KQ-DADEDED: |[0-9]+d, )' | sed 's/ *$//'; }
caption_on_screen() { caption_seconds "$(screen_caption)" >/dev/null; }
caption_begun() { [ -n "$(screen_caption)" ]; }
ended() { [ -s "$e2e_tmp/status" ]; }
# The pane's lines that are not blank.
pane_lines() { tmux_ capture-pane -p -t face | grep -v '^ *$' || true; }

echo "== terminal face, empty store"
start_face
wait_for 5 caption_on_screen || fail "no whole caption: $(screen_caption)"
caption=$(screen_caption)
caption_matches_uptime "$caption" || fail "caption '$caption' disagrees with /proc/uptime"
say "caption line '$caption' agrees with /proc/uptime"
before=$(caption_seconds "$caption")
later() { local now; now=$(caption_seconds "$(screen_caption)") && ((now > before)); }
wait_for 5 later || fail "the caption line does not advance"
[ "$(tmux_ capture-pane -p -t face | grep -c '^KQ-DADEDED: ')" = 1 ] || fail "the caption is not one line updated in place"
title=$(tmux_ display -p -t face '#{pane_title}')
caption_seconds "$title" >/dev/null || fail "terminal title '$title' is not the caption"
say "advances in place; terminal title '$title'"
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
[ "$(cat "$e2e_tmp/status")" = 0 ] || fail "exit status $(cat "$e2e_tmp/status")"
for key in MAIN_Left MAIN_Top AlwaysOnTop_TICKBOX AUTOSTART_TICKBOX; do
  [ -n "$(ini_get "$settings" "$section" $key)" ] || fail "$key not written: $(cat "$settings" 2>&1)"
done
say "q: exit status 0, settings written"
stop_face

echo "== Ctrl-C closes normally too"
sed -i 's/^AlwaysOnTop_TICKBOX=.*/AlwaysOnTop_TICKBOX=banana/' "$settings"
start_face
tmux_ send-keys -t face C-c
wait_for 10 ended || fail "Ctrl-C did not end the program"
[ "$(cat "$e2e_tmp/status")" = 0 ] || fail "exit status $(cat "$e2e_tmp/status")"
[ "$(ini_get "$settings" "$section" AlwaysOnTop_TICKBOX)" = 1 ] ||
  fail "the unload did not write: AlwaysOnTop_TICKBOX=$(ini_get "$settings" "$section" AlwaysOnTop_TICKBOX)"
say "Ctrl-C: exit status 0, the unload wrote the settings"
stop_face

echo "== 20 columns: the line is cut to fit, never wrapped"
start_face 20
sleep 2.5  # two more captions
lines=$(pane_lines | sed 's/ *$//')
[ "$(wc -l <<<"$lines")" = 1 ] || fail "more than one line in 20 columns: $lines"
# The name goes first: the uptime itself fits.
caption_matches_uptime "KQ-DADEDED: $lines" && ((${#lines} <= 19)) || fail "the line '$lines' is not the uptime in 19 columns"
say "one line, '$lines'"
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
stop_face

echo "== TERM=dumb: no escape sequences, no title"
start_face 100 "script -qfec \"env TERM=dumb '$program'\" '$e2e_tmp/dumb.raw'"
sleep 2.5
title=$(tmux_ display -p -t face '#{pane_title}')
! caption_seconds "$title" >/dev/null || fail "the terminal title was set: '$title'"
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
[ "$(cat "$e2e_tmp/status")" = 0 ] || fail "exit status $(cat "$e2e_tmp/status")"
grep -aq 'KQ-DADEDED: ' "$e2e_tmp/dumb.raw" || fail "no caption written: $(cat -v "$e2e_tmp/dumb.raw")"
! grep -aq $'\e' "$e2e_tmp/dumb.raw" || fail "escape sequences sent to a dumb terminal: $(cat -v "$e2e_tmp/dumb.raw" | head -c 300)"
say "captions redrawn with carriage returns only; the title left alone"
stop_face

echo "== output to a file: one line per caption, q without Enter"
rm -f "$e2e_tmp/lines.out"
lines_written() { [ -s "$e2e_tmp/lines.out" ]; }
start_face 100 "'$program' >'$e2e_tmp/lines.out'" lines_written
sleep 2.5
tmux_ send-keys -t face q
wait_for 10 ended || fail "q without Enter did not end the program"
[ "$(cat "$e2e_tmp/status")" = 0 ] || fail "exit status $(cat "$e2e_tmp/status")"
count=$(grep -c '' "$e2e_tmp/lines.out")
((count >= 3)) || fail "only $count lines: $(cat -v "$e2e_tmp/lines.out")"
grep -vqE '^KQ-DADEDED: ([0-9]+d, [0-9]+h, [0-9]+m, [0-9]+s|TIMERS DISABLED !!!)$' "$e2e_tmp/lines.out" &&
  fail "not one caption a line: $(cat -v "$e2e_tmp/lines.out")"
[ -z "$(uniq -d "$e2e_tmp/lines.out")" ] || fail "a caption written twice: $(uniq -d "$e2e_tmp/lines.out")"
say "$count lines, one per caption; q ended the program at once"
stop_face

# --- Job control, a reader that goes away, a frozen file, a missing home ---

program_in_pane() { pgrep -s "$(ps -o sid= -p "$(tmux_ display -p -t face '#{pane_pid}')" | tr -d ' ')" -x kq-rez-v1; }
state_of() { ps -o stat= -p "$1" 2>/dev/null | tr -d ' '; }
stopped() { [[ $(state_of "$(program_in_pane)") == T* ]]; }
cursor_shown() { [ "$(tmux_ display -p -t face '#{cursor_flag}')" = 1 ]; }
title_is_caption() { caption_seconds "$(tmux_ display -p -t face '#{pane_title}')" >/dev/null; }
taken() { ! cursor_shown && title_is_caption && caption_on_screen; }
keys_written() {
  for key in MAIN_Left MAIN_Top AlwaysOnTop_TICKBOX AUTOSTART_TICKBOX; do
    [ -n "$(ini_get "$settings" "$section" $key)" ] || return 1
  done
}

echo "== Ctrl-Z: the terminal back as it was while stopped; fg takes it again"
# A shell with job control that restores no terminal modes of its own, so
# the modes seen while the program is stopped are the ones it left.
rm -f "$settings" "$e2e_tmp"/{stopped,go,stopped.stty}
start_face 100 "bash -c \"set -m; '$program'; stty -a >'$e2e_tmp/stopped.stty'; touch '$e2e_tmp/stopped'; until [ -e '$e2e_tmp/go' ]; do sleep 0.1; done; fg\""
wait_for 5 taken || fail "the face did not take the terminal"
remember "$(program_in_pane)"
tmux_ send-keys -t face C-z
wait_for 10 test -e "$e2e_tmp/stopped" || fail "Ctrl-Z did not stop the program: $(pane_lines)"
stopped || fail "the program is not stopped: state '$(state_of "$(program_in_pane)")'"
modes=$(tr -s ' ;\n' '\n' <"$e2e_tmp/stopped.stty")
grep -qx icanon <<<"$modes" && grep -qx echo <<<"$modes" ||
  fail "line mode and echo not given back while stopped: $(grep -xE -- '-?(icanon|echo)' <<<"$modes" | tr '\n' ' ')"
cursor_shown || fail "the cursor stays hidden while stopped"
! title_is_caption || fail "the terminal's title keeps the caption while stopped: '$(tmux_ display -p -t face '#{pane_title}')'"
say "stopped with line mode, echo, the cursor and the title given back"
touch "$e2e_tmp/go"
wait_for 5 taken || fail "fg did not take the terminal again: cursor $(tmux_ display -p -t face '#{cursor_flag}'), $(pane_lines)"
tmux_ send-keys -t face q
wait_for 10 ended || fail "q right after fg did not end the program"
[ "$(cat "$e2e_tmp/status")" = 0 ] || fail "exit status $(cat "$e2e_tmp/status") after fg"
keys_written || fail "the settings were not written after fg and q: $(cat "$settings" 2>&1)"
say "fg: the caption redrawn, the cursor hidden; q ends it (status 0, settings written)"
stop_face

# An interactive shell, which keeps its own terminal modes.
start_shell() {
  tmux_ new-session -d -s face -x 100 -y 10 \
    "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='$XDG_CONFIG_HOME' PS1='$ ' bash --norc --noprofile -i"
  remember "$(tmux_ display -p -t face '#{pid}')"
  prompt() { tmux_ capture-pane -p -t face | grep -q '^\$'; }
  wait_for 10 prompt || fail "no shell prompt: $(pane_lines)"
}
fg_and_quit() {  # fg_and_quit WHAT: after fg, q ends the program with status 0
  rm -f "$e2e_tmp/status"
  tmux_ send-keys -t face "fg; echo \$? >'$e2e_tmp/status'" Enter
  wait_for 5 taken || fail "$1: fg did not bring the face back: $(pane_lines)"
  tmux_ send-keys -t face q
  wait_for 10 ended || fail "$1: q after fg did not end the program (keys are not read one at a time)"
  [ "$(cat "$e2e_tmp/status")" = 0 ] || fail "$1: exit status $(cat "$e2e_tmp/status")"
}

echo "== in an interactive shell: Ctrl-Z, fg, then q at once"
start_shell
tmux_ send-keys -t face "'$program'" Enter
wait_for 10 taken || fail "no face: $(pane_lines)"
remember "$(program_in_pane)"
tmux_ send-keys -t face C-z
wait_for 10 stopped || fail "Ctrl-Z did not stop the program"
cursor_shown && ! title_is_caption || fail "stopped, the cursor or the title was not given back"
fg_and_quit "Ctrl-Z"
say "Ctrl-Z, fg, q: ended with status 0"
stop_face

echo "== started in the background: neither stopped nor drawing; fg shows it"
start_shell
tmux_ send-keys -t face "'$program' &" Enter
wait_for 10 program_in_pane >/dev/null || fail "the program did not start"
remember "$(program_in_pane)"  # a stopped one outlives its terminal
sleep 2
state=$(state_of "$(program_in_pane)")
[[ $state != T* ]] || fail "stopped in the background (state $state): $(pane_lines)"
cursor_shown && ! caption_begun || fail "the background job took the terminal: $(pane_lines)"
say "in the background: running (state $state), the terminal left alone"
fg_and_quit "background"
say "fg: the face shows, q ends it with status 0"
stop_face

echo "== the reader goes away: closed like q, status 0"
rm -f "$settings" "$e2e_tmp"/{head.out,pipe.status,pipe.err}
piped() { [ -s "$e2e_tmp/pipe.status" ]; }
start_face 100 "bash -c \"'$program' 2>'$e2e_tmp/pipe.err' | head -1 >'$e2e_tmp/head.out'; echo \\\${PIPESTATUS[0]} >'$e2e_tmp/pipe.status'\"" piped
[ "$(cat "$e2e_tmp/pipe.status")" = 0 ] || fail "with its reader gone the program ended with status $(cat "$e2e_tmp/pipe.status")"
# The first line is the program's state: AutoStart is on, so the running caption.
caption_matches_uptime "$(cat "$e2e_tmp/head.out")" ||
  fail "the reader's first line is not the running caption: $(cat -v "$e2e_tmp/head.out")"
keys_written || fail "the close-time writes were not made: $(cat "$settings" 2>&1)"
[ ! -s "$e2e_tmp/pipe.err" ] || fail "said on stderr: $(cat "$e2e_tmp/pipe.err")"
say "'$(cat "$e2e_tmp/head.out")' read, then the program closed: status 0, settings written"
stop_face

echo "== output at its file-size limit (ulimit -f): lines dropped as on a full disk, q closes normally"
rm -f "$settings" "$e2e_tmp"/{limit.out,limit.err}
head -c 1000 /dev/zero | tr '\0' x >"$e2e_tmp/limit.out"
at_limit() { [ "$(stat -c %s "$e2e_tmp/limit.out")" = 1024 ]; }
start_face 100 "bash -c \"ulimit -f 1; exec '$program' >>'$e2e_tmp/limit.out' 2>'$e2e_tmp/limit.err'\"" at_limit
sleep 2.5 # more captions, each refused
! ended || fail "ended at the limit with status $(cat "$e2e_tmp/status")"
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
[ "$(cat "$e2e_tmp/status")" = 0 ] || fail "exit status $(cat "$e2e_tmp/status")"
keys_written || fail "the close-time writes were not made: $(cat "$settings" 2>&1)"
[ "$(stat -c %s "$e2e_tmp/limit.out")" = 1024 ] || fail "the output grew past its limit"
[ ! -s "$e2e_tmp/limit.err" ] || fail "said on stderr: $(cat "$e2e_tmp/limit.err")"
say "running at the limit; q ended it with status 0, settings written"
stop_face

echo "== a settings file the user froze (0400): read, never replaced"
printf '; frozen by hand\n[%s]\nAUTOSTART_TICKBOX=0\n' "$section" >"$settings"
chmod 0400 "$settings"
cp -p "$settings" "$e2e_tmp/frozen"
inode=$(stat -c %i "$settings")
disabled() { [ "$(screen_caption)" = "KQ-DADEDED: TIMERS DISABLED !!!" ]; }
start_face 100 "'$program' 2>'$e2e_tmp/frozen.err'" disabled
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
[ "$(cat "$e2e_tmp/status")" = 0 ] || fail "exit status $(cat "$e2e_tmp/status")"
cmp -s "$settings" "$e2e_tmp/frozen" && [ "$(stat -c '%a %i' "$settings")" = "400 $inode" ] ||
  fail "the frozen file was changed: $(stat -c '%a %i' "$settings") $(cat "$settings")"
[ "$(ls -A "$(dirname "$settings")")" = settings.ini ] || fail "left in the folder: $(ls -A "$(dirname "$settings")")"
[ "$(cat "$e2e_tmp/frozen.err")" = "$section: cannot save MAIN_Left, MAIN_Top, AlwaysOnTop_TICKBOX: $settings is read-only (its owner's write bit is off), so it is left as it is" ] ||
  fail "not one line naming the three refused keys: $(cat "$e2e_tmp/frozen.err")"
say "AUTOSTART_TICKBOX=0 read; the file kept (0400, same inode); the three keys refused in one line"
chmod 0600 "$settings"
stop_face

echo "== started under another name: every line on stderr begins with it"
ln -s "$program" "$e2e_tmp/kq-other"
printf '[kq-other]\nAUTOSTART_TICKBOX=0\n' >"$settings"
chmod 0400 "$settings"
start_face 100 "DISPLAY=:0.kq-no-such-display '$e2e_tmp/kq-other' 2>'$e2e_tmp/other.err'"
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
[ "$(cat "$e2e_tmp/other.err")" = "kq-other: cannot open the X display \":0.kq-no-such-display\"; showing the uptime on the terminal
kq-other: cannot save MAIN_Left, MAIN_Top, AlwaysOnTop_TICKBOX: $settings is read-only (its owner's write bit is off), so it is left as it is" ] ||
  fail "not the two lines, each beginning with kq-other: $(cat "$e2e_tmp/other.err")"
say "$(head -1 "$e2e_tmp/other.err")"
chmod 0600 "$settings"
stop_face

echo "== HOME missing: nothing made, said once, no setting saved"
ghost="$e2e_tmp/ghost"
start_face 100 "env -u XDG_CONFIG_HOME HOME='$ghost' '$program' 2>'$e2e_tmp/ghost.err'"
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
[ "$(cat "$e2e_tmp/status")" = 0 ] || fail "exit status $(cat "$e2e_tmp/status")"
[ ! -e "$ghost" ] || fail "the missing home was made: $(find "$ghost")"
[ "$(grep -c '' "$e2e_tmp/ghost.err")" = 1 ] && grep -q "$ghost does not exist" "$e2e_tmp/ghost.err" ||
  fail "not said once: $(cat "$e2e_tmp/ghost.err")"
say "$(cat "$e2e_tmp/ghost.err")"
stop_face

echo "== HOME not writable, no XDG_CONFIG_HOME: one line for the four keys"
# As an ordinary user: the superuser writes anywhere.
locked_home="$e2e_tmp/locked-home"
mkdir "$locked_home"
as_user=()
if [ "$(id -u)" = 0 ]; then
  chmod 0711 "$e2e_tmp"
  chown 65534:65534 "$locked_home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
chmod 0555 "$locked_home"
start_face 100 "env -u XDG_CONFIG_HOME HOME='$locked_home' ${as_user[*]} '$program' 2>'$e2e_tmp/locked.err'"
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
[ "$(cat "$e2e_tmp/status")" = 0 ] || fail "exit status $(cat "$e2e_tmp/status")"
[ "$(cat "$e2e_tmp/locked.err")" = "$section: cannot save MAIN_Left, MAIN_Top, AlwaysOnTop_TICKBOX, AUTOSTART_TICKBOX: cannot create folder $locked_home/.config: Permission denied" ] ||
  fail "not one line naming the four keys: $(cat "$e2e_tmp/locked.err")"
[ -z "$(ls -A "$locked_home")" ] || fail "made in the home: $(ls -A "$locked_home")"
say "$(cat "$e2e_tmp/locked.err")"
stop_face

folder=$(dirname "$settings")
# hold_lock SECONDS [COMMAND]: another program takes the settings folder's
# lock, runs COMMAND under it, and holds it for SECONDS; held when it has it.
hold_lock() {
  rm -f "$e2e_tmp/held"
  mkdir -p "$folder"
  flock "$folder" bash -c "${2:-:}; touch '$e2e_tmp/held'; sleep $1" &
  holder=$!
  remember "$holder"
  wait_for 5 test -e "$e2e_tmp/held" || fail "the lock was not taken"
}

echo "== in the background under a lock held elsewhere: the save waits for it"
# The background job looks for the foreground four times a second (SIGALRM);
# only a request to stop may cut its wait for the lock short, and SIGTERM
# began this one. The lock is let go within the second the save may wait.
rm -f "$settings"
start_shell
tmux_ send-keys -t face "'$program' 2>'$e2e_tmp/background.err' &" Enter
wait_for 10 program_in_pane >/dev/null || fail "the program did not start"
job=$(program_in_pane)
remember "$job"
sleep 1
hold_lock 0.8
kill -TERM "$job"
wait_gone "$job" 10 || fail "SIGTERM did not end the background job"
wait_gone "$holder" 5 || true
keys_written || fail "not saved once the lock was free: $(cat "$e2e_tmp/background.err") $(cat "$settings" 2>&1)"
[ ! -s "$e2e_tmp/background.err" ] || fail "said on stderr: $(cat "$e2e_tmp/background.err")"
say "the lock held for 0.8 s; the four keys saved once it was let go, nothing said"
stop_face

echo "== stale temporary files: a killed writer's removed at the next run, a live writer's kept"
# What a writer killed in mid-save leaves (a regular file of this user named
# as the store names them), beside a link and a folder named so too.
plant_leftovers() {
  printf '[%s]\nMAIN_Left=1\n' "$section" >"$folder/settings.ini.tmp-K1lledW1"
  ln -sfn "$e2e_tmp/not-ours" "$folder/settings.ini.tmp-L1nkL1nk"
  mkdir -p "$folder/settings.ini.tmp-F0lderF0"
}
echo "not the program's" >"$e2e_tmp/not-ours"
# A live writer holds the lock while its file exists: the program closes
# meanwhile, waits its second for the lock, and leaves every file alone.
plant_leftovers
hold_lock 4 "echo '[$section]' >'$folder/settings.ini.tmp-L1veWr1t'"
start_face 100 "'$program' 2>'$e2e_tmp/live.err'"
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
kill -0 "$holder" 2>/dev/null || fail "the live writer let go too early for the check; a slow machine?"
for name in K1lledW1 L1nkL1nk F0lderF0 L1veWr1t; do
  [ -e "$folder/settings.ini.tmp-$name" ] || [ -L "$folder/settings.ini.tmp-$name" ] ||
    fail "settings.ini.tmp-$name removed while another writer held the lock"
done
grep -q "^$section: cannot save .*another program holds the lock on $folder" "$e2e_tmp/live.err" &&
  [ "$(grep -c '' "$e2e_tmp/live.err")" = 1 ] || fail "not one line for the held lock: $(cat "$e2e_tmp/live.err")"
say "$(cat "$e2e_tmp/live.err")"
stop_face
wait_gone "$holder" 10 || fail "the live writer did not end"
# It has replaced the file by now; its temporary file is gone with it.
rm "$folder/settings.ini.tmp-L1veWr1t"
# The next run whose close has nothing to write removes what is stale.
start_face
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
stop_face
plant_leftovers
inode=$(stat -c %i "$settings")
start_face 100 "'$program' 2>'$e2e_tmp/stale.err'"
tmux_ send-keys -t face q
wait_for 10 ended || fail "q did not end the program"
[ "$(stat -c %i "$settings")" = "$inode" ] || fail "the close wrote: it was to have nothing to write"
[ ! -e "$folder/settings.ini.tmp-K1lledW1" ] || fail "the killed writer's file stayed"
[ -L "$folder/settings.ini.tmp-L1nkL1nk" ] && [ "$(cat "$e2e_tmp/not-ours")" = "not the program's" ] ||
  fail "the link named like a temporary file was followed or removed"
[ -d "$folder/settings.ini.tmp-F0lderF0" ] || fail "the folder named like a temporary file was removed"
[ ! -s "$e2e_tmp/stale.err" ] || fail "said on stderr: $(cat "$e2e_tmp/stale.err")"
say "the killed writer's file removed by a run with nothing to write; the link and the folder kept"
stop_face

echo "terminal: all passed"
