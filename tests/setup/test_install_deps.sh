#!/usr/bin/env bash
# tools/lib/install-deps.sh's handling of the apt sources, on a private apt configuration
# (APT_CONFIG: its own sources, lists and cache, local file: repositories, no network): a deb-src
# entry is added in the form of its deb twin and kept only when apt-get update passes with it;
# sources it cannot mirror change nothing; an unknown mode is refused. Needs root (the script
# changes apt sources only as root); skipped otherwise.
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

status=0
bash "$install_deps" no-such-mode >"$work/out" 2>&1 || status=$?
if [ $status -ne 0 ] && grep -q "unknown mode 'no-such-mode'" "$work/out"; then
  echo "ok: an unknown mode is refused"
else
  echo "FAIL: an unknown mode: status $status, $(cat "$work/out")" >&2
  failed=1
fi
exit $failed
