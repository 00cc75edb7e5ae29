#!/usr/bin/env python3
"""Fails when a C++ string or character literal holds a CJK character.

Every text Lumisto shows is written in English in the code and reaches the
user through tr(); its translations live in po/. A Chinese (or Japanese,
Korean) text in a literal is a text that bypasses the catalogues. Comments
may hold any text. The tests (tests/) assert translated texts and the
benchmarks (bench/) measure CJK drawing, so neither is read.

Escapes count as what they write: "\\u4e2d" and "\\xe4\\xb8\\xad" are found
too.

Usage: check-cjk-literals.py [FILE...]   (default: the C++ files of src/,
fuzz/ and tools/ that git knows)
"""

import os
import re
import subprocess
import sys

CHECKED_FOLDERS = ("src/", "fuzz/", "tools/")

# Unicode blocks of Chinese, Japanese and Korean script and punctuation.
CJK_RANGES = [
    (0x2E80, 0x2FDF),  # radicals
    (0x3000, 0x303F),  # CJK symbols and punctuation
    (0x3040, 0x30FF),  # kana
    (0x3100, 0x312F),  # bopomofo
    (0x3130, 0x318F),  # Hangul compatibility jamo
    (0x31A0, 0x4DBF),  # extensions, enclosed letters, compatibility
    (0x4E00, 0x9FFF),  # unified ideographs
    (0xA960, 0xA97F),  # Hangul jamo extended
    (0xAC00, 0xD7AF),  # Hangul syllables
    (0xF900, 0xFAFF),  # compatibility ideographs
    (0xFE30, 0xFE4F),  # compatibility forms
    (0xFF00, 0xFFEF),  # full-width forms
    (0x20000, 0x3FFFF),  # supplementary ideographs
]


def is_cjk(ch):
    code = ord(ch)
    return any(lo <= code <= hi for lo, hi in CJK_RANGES)


SIMPLE_ESCAPES = {"n": 10, "t": 9, "r": 13, "0": 0, "a": 7, "b": 8, "f": 12, "v": 11, "\\": 92, '"': 34,
                  "'": 39, "?": 63}


def decode_literal(body):
    """The text a literal's body writes, its escapes applied, as UTF-8."""
    out = bytearray()
    i = 0
    while i < len(body):
        ch = body[i]
        if ch != "\\" or i + 1 >= len(body):
            out += ch.encode("utf-8", "surrogatepass")
            i += 1
            continue
        kind = body[i + 1]
        if kind in "uU":
            width = 4 if kind == "u" else 8
            digits = body[i + 2:i + 2 + width]
            if re.fullmatch(r"[0-9a-fA-F]{%d}" % width, digits):
                out += chr(int(digits, 16)).encode("utf-8", "surrogatepass")
                i += 2 + width
                continue
        elif kind == "x":
            match = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            if match:
                out.append(int(match.group(0), 16) & 0xFF)
                i += 2 + len(match.group(0))
                continue
        elif kind in "01234567":
            match = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(int(match.group(0), 8) & 0xFF)
            i += 1 + len(match.group(0))
            continue
        elif kind in SIMPLE_ESCAPES:
            out.append(SIMPLE_ESCAPES[kind])
            i += 2
            continue
        out += kind.encode("utf-8", "surrogatepass")
        i += 2
    return out.decode("utf-8", "replace")


RAW_START = re.compile(r'(?:u8|u|U|L)?R"([^()\\ \n]{0,16})\(')


def literals(text):
    """(line, literal source) of every string and character literal of a
    C++ source, comments skipped."""
    i = 0
    line = 1
    n = len(text)
    while i < n:
        ch = text[i]
        if ch == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif ch in "uUL8R" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")) and \
                RAW_START.match(text, i):
            opening = RAW_START.match(text, i)
            delimiter = opening.group(1)
            start = opening.end()
            end = text.find(")" + delimiter + '"', start)
            end = n if end < 0 else end
            yield line, text[start:end], True
            line += text.count("\n", i, end)
            i = end + len(delimiter) + 2
        elif ch in "\"'":
            # A quote after a digit is a digit separator (1'000), not a literal.
            if ch == "'" and i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_"):
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != ch and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            yield line, text[i + 1:j], False
            i = j + 1
        else:
            i += 1


def check_file(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    for line, body, raw in literals(text):
        written = body if raw else decode_literal(body)
        if any(is_cjk(ch) for ch in written):
            found.append((line, body))
    return found


def default_files():
    listed = subprocess.run(["git", "ls-files", "--", "*.cpp", "*.h", "*.cc", "*.hpp"], capture_output=True,
                            text=True, check=True).stdout.split()
    return [f for f in listed if f.startswith(CHECKED_FOLDERS) and os.path.exists(f)]


def main(argv):
    files = [os.path.abspath(f) for f in argv[1:]]
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    files = files or default_files()
    failures = 0
    for path in files:
        for line, body in check_file(path):
            print(f"{path}:{line}: a CJK text in a literal (write it in English inside tr() and translate it in "
                  f"po/): \"{body}\"")
            failures += 1
    if failures:
        return 1
    print(f"cjk literals: none in {len(files)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
