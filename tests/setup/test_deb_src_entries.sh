#!/usr/bin/env bash
# tools/lib/deb-src-entries.sh against the shapes of apt source files found on Debian 12 systems:
# each case's entries must be the expected ones, and apt itself must accept them read together
# with the files they were made from (no conflicting options between deb and deb-src).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
convert="$here/../../tools/lib/deb-src-entries.sh"
key=/usr/share/keyrings/debian-archive-keyring.gpg
security="URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $key"

# name | file | contents | entries made
cases=(
  "deb822 only, as Debian's own images|debian.sources|Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $key

Types: deb
$security
|Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $key

Types: deb-src
$security

"
  "one-line, as debootstrap writes|sources.list|deb http://deb.debian.org/debian bookworm main contrib
|Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main contrib

"
  "one-line with options in brackets, comments and deb-src lines|sources.list|# deb http://example.invalid/x bookworm main
deb [ arch=amd64 signed-by=$key ] http://deb.debian.org/debian-security bookworm-security main
deb-src http://deb.debian.org/debian bookworm main
|Types: deb-src
$security

"
  "a deb822 stanza that is only deb-src is not repeated|other.sources|Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
|"
  "no source files at all|sources.list||"
)

failed=0
for case in "${cases[@]}"; do
  IFS='|' read -r -d '' name file contents expected < <(printf '%s\0' "$case")
  parts=$(mktemp -d)
  [ -n "$contents" ] && printf '%s' "$contents" >"$parts/$file"
  if ! bash "$convert" "$parts/$file" "$parts/missing.list" "$parts/missing.sources" \
    >"$parts/zz-made.sources"; then
    echo "FAIL: $name: the converter failed" >&2
    failed=1
  elif [ "$(cat "$parts/zz-made.sources"; echo .)" != "$expected." ]; then
    echo "FAIL: $name: made" >&2
    sed 's/^/  | /' "$parts/zz-made.sources" >&2
    echo "expected" >&2
    printf '%s' "$expected" | sed 's/^/  | /' >&2
    failed=1
  elif ! apt-get -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$parts" indextargets \
    >/dev/null 2>"$parts/err" || [ -s "$parts/err" ]; then
    echo "FAIL: $name: apt rejects the sources: $(cat "$parts/err")" >&2
    failed=1
  else
    echo "ok: $name"
  fi
  rm -rf "$parts"
done
exit $failed
