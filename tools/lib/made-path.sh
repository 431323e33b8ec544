#!/usr/bin/env bash
# LOG NAME: prints the path a build named for its file NAME on a `made: PATH` line of its output
# in LOG (the build scripts end with one such line for every file they make); nothing when it
# named none.
set -euo pipefail
sed -n 's/^made: //p' "$1" | awk -v f="$2" '{ n = split($0, p, "/") } p[n] == f { print; exit }'
