"""Cuts the page's font down to the characters the game shows, and renames it: a font derived
from IPAGothic must not carry IPAGothic's name (IPA Font License Agreement v1.0), so the cut
font is "Puchimeran Gothic Subset", and its description names where it comes from. The font's
time stamps stay as the source font has them, so the same inputs give the same bytes.
    python3 subset_font.py SOURCE_FONT TEXT_FILE OUTPUT_FONT
"""
import sys

from fontTools import subset

FAMILY = "Puchimeran Gothic Subset"
POSTSCRIPT = "PuchimeranGothicSubset"

source, text_file, output = sys.argv[1:4]
with open(text_file, encoding="utf-8") as f:
    text = f.read()

options = subset.Options()
options.layout_features = ["*"]
options.name_IDs = ["*"]
options.name_languages = ["*"]
options.notdef_outline = True
options.recalc_timestamp = False
font = subset.load_font(source, options)
subsetter = subset.Subsetter(options)
subsetter.populate(text=text)
subsetter.subset(font)

name = font["name"]
original = name.getDebugName(1)
version = name.getDebugName(5) or ""
if not original:
    sys.exit(f"subset_font: {source} has no family name")
origin = (f"Derived from {original} {version} (IPA Font License Agreement v1.0): cut down to the "
          "characters of the game ぷちめらん！ and renamed; the original font is unchanged.")
names = {1: FAMILY, 3: f"{FAMILY}; from {original} {version}", 4: FAMILY, 6: POSTSCRIPT,
         10: origin}
# Every platform and language the font names itself in gets the new name (the Macintosh
# records only where it can be written in their encoding).
platforms = sorted({(r.platformID, r.platEncID, r.langID) for r in name.names})
name.names = [r for r in name.names if r.nameID not in names]
for platform, encoding, language in platforms:
    for name_id, value in names.items():
        if platform == 1 and not value.isascii():
            continue
        name.setName(value, name_id, platform, encoding, language)
font.save(output)
