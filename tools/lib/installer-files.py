"""Lists a folder's files for the Windows installer (platform/windows/installer.nsi), in byte
order of their names so that the same folder makes the same installer:
    python3 installer-files.py FOLDER INSTALL.nsh UNINSTALL.nsh
INSTALL.nsh puts each file into the same place below $INSTDIR; UNINSTALL.nsh deletes those files
one by one and then each of their folders, deepest first, only if it is empty. Prints the files'
total size in KiB (the size the installed apps list shows).
"""
import os
import sys

folder, install, uninstall = sys.argv[1:4]
files = []
for place, _, names in os.walk(folder):
    for name in names:
        files.append(os.path.relpath(os.path.join(place, name), folder).replace(os.sep, "/"))
files.sort(key=lambda n: n.encode("utf-8"))


def windows(path):
    return path.replace("/", "\\")


def quoted(text, start=""):
    # `start` is NSIS's own ($INSTDIR); in `text`, a file's name, $ is a plain character. A double
    # quote cannot be in a Windows file name.
    if '"' in text:
        sys.exit(f"installer-files: {text} has a double quote")
    return '"' + start + text.replace("$", "$$") + '"'


folders = set()
total = 0
with open(install, "w", encoding="utf-8") as out:
    current = None
    for name in files:
        path = os.path.join(folder, name)
        if os.path.islink(path) or not os.path.isfile(path):
            sys.exit(f"installer-files: {path} is not a plain file")
        total += os.path.getsize(path)
        place = os.path.dirname(name)
        if place != current:
            out.write("SetOutPath " + quoted("\\" + windows(place) if place else "", "$INSTDIR") + "\n")
            current = place
        while place:
            folders.add(place)
            place = os.path.dirname(place)
        out.write("File " + quoted(os.path.abspath(path)) + "\n")
with open(uninstall, "w", encoding="utf-8") as out:
    for name in files:
        out.write("Delete " + quoted(windows(name), "$INSTDIR\\") + "\n")
    for place in sorted(folders, key=lambda p: (-p.count("/"), p.encode("utf-8"))):
        out.write("RMDir " + quoted(windows(place), "$INSTDIR\\") + "\n")
print((total + 1023) // 1024)
