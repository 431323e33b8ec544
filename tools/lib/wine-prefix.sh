# shellcheck shell=bash
# Wine prefixes for running the Windows build, in one place. Source it (bash).
#
# Every Wine program run here gets a prefix of its own, and with it a Wine server of its own
# started under the caller's display (or none). Two programs sharing a prefix share its server and
# the desktop process that server started: a program started after one that ran without a
# display finds that desktop without one and cannot create its window. A private prefix rules
# that out whatever the order or timing of the runs.
#
# Making a prefix takes Wine 10-20 s, so a prepared one can be copied instead:
#   wine_template_make DIR   makes a prefix in DIR and ends its server; exported as
#                            PUCHIMERAN_WINE_TEMPLATE, every later wine_prefix_start copies it
#   wine_prefix_start        makes a private prefix (a copy of $PUCHIMERAN_WINE_TEMPLATE when set,
#                            else a new one, made by Wine on the first start) and exports WINEPREFIX
#   wine_prefix_end          ends the prefix's server, waits for it, and removes the prefix
export WINEDEBUG=${WINEDEBUG:--all}
# Wine turns Windows file names into the system's through the locale: without a UTF-8 one (a bare
# environment has none) the logs' and the music's Japanese names cannot be made or found.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

wine_template_make() {
  local dir=$1
  mkdir -p "$dir"
  # No display while it is made: nothing of the template's own desktop is kept anyway.
  WINEPREFIX=$dir env -u DISPLAY -u WAYLAND_DISPLAY wineboot -i >/dev/null 2>&1 || true
  WINEPREFIX=$dir wineserver -w 2>/dev/null || true
  [ -f "$dir/system.reg" ] || { echo "Wine could not make a prefix in $dir" >&2; return 1; }
  export PUCHIMERAN_WINE_TEMPLATE=$dir
}

wine_prefix_start() {
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/wine-prefix.XXXXXX")
  export WINEPREFIX
  local template=${PUCHIMERAN_WINE_TEMPLATE:-} file
  if [ -n "$template" ] && [ -f "$template/system.reg" ]; then
    # The prefix's program files (some 700 MB of DLLs and programs that Wine only reads) are
    # hard links to the template's; every other file (the registry, win.ini and the like, which
    # Wine rewrites) is a copy of its own.
    cp -al "$template/." "$WINEPREFIX/"
    while IFS= read -r -d '' file; do
      cp -p --remove-destination "$template/$file" "$WINEPREFIX/$file"
    done < <(cd "$template" && find . -type f ! -iname '*.dll' ! -iname '*.exe' ! -iname '*.drv' \
      ! -iname '*.sys' ! -iname '*.ocx' ! -iname '*.cpl' ! -iname '*.acm' ! -iname '*.ax' \
      ! -iname '*.tlb' ! -iname '*.ds' ! -iname '*.com' -print0)
  fi
}

wine_prefix_end() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  # The server may have gone already (it lingers a few seconds after the last program): no error.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  WINEPREFIX=
}
