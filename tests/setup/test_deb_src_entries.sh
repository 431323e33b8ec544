#!/usr/bin/env bash
# tools/lib/deb-src-entries.sh against the shapes of apt source files found on Debian 12 systems:
# each case's entries must be the expected ones (the one-line file it makes, then the deb822 one),
# and apt itself must accept them read together with the files they were made from (no
# conflicting options between deb and deb-src).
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
|deb-src http://deb.debian.org/debian bookworm main contrib
"
  "one-line with options in brackets, comments and deb-src lines|sources.list|# deb http://example.invalid/x bookworm main
deb [ arch=amd64 signed-by=$key ] http://deb.debian.org/debian-security bookworm-security main
deb-src http://deb.debian.org/debian bookworm main
|deb-src [ arch=amd64 signed-by=$key ] http://deb.debian.org/debian-security bookworm-security main
"
  "one-line with every option apt checks for a twin, and a comment after the entry|sources.list|deb [check-valid-until=no allow-insecure=yes trusted=yes arch=amd64,i386 lang=en signed-by=$key] http://deb.debian.org/debian bookworm main # old snapshot
deb [allow-weak=yes by-hash=no pdiffs=no] http://deb.debian.org/debian bookworm-updates main#no space
|deb-src [check-valid-until=no allow-insecure=yes trusted=yes arch=amd64,i386 lang=en signed-by=$key] http://deb.debian.org/debian bookworm main
deb-src [allow-weak=yes by-hash=no pdiffs=no] http://deb.debian.org/debian bookworm-updates main
"
  "the installer's DVD entry is skipped, with and without options|sources.list|deb cdrom:[Debian GNU/Linux 12.0.0 _Bookworm_ - Official amd64 DVD Binary-1 20230610-10:23]/ bookworm contrib main
deb [arch=amd64] cdrom:[Debian GNU/Linux 12.0.0 _Bookworm_ - Official amd64 DVD Binary-2 20230610-10:23]/ bookworm main
deb http://deb.debian.org/debian bookworm main
|deb-src http://deb.debian.org/debian bookworm main
"
  "a flat repository: a suite ending in / and no components|local.list|deb [trusted=yes] file:/srv/repo ./
|deb-src [trusted=yes] file:/srv/repo ./
"
  "a deb822 stanza with options, a comment first, and a disc stanza left out|extra.sources|# the archive as of one day
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Check-Valid-Until: no
Allow-Insecure: yes
Architectures: amd64 i386

Types: deb
URIs: cdrom:[Debian_12.0.0_DVD_Binary-1]/
Suites: bookworm
Components: main
|# the archive as of one day
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Check-Valid-Until: no
Allow-Insecure: yes
Architectures: amd64 i386

"
  "a deb822 stanza of both types is not repeated|both.sources|Types: deb deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
|"
  "only comments: nothing is made|sources.list|# deb http://deb.debian.org/debian bookworm main
|"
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
  if ! bash "$convert" "$parts" "$parts/$file" "$parts/missing.list" "$parts/missing.sources"; then
    echo "FAIL: $name: the converter failed" >&2
    failed=1
  elif [ "$(cat "$parts"/puchimeran-deb-src.{list,sources} 2>/dev/null; echo .)" != "$expected." ]; then
    echo "FAIL: $name: made" >&2
    cat "$parts"/puchimeran-deb-src.{list,sources} 2>/dev/null | sed 's/^/  | /' >&2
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
