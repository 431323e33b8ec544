#!/usr/bin/env bash
# Prints, as deb822 stanzas, a deb-src entry for every deb entry of the apt source files given:
# `*.sources` files are deb822 (their deb stanzas come out again as deb-src), any other file holds
# one-line "deb [options] URI suite components" entries. Files that do not exist are skipped, so
# the caller can name every place apt reads. Used by install-deps.sh.
set -euo pipefail

for file in "$@"; do
  [ -e "$file" ] || continue
  case "$file" in
    *.sources)
      sed -n '/./,$p' "$file" | awk -v RS= -v ORS='\n\n' '/(^|\n)Types:[^\n]*[ \t]deb([ \t]|\n|$)/ {
        sub(/(^|\n)Types:[^\n]*/, (substr($0, 1, 6) == "Types:" ? "" : "\n") "Types: deb-src"); print }'
      ;;
    *)
      awk '$1 == "deb" {
             # "[opt=value ...]" options: deb-src needs the same keyring (and trust) as deb.
             keyring = ""; trusted = ""
             if (match($0, /\[[^]]*\]/)) {
               n = split(substr($0, RSTART + 1, RLENGTH - 2), opts, /[ \t]+/)
               for (k = 1; k <= n; k++) {
                 if (opts[k] ~ /^signed-by=/) keyring = substr(opts[k], 11)
                 if (opts[k] ~ /^trusted=/) trusted = substr(opts[k], 9)
               }
               $0 = substr($0, 1, RSTART - 1) substr($0, RSTART + RLENGTH)
             }
             printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $2, $3
             for (j = 4; j <= NF; j++) printf " %s", $j
             printf "\n"
             if (keyring != "") printf "Signed-By: %s\n", keyring
             if (trusted != "") printf "Trusted: %s\n", trusted
             printf "\n" }' "$file"
      ;;
  esac
done
