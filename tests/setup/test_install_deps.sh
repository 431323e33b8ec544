#!/usr/bin/env bash
# tools/lib/install-deps.sh's handling of the apt sources, on a private apt configuration
# (APT_CONFIG: its own sources, lists and cache, local file: repositories, no network): a deb-src
# entry is added in the form of its deb twin and kept only when apt-get update passes with it;
# sources it cannot mirror change nothing; a package counts as installed for the architecture it
# needs (a library installed for two architectures among them); an unknown mode is refused. Needs
# root (the script changes apt sources only as root); skipped otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
install_deps="$here/../../tools/lib/install-deps.sh"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Two flat repositories: one with both indexes, one with no source index.
mkdir -p "$work/full" "$work/binary-only"
: >"$work/full/Packages"
: >"$work/full/Sources"
: >"$work/binary-only/Packages"

# name | sources.list | status | what the output must hold | deb-src file left afterwards (or -)
cases=(
  "one-line entry with options: the same options on the deb-src|deb [trusted=yes check-valid-until=no] file:$work/full ./|0|Added deb-src entries|deb-src [trusted=yes check-valid-until=no] file:$work/full ./"
  "apt-get update fails with the new entry: it is taken out again|deb [trusted=yes] file:$work/binary-only ./|1|taken out again|-"
  "only a disc: nothing to mirror, nothing written|deb cdrom:[Debian_12_DVD]/ bookworm main|1|add a deb-src entry for Debian's archive by hand|-"
  "a deb-src entry already there: nothing added|deb [trusted=yes] file:$work/full ./
deb-src [trusted=yes] file:$work/full ./|0|Debian packages for windows|-"
)

failed=0
for case in "${cases[@]}"; do
  IFS='|' read -r -d '' name list status expect left < <(printf '%s\0' "$case")
  root=$work/apt
  rm -rf "$root"
  mkdir -p "$root/parts" "$root/lists/partial" "$root/cache/archives/partial"
  printf '%s\n' "$list" >"$root/sources.list"
  cat >"$root/apt.conf" <<CONF
Dir::Etc::SourceList "$root/sources.list";
Dir::Etc::SourceParts "$root/parts/";
Dir::State::Lists "$root/lists/";
Dir::Cache "$root/cache/";
CONF
  got=0
  APT_CONFIG=$root/apt.conf bash "$install_deps" windows >"$work/out" 2>&1 || got=$?
  made=$(cat "$root/parts"/* 2>/dev/null || true)
  if [ "$got" != "$status" ]; then
    echo "FAIL: $name: status $got, expected $status" >&2
    failed=1
  elif ! grep -qF -- "$expect" "$work/out"; then
    echo "FAIL: $name: the output lacks \"$expect\"" >&2
    failed=1
  elif [ "$status" != 0 ] && grep -q "^Added" "$work/out"; then
    echo "FAIL: $name: says it added entries" >&2
    failed=1
  elif [ "$left" = - ] && [ -n "$made" ]; then
    echo "FAIL: $name: left a sources file: $made" >&2
    failed=1
  elif [ "$left" != - ] && [ "$made" != "$left" ]; then
    echo "FAIL: $name: made \"$made\", expected \"$left\"" >&2
    failed=1
  else
    echo "ok: $name"
    continue
  fi
  sed 's/^/  | /' "$work/out" >&2
done

# Which packages count as installed, with stand-ins for dpkg-query (each package installed for
# amd64 and for arm64 unless a case's rows say otherwise), dpkg (an amd64 machine that knows
# arm64) and id (not root, so the script names what is missing and stops before apt).
stubs=$work/stubs
mkdir -p "$stubs"
cat >"$stubs/dpkg-query" <<'SH'
#!/usr/bin/env bash
# dpkg-query -W -f='${Status}|${Architecture}\n' NAME
name=${!#}
rows=$(grep "^$name|" "$STATUS_ROWS" | cut -d'|' -f2-)
printf '%s\n' "${rows:-install ok installed|amd64
install ok installed|arm64}"
SH
cat >"$stubs/dpkg" <<'SH'
#!/bin/sh
case "$1" in --print-architecture) echo amd64 ;; --print-foreign-architectures) echo "${FOREIGN_ARCHS-arm64}" ;; *) exit 1 ;; esac
SH
printf '#!/bin/sh\necho 1000\n' >"$stubs/id"
chmod +x "$stubs"/*

# name | mode | dpkg's row of a package that differs (package/status/architecture) | status |
# what the output must hold | what it must not hold
status_cases=(
  "a library for both architectures is installed for each|arm64||0|Debian packages for arm64: all|missing"
  "a library for the machine alone lacks its arm64 half|arm64|libsdl2-dev/install ok installed/amd64|1| libsdl2-dev:arm64|crossbuild"
  "an architecture-independent package counts|arm64|crossbuild-essential-arm64/install ok installed/all|0|Debian packages for arm64: all|missing"
  "configuration files left are not a package|arm64|qemu-user-static/deinstall ok config-files/amd64|1|missing: qemu-user-static|libsdl2"
  "the arm64 half alone is not the machine's library|play|libsdl2-dev/install ok installed/arm64|1|missing: libsdl2-dev|libsdl2-ttf"
)
for case in "${status_cases[@]}"; do
  IFS='|' read -r name mode row status expect refuse <<<"$case"
  printf '%s' "${row:+$row$'\n'}" | tr / '|' >"$work/rows"
  got=0
  PATH=$stubs:$PATH STATUS_ROWS=$work/rows bash "$install_deps" "$mode" >"$work/out" 2>&1 || got=$?
  if [ "$got" != "$status" ]; then
    echo "FAIL: $name: status $got, expected $status" >&2
  elif ! grep -qF -- "$expect" "$work/out"; then
    echo "FAIL: $name: the output lacks \"$expect\"" >&2
  elif grep -qF -- "$refuse" "$work/out"; then
    echo "FAIL: $name: the output holds \"$refuse\"" >&2
  else
    echo "ok: $name"
    continue
  fi
  failed=1
  sed 's/^/  | /' "$work/out" >&2
done

# A machine whose dpkg does not know arm64 yet: the command given to root adds it first.
echo "libsdl2-dev|install ok installed|amd64" >"$work/rows"
PATH=$stubs:$PATH STATUS_ROWS=$work/rows FOREIGN_ARCHS="" bash "$install_deps" arm64 >"$work/out" 2>&1 || true
if grep -qF "dpkg --add-architecture arm64 && apt-get update && apt-get install" "$work/out"; then
  echo "ok: arm64 unknown to dpkg: the command adds it first"
else
  echo "FAIL: arm64 unknown to dpkg: $(cat "$work/out")" >&2
  failed=1
fi

status=0
bash "$install_deps" no-such-mode >"$work/out" 2>&1 || status=$?
if [ $status -ne 0 ] && grep -q "unknown mode 'no-such-mode'" "$work/out"; then
  echo "ok: an unknown mode is refused"
else
  echo "FAIL: an unknown mode: status $status, $(cat "$work/out")" >&2
  failed=1
fi
exit $failed
