#!/usr/bin/env bash
# Where Wine's 32-bit half, and so the 32-bit Windows program, can run.
#
# A kernel booted without 32-bit support refuses Wine's 32-bit loader ("Exec
# format error"). There qemu-user's i386 emulation runs it instead: qemu-i386
# is registered for i386 ELF files in a binfmt_misc of a private user, mount
# and PID namespace (Linux 6.7 and later mount one per user namespace), so
# nothing is registered for the machine, and every process Wine starts,
# wineserver included, lives and ends in that namespace.
#
#   i386.sh mode           prints "native", "qemu", or "none: REASON" (one
#                          line, no parentheses: it goes inside a skip line)
#   i386.sh run MODE CMD   runs CMD as MODE says: in the namespace for qemu
#                          (with one line saying so), as it is otherwise.
#                          In the namespace unshare waits with TERM blocked:
#                          a TERM must go to CMD's process group (timeout
#                          passes one on so) to reach CMD and its clean-up.
#
# KQ_I386=native|qemu|none forces a mode (qemu also where the kernel runs
# 32-bit programs, to try the emulation there; none for the 64-bit build); KQ_QEMU_I386 names the emulator
# (default: qemu-i386 on PATH). In the namespace KQ_I386_EMULATOR is its path,
# which the checks compare with what the program's process runs.
set -euo pipefail

wine32=/usr/lib/wine/wine
# i386 ELF executables and shared objects, as qemu's own binfmt table has
# them (binfmt_misc reads the \x escapes itself).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
# The oldest qemu-i386 seen to run Wine: bookworm's 7.2 cannot map Wine's
# shared user data at 0x7ffe0000, which its --version does not show.
oldest_major=10

emulator() {
  local emu=${KQ_QEMU_I386:-$(command -v qemu-i386 || true)}
  [ -n "$emu" ] || return 1
  realpath -e "$emu" 2>/dev/null
}

# The namespace: user (this user is root in it), mount (binfmt_misc and
# /proc of its own), PID (everything in it ends when CMD ends, and a TERM to
# unshare reaches CMD so that its clean-up runs).
namespace=(unshare --user --map-root-user --mount --pid --fork --mount-proc --kill-child=TERM
  bash "${BASH_SOURCE[0]}" inside)

# Inside the namespace: the registration, then CMD. F opens the emulator now,
# so it runs whatever the mounts show later. Before CMD, Wine's 32-bit loader
# must really run under the emulator: QEMU_STRACE makes it list the loader's
# system calls, and a loader the kernel ran itself lists none.
inside() {
  local emu=$1 out
  shift
  mount -t binfmt_misc kq-binfmt /proc/sys/fs/binfmt_misc 2>/dev/null || exit 97
  printf ':kq-i386:M::%s:%s:%s:F' "$magic" "$mask" "$emu" >/proc/sys/fs/binfmt_misc/register 2>/dev/null || exit 98
  out=$(QEMU_STRACE=1 "$wine32" --version 2>&1) || { tail -n 1 <<<"$out" >&2; exit 99; }
  grep -q 'wine-[0-9]' <<<"$out" || { echo "Wine's 32-bit loader printed no version" >&2; exit 99; }
  grep -q 'exit_group(' <<<"$out" || { echo "the loader ran without $emu: the i386 registration did not take" >&2; exit 99; }
  export KQ_I386_EMULATOR=$emu
  exec "$@"
}

# qemu_reason: empty when qemu-i386 can be set up in the namespace, else why
# not.
qemu_reason() {
  local emu version out rc=0
  emu=$(emulator) || { echo "no qemu-i386, which qemu-user from bookworm-backports brings: scripts/deps.sh test"; return; }
  version=$("$emu" --version 2>/dev/null | sed -n '1s/.*version \([0-9][0-9.]*\).*/\1/p')
  [ -n "$version" ] || { echo "$emu is no qemu-i386"; return; }
  ((${version%%.*} >= oldest_major)) || { echo "qemu-i386 $version is older than $oldest_major"; return; }
  out=$("${namespace[@]}" "$emu" true 2>&1) || rc=$?
  case $rc in
    0) ;;
    97) echo "no binfmt_misc of its own in a user namespace on Linux $(uname -r); 6.7 or later has one" ;;
    98) echo "binfmt_misc refused the i386 registration for $emu" ;;
    99) echo "Wine's 32-bit loader did not run under qemu-i386 $version: $(tail -n 1 <<<"$out" | tr '()' '[]')" ;;
    *) echo "no private user namespace: $(head -n 1 <<<"$out" | tr '()' '[]')" ;;
  esac
}

mode() {
  local reason
  case ${KQ_I386:-auto} in
    native) echo native; return ;;
    qemu) ;;
    auto) if "$wine32" --version >/dev/null 2>&1; then echo native; return; fi ;;
    none) echo "none: KQ_I386=none"; return ;;
    *) echo "none: KQ_I386 is '$KQ_I386', not native, qemu, none or auto"; return ;;
  esac
  [ -x "$wine32" ] || { echo "none: no $wine32, which wine32:i386 brings"; return; }
  reason=$(qemu_reason)
  if [ -z "$reason" ]; then echo qemu; else echo "none: $reason"; fi
}

case ${1:-} in
  mode) mode ;;
  run)
    [ $# -ge 3 ] || { echo "usage: $0 run MODE COMMAND..." >&2; exit 2; }
    how=$2
    shift 2
    if [ "$how" = qemu ]; then
      emu=$(emulator)
      why="this kernel runs no 32-bit programs"
      [ "${KQ_I386:-auto}" = qemu ] && why="KQ_I386=qemu"
      echo "NOTE: the 32-bit Windows programs run under $("$emu" --version | head -n 1 | sed 's/ (.*//') ($why), registered for i386 files in a private user, mount and PID namespace"
      exec "${namespace[@]}" "$emu" "$@"
    else
      exec "$@"
    fi
    ;;
  inside)
    shift
    inside "$@"
    ;;
  *)
    echo "usage: $0 mode | run MODE COMMAND..." >&2
    exit 2
    ;;
esac
