#!/usr/bin/env bash
# Writes the text file fixtures in their real encodings. The committed bytes are what the
# tests read; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")"

# Shift-JIS whose trail bytes equal "\" (ソ 83 5C, 表 95 5C), one at a line's very end.
printf 'file=C:\\図面\\ソ表.jww\r\nhk 0\r\n表\r\n' | iconv -f UTF-8 -t CP932 > sjis_backslash_trail.txt

# UTF-8 with mark; a character outside the Basic Multilingual Plane (𠮷).
printf '\xEF\xBB\xBFfile=図面𠮷.jww\r\nhk 0\r\n' > utf8_bom.txt

# UTF-16 with mark, both byte orders; LF line ends and no line end at the end.
printf 'file=図面𠮷.jww\nhk 0' | iconv -f UTF-8 -t UTF-16LE | { printf '\xFF\xFE'; cat; } > utf16le.txt
printf 'file=図面𠮷.jww\nhk 0' | iconv -f UTF-8 -t UTF-16BE | { printf '\xFE\xFF'; cat; } > utf16be.txt

# CR, LF and CR LF line ends, an empty line, and a last line without a line end.
printf 'a\rb\nc\r\n\r\nd' > mixed_line_ends.txt

# A NUL ends the text; the part of its line before it is still a line. (Not "nul.txt":
# Windows takes that name for its null device.)
printf 'ab\r\ncd\0ef\r\ngh\r\n' > nul_character.txt

# UTF-16 LE with an odd number of bytes after the mark: "A", then half a code unit.
printf '\xFF\xFEA\0B' > odd_utf16.txt

# Bytes glibc's CP932 cannot decode but Windows gives characters of their own (80, A0, FD),
# a lead byte with a bad trail byte (81 20) and a lead byte cut off by the end of the file
# (82).
printf 'x\x80y\xA0z\xFD\r\n\x81 w\r\nv\x82' > undecodable.txt

: > empty.txt
printf '\xEF\xBB\xBF' > bom_only.txt
