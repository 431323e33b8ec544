#!/usr/bin/env bash
# Every DLL that the programs and DLLs of the Windows zip import is either in the zip or one that
# every Windows 10 and 11 has. Argument: the zip.
set -euo pipefail
zip=$(realpath "$1")
[ -f "$zip" ] || { echo "FAIL: no zip at $zip (tools/build-windows.sh makes it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"

# Part of every Windows 10 and 11 (lower case). The api-ms-win-* sets are resolved by the
# system's loader itself.
system_dlls=" advapi32.dll bcrypt.dll cfgmgr32.dll comctl32.dll comdlg32.dll crypt32.dll
  dinput8.dll dwmapi.dll dxgi.dll gdi32.dll hid.dll imm32.dll kernel32.dll kernelbase.dll
  msvcrt.dll ntdll.dll ole32.dll oleaut32.dll opengl32.dll setupapi.dll shell32.dll shlwapi.dll
  ucrtbase.dll user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll xinput1_4.dll "
binaries=$(cd "$work" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \) | sed 's|^\./||')
[ -n "$binaries" ] || { echo "FAIL: no program in the zip" >&2; exit 1; }
shipped=" $(for b in $binaries; do basename "$b" | tr 'A-Z' 'a-z'; done | tr '\n' ' ') "
bad=0
for binary in $binaries; do
  imports=$(x86_64-w64-mingw32-objdump -p "$work/$binary" | sed -n 's/^\s*DLL Name: //p' |
    tr 'A-Z' 'a-z' | LC_ALL=C sort -u)
  [ -n "$imports" ] || { echo "FAIL: $binary: no import table found" >&2; exit 1; }
  for dll in $imports; do
    if [[ $dll == api-ms-win-* ]] || [[ $system_dlls == *" $dll "* ]]; then
      echo "ok: $binary imports $dll (Windows)"
    elif [[ $shipped == *" $dll "* ]]; then
      echo "ok: $binary imports $dll (in the zip)"
    else
      echo "FAIL: $binary imports $dll, which is neither in the zip nor part of Windows" >&2
      bad=1
    fi
  done
done
[ $bad -eq 0 ] && echo "PASS"
exit $bad
