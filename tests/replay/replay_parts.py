#!/usr/bin/env python3
"""Prints what a window test compares between recorded games: the frame count, the random
generator's state the game started from, and the digest of the blocks at the first checkpoint
(one second in: where the first six blocks came and went, lane by lane). The file layout is
app/replay/replay_file.h's."""
import struct
import sys


def varint(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def main(path):
    data = open(path, "rb").read()
    if data[:8] != b"PUCHIRPL":
        sys.exit(f"{path}: not a replay")
    (format_,) = struct.unpack_from("<H", data, 8)
    at = 10
    at += 1 + data[at]  # the game's version
    at += 8  # when it was recorded
    if format_ >= 2:
        at += 1 + data[at]  # the date of today's game, or none
    (size,) = struct.unpack_from("<I", data, at)
    start = data[at + 4 : at + 4 + size]
    at += 4 + size
    (frames,) = struct.unpack_from("<I", data, at)
    at += 4 + frames
    (readings,) = struct.unpack_from("<I", data, at)
    at += 4
    for _ in range(readings):
        _, at = varint(data, at)
    (checkpoints,) = struct.unpack_from("<I", data, at)
    if checkpoints == 0:
        sys.exit(f"{path}: no checkpoints")
    frame, _, blocks = struct.unpack_from("<IQQ", data, at + 4)
    print(f"frames {frames}")
    print(f"generator {start[-32:].hex()}")  # the start state ends with the generator's 32 bytes
    print(f"blocks-at-frame-{frame} {blocks:016x}")


if __name__ == "__main__":
    main(sys.argv[1])
