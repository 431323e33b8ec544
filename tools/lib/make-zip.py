"""Writes a zip of a folder that is the same bytes wherever and whenever it is made: names in
byte order, each file stamped with SOURCE_DATE_EPOCH (UTC) and given mode 644 (755 when it is
executable, as the build made it), no owner, no extra fields. Names are stored as UTF-8 with
the zip's UTF-8 flag set, so Windows unpacks Japanese names as they are. The zip is written
beside its place and moved there whole.
    python3 make-zip.py FOLDER ZIP [TOP]
The zip's names are FOLDER's paths relative to it, inside a folder TOP when one is given.
"""
import os
import sys
import time
import zipfile

folder, target = sys.argv[1], sys.argv[2]
inside = sys.argv[3].strip("/") + "/" if len(sys.argv) > 3 else ""
epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
# A zip's time reaches back to 1980 only.
stamp = time.gmtime(max(epoch, 315532800))[:6]

names = []
for place, _, files in os.walk(folder):
    for name in files:
        names.append(os.path.relpath(os.path.join(place, name), folder))
names.sort(key=lambda n: n.replace(os.sep, "/").encode("utf-8"))

partial = target + ".partial"
with zipfile.ZipFile(partial, "w") as archive:
    for name in names:
        path = os.path.join(folder, name)
        if os.path.islink(path) or not os.path.isfile(path):
            sys.exit(f"make-zip: {path} is not a plain file")
        mode = 0o755 if os.stat(path).st_mode & 0o100 else 0o644
        info = zipfile.ZipInfo(inside + name.replace(os.sep, "/"), stamp)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 3  # Unix, so the mode below is read
        info.external_attr = (0o100000 | mode) << 16
        with open(path, "rb") as source:
            archive.writestr(info, source.read(), compresslevel=9)
os.replace(partial, target)
