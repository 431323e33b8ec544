#!/usr/bin/env bash
# What a Linux desktop learns of replay files from the installed game (`cmake --install` into a
# fresh prefix, which brings the prefix's databases up to date itself): the type by its name
# and by the bytes a replay starts with, its icon, and the desktop entry that opens it with the
# file (Exec=puchimeran %f). The type is asked of GIO, as file managers do, with the prefix as
# the only data folder. Arguments: the build folder.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)

cmake --install "$build" --prefix "$work/prefix" >/dev/null
share=$work/prefix/share
[ -s "$share/mime/packages/jp.puchimeran.puchimeran.xml" ] || fail "no type definition installed"
[ -s "$share/mime/mime.cache" ] || fail "the install did not update the type database"
for size in 16 32 48 256; do
  [ -s "$share/icons/hicolor/${size}x$size/mimetypes/application-x-puchimeran-replay.png" ] ||
    fail "no $size-pixel replay icon"
done
grep -qx 'application/x-puchimeran-replay=jp.puchimeran.puchimeran.desktop;' "$share/applications/mimeinfo.cache" ||
  fail "the desktop database does not open replays with the game: $(cat "$share/applications/mimeinfo.cache" 2>/dev/null)"
grep -qx 'Exec=puchimeran %f' "$share/applications/jp.puchimeran.puchimeran.desktop" || fail "the entry does not take the file"

# The type by name, by content under another name, and a file of another kind.
cp "$here/../data/replays/window.replay" "$work/game.replay"
cp "$here/../data/replays/window.replay" "$work/sent-by-a-friend.dat"
printf 'some notes\n' >"$work/notes.txt"
type_of() {
  env -u XDG_DATA_HOME XDG_DATA_DIRS="$share" XDG_DATA_HOME="$work/no-home" \
    gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
for file in game.replay sent-by-a-friend.dat; do
  [ "$(type_of "$work/$file")" = application/x-puchimeran-replay ] || fail "$file is taken for $(type_of "$work/$file")"
done
[ "$(type_of "$work/notes.txt")" != application/x-puchimeran-replay ] || fail "any file is taken for a replay"
echo "ok: replays known by name and content, with their icon and the game to open them"
