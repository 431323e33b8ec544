#!/usr/bin/env bash
# Checks the house style over the whole tree: every C and C++ file laid out as the checked-in
# .clang-format says (Debian 12's clang-format), and every shell script clean under shellcheck.
# A deliberate exception is marked where it stands (`// clang-format off`, or
# `# shellcheck disable=SCxxxx # why`). Prints each file that differs; exits 1 if any does.
# `--fix` lays the C and C++ files out in place instead (the scripts are for a person to mend).
# Usage: check-format.sh [--fix]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
fix=0
[ "${1:-}" = --fix ] && fix=1

for tool in clang-format shellcheck; do
  command -v "$tool" >/dev/null || { echo "check-format: $tool is not installed" >&2; exit 2; }
done

# The tree's own files: what git tracks in a checkout, every file below here otherwise (a source
# archive), never the build folders.
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z
  else
    find . -path './build*' -prune -o -path ./.git -prune -o -type f -printf '%P\0'
  fi
}
sources=()
scripts=()
while IFS= read -r -d '' file; do
  case "$file" in
    *.cpp | *.h | *.c) sources+=("$file") ;;
    *.sh) scripts+=("$file") ;;
    *.*) ;;
    *) if head -n 1 "$file" 2>/dev/null | grep -qE '^#!.*\b(ba)?sh\b'; then scripts+=("$file"); fi ;;
  esac
done < <(list_files)

status=0
if [ "$fix" -eq 1 ]; then
  clang-format -i "${sources[@]}"
else
  # One run over every file; each difference is reported as "FILE:LINE:COLUMN: error: ...".
  differ=$({ clang-format --dry-run -Werror "${sources[@]}" 2>&1 || true; } |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
  if [ -n "$differ" ]; then
    while read -r file; do echo "not as .clang-format lays it out: $file"; done <<<"$differ"
    echo "(tools/check-format.sh --fix lays them out)"
    status=1
  fi
fi
shellcheck -x -P SCRIPTDIR "${scripts[@]}" || status=1
echo "checked ${#sources[@]} C and C++ files and ${#scripts[@]} shell scripts"
exit "$status"
