"""Font files for the host's fonts, so that a DXF viewer draws Japanese characters.

A text style names a font file; the host names its fonts by family ("ＭＳ ゴシック").
A family Windows ships gets its own file, any other Japanese name the file of MS Gothic,
which every Japanese Windows has; the family itself goes into the style's extended font
data, where viewers that match by family look first. A font name beginning with "@" is a
family written vertically, as Windows names them.
"""

import unicodedata

# Families (compared after NFKC, so "ＭＳ" and "MS" are one) and the Windows font file
# that holds them.
_WINDOWS_FONT_FILES = {
    "ms ゴシック": "msgothic.ttc", "ms pゴシック": "msgothic.ttc", "ms ui gothic": "msgothic.ttc",
    "ms gothic": "msgothic.ttc", "ms pgothic": "msgothic.ttc",
    "ms 明朝": "msmincho.ttc", "ms p明朝": "msmincho.ttc", "ms mincho": "msmincho.ttc",
    "ms pmincho": "msmincho.ttc",
    "メイリオ": "meiryo.ttc", "meiryo": "meiryo.ttc", "meiryo ui": "meiryo.ttc",
    "游ゴシック": "YuGothR.ttc", "yu gothic": "YuGothR.ttc", "游明朝": "yumin.ttf",
    "yu mincho": "yumin.ttf",
    "arial": "arial.ttf", "times new roman": "times.ttf", "century": "CENTURY.TTF",
}
JAPANESE_FALLBACK = "msgothic.ttc"


def _key(family):
    return " ".join(unicodedata.normalize("NFKC", family).lower().split())


def split_vertical(font):
    """(family, vertical) of a host font name."""
    font = font.strip("<>")
    return (font[1:], True) if font.startswith("@") else (font, False)


def font_file(family):
    """The Windows font file of a family: its own for a known one, MS Gothic's for any
    other name with characters beyond ASCII, else the family's name as a TrueType file."""
    known = _WINDOWS_FONT_FILES.get(_key(family))
    if known:
        return known
    if not family or not family.isascii():
        return JAPANESE_FALLBACK
    return f"{family}.ttf"


# The family the host names for a Windows font file, for a style that names no family.
_FAMILY_OF_FILE = {"msgothic.ttc": "ＭＳ ゴシック", "msmincho.ttc": "ＭＳ 明朝",
                   "meiryo.ttc": "メイリオ", "yugothr.ttc": "游ゴシック", "yumin.ttf": "游明朝"}


def family_of_file(name):
    """The family of a font file: the host's name for a Windows file, else the file's
    name without its folder and extension; MS Gothic for none."""
    stem = name.replace("\\", "/").rsplit("/", 1)[-1]
    known = _FAMILY_OF_FILE.get(stem.lower())
    if known:
        return known
    stem = stem.rsplit(".", 1)[0] if "." in stem else stem
    return stem or "ＭＳ ゴシック"
