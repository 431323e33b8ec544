#!/usr/bin/env bash
# Runs a Windows program under Wine and returns its exit status. The Wine prefix is $WINEPREFIX
# when set (tools/lib/test-windows.sh makes one per test run); otherwise a temporary one is made for
# this call and removed after it.
set -uo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX=$(mktemp -d)
  export WINEPREFIX
  # The server may have gone already (it lingers a few seconds after the last program): no error.
  trap 'wineserver -k 2>/dev/null || true; wineserver -w 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
fi
wine "$@"
