#!/usr/bin/env python3
"""Writes the web build's copy of the game's font: only the characters the game can show, the
same line metrics, still an sfnt file (the module reads its line metrics from the file itself,
engine/text/FontLineMetrics.cpp), under a name of its own.

    subset-font.py FONT OUT

The characters: the game's own texts (menus, popups, scores and their separators, the save
notices "Progress cannot be saved: ...", the words on the sprite sheets, the page's own texts)
are all printable ASCII; texts from outside (the remote switches, leaderboard names) may bring
any Latin-1 letter or the usual punctuation, so those are kept too. Anything else falls back to
the browser's own font. The layout features the browsers apply by themselves are kept (kerning,
ligatures), the others (stylistic sets, alternates) and the glyphs only they reach go; so does
the legacy 'kern' table, which every browser ignores beside GPOS kerning. The charstrings are
written without subroutines (larger raw, smaller once gzipped, drawn the same) and without their
hints (3 KB less gzipped): the game's words are 19 units high and up, large enough that browsers
draw them alike without hints (macOS, iOS and Android ignore CFF hints altogether).

The font is under the SIL Open Font License 1.1 with the Reserved Font Name "Dosis": a cut-down
copy is a Modified Version, which may not go under that name, so the names the font gives itself
are replaced; the copyright, trademark and licence entries stay as they are.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

CHARACTERS = [
    (0x0020, 0x007E),  # printable ASCII
    (0x00A0, 0x00FF),  # Latin-1
    (0x2010, 0x2027),  # dashes, quotes, bullet, ellipsis
    (0x2030, 0x203A),  # per mille, primes, single guillemets
    (0x20AC, 0x20AC),  # euro
    (0x2122, 0x2122),  # trade mark
    (0x2212, 0x2212),  # minus
]

FAMILY = "Tessellon Rounded"
STYLE = "ExtraBold"
POSTSCRIPT = "TessellonRounded-ExtraBold"
# The name entries that name the font itself (family, unique, full, PostScript, typographic
# family and style, WWS family and style); its description (10) speaks of the original by name.
NAMES = {1: FAMILY, 3: f"{POSTSCRIPT} (cut for the web)", 4: f"{FAMILY} {STYLE}", 6: POSTSCRIPT,
         16: FAMILY, 17: STYLE, 21: FAMILY, 22: STYLE}
DROPPED_NAMES = {10}

# What the module and the browsers read the line metrics and the font's look from.
KEPT_FIELDS = {
    "head": ["unitsPerEm", "xMin", "yMin", "xMax", "yMax", "macStyle", "flags"],
    "hhea": ["ascent", "descent", "lineGap"],
    "OS/2": ["sTypoAscender", "sTypoDescender", "sTypoLineGap", "usWinAscent", "usWinDescent",
             "fsSelection", "usWeightClass", "usWidthClass", "sxHeight", "sCapHeight"],
}


def fields(font):
    return {(table, name): getattr(font[table], name, None)
            for table, names in KEPT_FIELDS.items() for name in names}


def cut(source, out):
    # The bounds and dates as they were: the cut changes what is in the font, not how it measures.
    font = TTFont(source, recalcBBoxes=False, recalcTimestamp=False)
    before = fields(font)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.prune_unicode_ranges = False
    options.desubroutinize = True
    options.hinting = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[c for first, last in CHARACTERS for c in range(first, last + 1)])
    subsetter.subset(font)

    name = font["name"]
    name.names = [n for n in name.names if n.nameID not in DROPPED_NAMES]
    for record in name.names:
        if record.nameID in NAMES:
            record.string = NAMES[record.nameID]
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [POSTSCRIPT]
        top = cff.topDictIndex[0]
        top.FullName, top.FamilyName = f"{FAMILY} {STYLE}", FAMILY
    left = [str(n) for n in name.names if "Dosis" in str(n) and n.nameID in NAMES]
    if left:
        sys.exit(f"subset-font: the original's name is left in {left}")
    font.save(out)

    after = fields(TTFont(out))
    changed = {key: (value, after[key]) for key, value in before.items() if after[key] != value}
    if changed:
        sys.exit(f"subset-font: the cut changed the font's metrics: {changed}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    cut(sys.argv[1], sys.argv[2])
