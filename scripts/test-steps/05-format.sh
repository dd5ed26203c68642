#!/usr/bin/env bash
# Every C++ file of the project is as .clang-format writes it (Debian 12's
# clang-format 14: another version may format a few lines otherwise). Names
# each file that differs, with the first lines that would change; to mend
# them: git ls-files '*.cpp' '*.hpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/../.."
format=$(command -v clang-format-14 || command -v clang-format)
echo "$("$format" --version)"
unformatted=0
while IFS= read -r file; do
  if ! "$format" --dry-run --Werror "$file" 2>/dev/null; then
    unformatted=$((unformatted + 1))
    echo "not formatted: $file"
    "$format" "$file" | diff -u "$file" - | sed -n '3,12p' | sed 's/^/    /'
  fi
done < <(git ls-files '*.cpp' '*.hpp' '*.h')
((unformatted == 0)) || { echo "$unformatted file(s) not formatted"; exit 1; }
echo "every file formatted"
