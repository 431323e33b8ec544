#!/usr/bin/env bash
# Every PNG icon is as large as its name says (puchimeran-<size>.png and replay-<size>.png are
# <size> x <size>).
# Argument: the icons folder.
set -euo pipefail
checked=0
for png in "$1"/puchimeran-*.png "$1"/replay-*.png; do
  size=${png##*-}
  size=${size%.png}
  actual=$(identify -format '%wx%h' "$png")
  [ "$actual" = "${size}x$size" ] || { echo "FAIL: $png is $actual, not ${size}x$size" >&2; exit 1; }
  checked=$((checked + 1))
done
[ $checked -gt 0 ] || { echo "FAIL: no icons in $1" >&2; exit 1; }
echo "$checked icons of the sizes their names give"
