"""Compares two builds of a release file byte for byte. When they differ it says where: for a
zip, a Debian package (ar with tar members, compressed by xz, gzip or zstd) or a tar archive,
every member whose content, mode, owner, time or place differs, down into the archives inside;
for anything else, the first differing byte. Exit status 0 when the files are the same, 1 when
not, 2 when one cannot be read.
    python3 compare_artifacts.py FIRST SECOND
"""
import gzip
import hashlib
import io
import lzma
import subprocess
import sys
import tarfile
import zipfile


def digest(data):
    return hashlib.sha256(data).hexdigest()[:16]


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def zip_members(data):
    with zipfile.ZipFile(io.BytesIO(data)) as archive:
        return [(i.filename, {"time": i.date_time, "mode": oct(i.external_attr >> 16),
                              "system": i.create_system, "method": i.compress_type,
                              "extra": i.extra.hex(), "comment": i.comment.hex()},
                 archive.read(i)) for i in archive.infolist()]


def tar_members(data):
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:") as archive:
        members = []
        for i in archive.getmembers():
            content = archive.extractfile(i).read() if i.isfile() else i.linkname.encode()
            members.append((i.name, {"mode": oct(i.mode), "owner": (i.uid, i.gid, i.uname, i.gname),
                                     "time": i.mtime, "type": i.type}, content))
        return members


def ar_members(data):
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("not an ar archive")
    members, at = [], 8
    while at < len(data):
        header = data[at:at + 60]
        name = header[:16].decode().strip().rstrip("/")
        size = int(header[48:58])
        members.append((name, {"time": header[16:28].strip().decode(),
                               "owner": header[28:40].split(), "mode": header[40:48].strip().decode()},
                        data[at + 60:at + 60 + size]))
        at += 60 + size + (size & 1)
    return members


def unpack(name, data):
    """The members of an archive by its name, or None for a plain file."""
    if name.endswith((".zip",)):
        return zip_members(data)
    if name.endswith(".deb"):
        return ar_members(data)
    if name.endswith(".tar"):
        return tar_members(data)
    if name.endswith((".tar.gz", ".tgz")):
        return tar_members(gzip.decompress(data))
    if name.endswith(".tar.xz"):
        return tar_members(lzma.decompress(data))
    if name.endswith(".tar.zst"):
        return tar_members(subprocess.run(["zstd", "-dc"], input=data, capture_output=True,
                                          check=True).stdout)
    return None


def compare(name, a, b, out):
    """Appends to out a line for every difference between a and b (bytes of the file name)."""
    if a == b:
        return
    try:
        first, second = unpack(name, a), unpack(name, b)
    except Exception as why:  # noqa: BLE001 - a broken archive is itself a difference to name
        out.append(f"{name}: differs, and cannot be read as an archive ({why})")
        return
    if first is None:
        out.append(f"{name}: content differs ({len(a)} and {len(b)} bytes, first at byte "
                   f"{first_difference(a, b)}; sha256 {digest(a)} and {digest(b)})")
        return
    names_a, names_b = [m[0] for m in first], [m[0] for m in second]
    for missing in sorted(set(names_a) - set(names_b)):
        out.append(f"{name}/{missing}: only in the first")
    for missing in sorted(set(names_b) - set(names_a)):
        out.append(f"{name}/{missing}: only in the second")
    common_a = [n for n in names_a if n in set(names_b)]
    common_b = [n for n in names_b if n in set(names_a)]
    if common_a != common_b:
        out.append(f"{name}: members in another order")
    second_by_name = {m[0]: m for m in second}
    before = len(out)
    for member, meta, content in first:
        if member not in second_by_name:
            continue
        _, meta_b, content_b = second_by_name[member]
        for key in meta:
            if meta[key] != meta_b.get(key):
                out.append(f"{name}/{member}: {key} {meta[key]} and {meta_b.get(key)}")
        compare(f"{name}/{member}", content, content_b, out)
    if len(out) == before and common_a == common_b and set(names_a) == set(names_b):
        out.append(f"{name}: the archive's own bytes differ (headers or compression), "
                   "its members do not")


def main():
    first, second = sys.argv[1], sys.argv[2]
    try:
        with open(first, "rb") as f:
            a = f.read()
        with open(second, "rb") as f:
            b = f.read()
    except OSError as why:
        print(f"compare: {why}", file=sys.stderr)
        return 2
    if a == b:
        print(f"same bytes: {first} and {second} (sha256 {hashlib.sha256(a).hexdigest()})")
        return 0
    differences = []
    name = first.rsplit("/", 1)[-1]
    compare(name, a, b, differences)
    print(f"DIFFERENT: {first} and {second}:", file=sys.stderr)
    for line in differences:
        print(f"  {line}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
