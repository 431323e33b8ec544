#!/usr/bin/env bash
# Makes a deb-src entry for every deb entry of the apt source files given, each in the form of
# its deb twin and with every one of its options, since apt refuses a deb-src whose options differ
# from those of the deb entry for the same archive ("Conflicting values set for option ..."), and
# an option written one way in a one-line entry and the other way in a deb822 stanza counts as
# different. Usage: deb-src-entries.sh OUTDIR FILE...
#   `*.sources` files are deb822: their deb stanzas come out again as deb-src stanzas in
#   OUTDIR/puchimeran-deb-src.sources;
#   any other file holds one-line "deb [options] URI suite [components]" entries: each comes out
#   again as "deb-src [options] URI suite [components]" in OUTDIR/puchimeran-deb-src.list.
# A file is written only when it has an entry. Entries for a CD or DVD (cdrom:) are skipped, and
# so are files that do not exist, so the caller can name every place apt reads. Used by
# install-deps.sh.
set -euo pipefail
out=$1
shift
list=$out/puchimeran-deb-src.list
sources=$out/puchimeran-deb-src.sources
rm -f "$list" "$sources"

for file in "$@"; do
  [ -e "$file" ] || continue
  case "$file" in
    *.sources)
      # Stanzas are separated by empty lines; a stanza of type deb (and not deb-src already)
      # whose URIs are not a disc comes out again with the type deb-src.
      sed -n '/./,$p' "$file" | awk -v RS= -v ORS='\n\n' '
        {
          types = ""; uris = ""
          n = split($0, lines, "\n")
          for (i = 1; i <= n; i++) {
            if (lines[i] ~ /^[Tt]ypes:/) types = " " substr(lines[i], 7) " "
            if (lines[i] ~ /^URIs:/) uris = substr(lines[i], 6)
          }
          gsub(/[ \t]+/, " ", types)
          if (types !~ / deb / || types ~ / deb-src /) next
          if (uris ~ /(^|[ \t])cdrom:/) next
          sub(/(^|\n)[Tt]ypes:[^\n]*/, (substr($0, 1, 6) ~ /^[Tt]ypes:/ ? "" : "\n") "Types: deb-src")
          print
        }' >>"$sources"
      ;;
    *)
      # A "#" starts a comment anywhere on a line, as apt reads it.
      sed -e 's/#.*//' "$file" | awk '
        $1 == "deb" {
          line = $0
          sub(/^[ \t]*deb[ \t]+/, "", line)
          options = ""
          if (substr(line, 1, 1) == "[") {
            end = index(line, "]")
            if (end == 0) next
            options = substr(line, 1, end)
            line = substr(line, end + 1)
          }
          n = split(line, rest, /[ \t]+/)
          uri = (rest[1] == "" ? rest[2] : rest[1])
          if (uri ~ /^cdrom:/) next
          sub(/^[ \t]+/, "", line)
          sub(/[ \t]+$/, "", line)
          print "deb-src " (options == "" ? "" : options " ") line
        }' >>"$list"
      ;;
  esac
done
for made in "$list" "$sources"; do
  [ -s "$made" ] || rm -f "$made"
done
