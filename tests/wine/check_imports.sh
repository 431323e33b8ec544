#!/usr/bin/env bash
# Every DLL that the programs and DLLs of the Windows zip import is either in the zip or one of
# Windows' protected system DLLs (its KnownDLLs, which Windows takes only from the system folder).
# Any other imported DLL (winmm.dll, version.dll) Windows would take from the program's folder
# first, before any of the program's code runs: such DLLs must be delay-loaded (see
# platform/windows/delay_load.cmake), and then they are not in the import table. Argument: the
# zip.
set -euo pipefail
zip=$(realpath "$1")
[ -f "$zip" ] || { echo "FAIL: no zip at $zip (tools/build-windows.sh makes it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"

# The KnownDLLs of Windows 10 and 11 (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\
# KnownDLLs), lower case, and ntdll.dll, which the system itself maps into every process. The
# api-ms-win-* sets are resolved by the system's loader itself.
known_dlls=" advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll
  gdiplus.dll imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll
  ntdll.dll ole32.dll oleaut32.dll psapi.dll rpcrt4.dll sechost.dll setupapi.dll shcore.dll
  shell32.dll shlwapi.dll user32.dll wldap32.dll ws2_32.dll "
known_dlls=" $(tr -s ' \n' '  ' <<<"$known_dlls") "
binaries=$(cd "$work" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \) | sed 's|^\./||')
[ -n "$binaries" ] || { echo "FAIL: no program in the zip" >&2; exit 1; }
shipped=" $(for b in $binaries; do basename "$b" | tr '[:upper:]' '[:lower:]'; done | tr '\n' ' ') "
bad=0
for binary in $binaries; do
  imports=$(x86_64-w64-mingw32-objdump -p "$work/$binary" | sed -n 's/^\s*DLL Name: //p' |
    tr '[:upper:]' '[:lower:]' | LC_ALL=C sort -u)
  [ -n "$imports" ] || { echo "FAIL: $binary: no import table found" >&2; exit 1; }
  for dll in $imports; do
    if [[ $dll == api-ms-win-* ]] || [[ $known_dlls == *" $dll "* ]]; then
      echo "ok: $binary imports $dll (Windows, a KnownDLL)"
    elif [[ $shipped == *" $dll "* ]]; then
      echo "ok: $binary imports $dll (in the zip)"
    else
      echo "FAIL: $binary imports $dll, which is neither in the zip nor one of Windows' KnownDLLs (a copy beside the program would be loaded; delay-load it)" >&2
      bad=1
    fi
  done
done
[ $bad -eq 0 ] && echo "PASS"
exit $bad
