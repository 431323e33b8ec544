#!/usr/bin/env bash
# What a download must carry to be passed on: its version where a player sees it, the licence
# texts of everything in it, and fonts named as their licence asks (the page's cut-down font
# under a name of its own, the zip's unmodified IPAGothic under its own name).
#   check_contents.sh zip ZIP VERSION     the Windows zip
#   check_contents.sh site FOLDER VERSION the web site
set -euo pipefail
kind=$1
target=$2
version=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# A font's names (family, full, PostScript) through fontTools (Debian's fonttools).
names() {
  /usr/bin/python3 -c 'import sys; from fontTools.ttLib import TTFont
n = TTFont(sys.argv[1])["name"]; print(*(n.getDebugName(i) for i in (1, 4, 6)), sep="|")' "$1"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case "$kind" in
  zip)
    unzip -q "$target" -d "$work"
    root=$work/puchimeran
    grep -q "(puchimeran) $version for Windows" "$root/README.txt" || fail "README.txt does not name version $version"
    licenses=(puchimeran.txt copyright.txt SDL2.txt SDL2_ttf.txt SDL2_mixer.txt SDL2_image.txt FreeType.txt
      libepoxy.txt IPAGothic.txt mingw-w64-runtime.txt gcc-runtime.txt debian-sources.txt)
    [ "$(names "$root/fonts/ipag.ttf")" = "IPAGothic|IPAGothic|IPAGothic" ] ||
      fail "fonts/ipag.ttf is not the unmodified IPAGothic"
    ;;
  site)
    root=$target
    grep -q "version $version · MIT License · <a href=\"licenses/index.html\">" "$root/index.html" ||
      fail "the page's about line does not name version $version and link to its licences"
    licenses=(index.html puchimeran.txt copyright.txt SDL2.txt SDL2_ttf.txt SDL2_mixer.txt SDL2_image.txt
      FreeType.txt emscripten.txt musl.txt IPAGothic.txt debian-sources.txt)
    # Every licence the index links to is there.
    while read -r link; do
      [ -s "$root/licenses/$link" ] || fail "licenses/index.html links to $link, which is not there"
    done < <(grep -o 'href="[^"]*"' "$root/licenses/index.html" | cut -d'"' -f2)
    name=$(names "$root/fonts/gothic.ttf")
    [ "$name" = "Puchimeran Gothic Subset|Puchimeran Gothic Subset|PuchimeranGothicSubset" ] ||
      fail "the page's cut-down font is named '$name', not as a font of its own"
    ;;
  *) echo "usage: check_contents.sh zip|site TARGET VERSION" >&2; exit 2 ;;
esac
for file in "${licenses[@]}"; do
  [ -s "$root/licenses/$file" ] || fail "no licenses/$file"
done
grep -q "^MIT License" "$root/licenses/puchimeran.txt" || fail "licenses/puchimeran.txt is not the MIT License"
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$root/licenses/copyright.txt" ||
  fail "licenses/copyright.txt is not the machine-readable copyright file"
[ $failed = 0 ] && echo "ok: $kind $target: version $version, ${#licenses[@]} licence files, fonts named as their licence asks"
exit $failed
