"""Writes the characters the game can show, for cutting the site's font down to them:
printable ASCII (numbers, the labels) and every other character in the game's string literals.
    python3 font_text.py SOURCE_TOP OUTPUT
"""
import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1])
chars = {chr(c) for c in range(0x20, 0x7F)}
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
for folder in ("app", "play", "field", "armament"):
    for path in sorted((top / folder).rglob("*.[ch]*")):
        for text in literal.findall(path.read_text(encoding="utf-8")):
            chars.update(c for c in text if ord(c) >= 0x80)
pathlib.Path(sys.argv[2]).parent.mkdir(parents=True, exist_ok=True)
pathlib.Path(sys.argv[2]).write_text("".join(sorted(chars)), encoding="utf-8")
