#!/usr/bin/env bash
# Reproducible release artefacts: the 32-bit and 64-bit exe, their release
# zips and SHA256SUMS, and the Debian package must come out byte for byte the
# same from the same source. The first builds are the ones the steps before
# made in build/ (the exe 50-win32-e2e.sh ran, the .deb 30-package.sh
# checked), brought up to date and packed here; then the same commit, with
# any uncommitted change to it, is built a second time in a folder of
# another name and length, later, under another umask, time zone and locale,
# and each artefact is compared. A difference fails, naming the file and its
# first differing byte: for an exe also each PE section or header field
# that differs and the texts that do, for an archive the members that
# differ (diffoscope, where installed, adds its report).
# KQ_REPRODUCE="win32 run" compares only the artefacts of the presets named
# (win32, win64, run); the others count as skipped.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
fail() { echo "reproducible: $*" >&2; exit 1; }
work=$(mktemp -d /tmp/kq-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
exe=app/KQ-REZ-V1.exe
presets=()
for preset in win32 win64 run; do
  if [[ " ${KQ_REPRODUCE:-win32 win64 run} " == *" $preset "* ]]; then presets+=("$preset")
  else echo "skip: the $preset preset's artefacts (KQ_REPRODUCE=$KQ_REPRODUCE)"; fi
done

# build DIR PRESET...: configures and builds each preset's package target in
# DIR, its log in $work.
build() {
  local dir=$1 preset
  shift
  for preset in "$@"; do
    local extra=()
    [ "$preset" = run ] && extra=(-DKQ_TERMINAL_ONLY=OFF)
    (cd "$dir" && timeout 1200 cmake --preset "$preset" "${extra[@]}" &&
       timeout 1800 cmake --build --preset "$preset" --target package) >"$work/$preset-${dir//\//_}.log" 2>&1 ||
      { tail -n 30 "$work/$preset-${dir//\//_}.log"; fail "building $preset in $dir failed"; }
  done
}

# --- The first builds: those the tests ran -----------------------------------
declare -A tested
for preset in win32 win64; do
  [ -f "build/$preset/$exe" ] && tested[$preset]=$(sha256sum <"build/$preset/$exe")
done
begin=$(date +%s)
build "$root" "${presets[@]}"
first_time=$(($(date +%s) - begin))
for preset in "${presets[@]}"; do
  [ "$preset" != run ] || continue
  zip=$(ls "build/$preset/KQ-REZ-V1-"*"-$preset.zip")
  unzip -p "$zip" KQ-REZ-V1.exe | cmp -s - "build/$preset/$exe" ||
    fail "the exe in $zip is not build/$preset/$exe"
  if [ -z "${tested[$preset]:-}" ]; then
    echo "NOTE: build/$preset had no exe before this step; it was built here"
  elif [ "${tested[$preset]}" != "$(sha256sum <"build/$preset/$exe")" ]; then
    echo "NOTE: build/$preset/$exe was out of date and built again; the zip holds that build"
  else
    echo "$zip holds build/$preset/$exe as the steps before built it"
  fi
done

# --- The second builds: another folder, later -------------------------------
second=$work/second-build-of-the-same-commit/kq
git clone -q --shared --no-checkout "$(git rev-parse --path-format=absolute --git-common-dir)" "$second"
git -C "$second" checkout -q --detach "$(git rev-parse HEAD)"
if ! git diff --quiet HEAD; then
  git diff HEAD --binary | git -C "$second" apply --whitespace=nowarn
  echo "NOTE: the second build has this tree's uncommitted changes too"
fi
untracked=$(git ls-files --others --exclude-standard | grep -v '^build/' | head -n 5 || true)
[ -z "$untracked" ] || echo "NOTE: files git does not track are not in the second build: $untracked"
begin=$(date +%s)
(
  umask 0027
  export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8
  build "$second" "${presets[@]}"
)
second_time=$(($(date +%s) - begin))
echo "first builds brought up to date and packed in $first_time s; the second builds took $second_time s"

# --- Comparing ----------------------------------------------------------------
# pe_regions A B: each PE header field or section where the two exes
# differ, with its first differing offset and how many bytes differ there.
pe_regions() {
  local pe
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  local sections="" idx name size off rest
  while read -r idx name size _ _ off rest; do
    [[ $idx =~ ^[0-9]+$ ]] && sections+="$name $((16#$size)) $((16#$off))"$'\n'
  done < <(objdump -h "$1")
  { cmp -l "$1" "$2" || true; } | awk -v pe="$pe" -v sections="$sections" '
    BEGIN { n = split(sections, line, "\n") - 1
            for (i = 1; i <= n; i++) { split(line[i], f, " "); name[i] = f[1]; size[i] = f[2]; start[i] = f[3] } }
    $1 ~ /^[0-9]+$/ {
      off = $1 - 1; where = "the headers or between sections"
      if (off - pe >= 8 && off - pe < 12) where = "the COFF header TimeDateStamp"
      else if (off - pe >= 88 && off - pe < 92) where = "the optional header CheckSum"
      else for (i = 1; i <= n; i++) if (off >= start[i] && off < start[i] + size[i]) { where = "section " name[i]; break }
      if (!(where in count)) { order[++k] = where; first[where] = off }
      count[where]++ }
    END { for (i = 1; i <= k; i++) printf "in %s: %d bytes, the first at offset %d (0x%x)\n", order[i], count[order[i]], first[order[i]], first[order[i]] }'
  # What text differs, where some does (a date, a path).
  diff <(strings -a -n 6 "$1") <(strings -a -n 6 "$2") | grep '^[<>]' | head -n 4 | sed 's/^/text /' || true
}

# members_that_differ A B: the members of two zips or .debs whose contents
# or listed attributes differ.
members_that_differ() {
  local a=$1 b=$2 x
  for x in a b; do
    mkdir -p "$work/cmp/$x"
    local file=$a
    [ $x = b ] && file=$b
    case $file in
      *.zip) unzip -q -o "$file" -d "$work/cmp/$x/files"
             zipinfo -l "$file" | sed 1d >"$work/cmp/$x/list" ;;
      *.deb) dpkg-deb -x "$file" "$work/cmp/$x/files"
             dpkg-deb -e "$file" "$work/cmp/$x/files/DEBIAN"
             dpkg-deb --fsys-tarfile "$file" | tar tv --full-time >"$work/cmp/$x/list"
             ar tv "$file" >>"$work/cmp/$x/list" ;;
    esac
  done
  diff -r -q "$work/cmp/a/files" "$work/cmp/b/files" | sed "s|$work/cmp/./files/||g" | head -n 10 || true
  diff "$work/cmp/a/list" "$work/cmp/b/list" | head -n 10 || true
  rm -rf "$work/cmp"
}

different=0
printf '%-40s %-64s %s\n' artefact "first build ($root)" "second build ($second)"
compare() {
  local name=$1 a=$root/$1 b=$second/$1 first_differ
  [ -f "$a" ] && [ -f "$b" ] || fail "no $name in both builds"
  printf '%-40s %-64s %s\n' "$name" "$(sha256sum <"$a" | cut -d' ' -f1)" "$(sha256sum <"$b" | cut -d' ' -f1)"
  cmp -s "$a" "$b" && return 0
  different=$((different + 1))
  # cmp counts bytes from 1; offsets here count from 0, as objdump's do.
  # One file may be the other's beginning: cmp then names the byte after it.
  first_differ=$({ cmp "$a" "$b" 2>&1 || true; } |
    sed -n 's/.* differ: \(byte\|char\) \([0-9]*\),.*/\2/p; s/^cmp: EOF on .* after \(byte\|char\) \([0-9]*\).*/\2/p' | head -n 1)
  first_differ=$((first_differ - 1))
  echo "DIFFERS: $name, $({ cmp -l "$a" "$b" || true; } | wc -l) bytes, the first at offset $first_differ ($(printf '0x%x' "$first_differ"))"
  case $name in
    *.exe) pe_regions "$a" "$b" | sed 's/^/  /' ;;
    *.zip | *.deb) members_that_differ "$a" "$b" | sed 's/^/  /' ;;
    *) diff "$a" "$b" | head -n 6 | sed 's/^/  /' || true ;;
  esac
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$a" "$b" 2>/dev/null | head -n 40 | sed 's/^/  diffoscope: /' || true
  fi
}
for preset in "${presets[@]}"; do
  if [ "$preset" = run ]; then
    compare "$(cd "$root" && ls build/run/kq-dadeded_*.deb)"
  else
    compare "build/$preset/$exe"
    compare "$(cd "$root" && ls "build/$preset/KQ-REZ-V1-"*"-$preset.zip")"
    compare "build/$preset/SHA256SUMS"
  fi
done
[ "$different" -eq 0 ] || fail "$different artefacts differ between two builds of the same source"
echo "the same in both builds: every artefact of ${presets[*]}"
