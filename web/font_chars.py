#!/usr/bin/env python3
"""Writes every character the game can show, for subsetting its fonts.

The characters of every string literal in the game's sources (string tables,
labels, language names), and whole ranges for text made at run time:
printable ASCII, Latin-1 and Latin Extended-A (French, German, Portuguese,
Spanish, Turkish), Cyrillic (Russian), general punctuation and the
multiplication sign.

With --names, only the CJK characters of the languages' own names (the
{"code", "name"} pairs of the locale table in STRINGS_FILE): the language panel
shows them in every language, while the whole CJK font is fetched only for
Chinese, Japanese and Korean.

    font_chars.py OUTPUT SOURCE_FOLDER...
    font_chars.py --names OUTPUT STRINGS_FILE
"""
import os
import re
import sys

LITERAL = re.compile(r'(?:u8)?"((?:[^"\\\n]|\\.)*)"')
LOCALE = re.compile(r'\{"([a-z]{2,3}(?:-[A-Za-z]+)?)",\s*"([^"]+)"\}')
RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x400, 0x45F), (0x2000, 0x206F), (0x20A0, 0x20BF), (0xD7, 0xD7)]


def cjk(c):
    return 0x2E80 <= ord(c) <= 0x9FFF or 0xAC00 <= ord(c) <= 0xD7AF or 0xF900 <= ord(c) <= 0xFFEF


def names(strings_file):
    with open(strings_file, encoding="utf-8") as f:
        pairs = LOCALE.findall(f.read())
    chars = {c for _, name in pairs for c in name if cjk(c)}
    if not chars:
        sys.exit(f"font_chars.py: no CJK language names found in {strings_file}")
    return chars


def write(out, chars):
    text = "".join(sorted(chars))
    # Written only when it changes, so the fonts are subset again only then.
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    if sys.argv[1] == "--names":
        write(sys.argv[2], names(sys.argv[3]))
        return
    out, folders = sys.argv[1], sys.argv[2:]
    chars = {chr(c) for lo, hi in RANGES for c in range(lo, hi + 1)}
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".cpp", ".hpp", ".h", ".cc")):
                    continue
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    for literal in LITERAL.findall(f.read()):
                        chars.update(c for c in literal if c.isprintable() and c != "\ufffd")
    write(out, chars)


if __name__ == "__main__":
    main()
