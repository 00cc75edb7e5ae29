#!/usr/bin/env python3
"""Prints, as JSON, what mutagen reads from media files, in the form of
`lumisto probe tags`, adjusted only where Lumisto's readers are meant to differ
from mutagen's:

- ID3 is read only from MP3 files, Vorbis comments only from .ogg, the ASF
  header only from .asf/.wma/.wmv; other files give no tags.
- In MP3 files only an ID3v2.3 tag at the start of the file is read (2.2 and
  2.4 tags and tags at the end are not), on top of the ID3v1 tag, whose fields
  are untrimmed.
- Unsynchronised tags are not undone, text frames of 16384 bytes or more are
  skipped, and encoding-0 text is read in the ANSI code page rather than
  Latin-1: such fields are reported under "unchecked" instead of compared.

Usage: tag_mutagen_reader.py FILE...  (needs python3-mutagen)
"""
import hashlib
import json
import struct
import sys

from mutagen.asf import ASF
from mutagen.id3 import ID3, ID3NoHeaderError
from mutagen.oggvorbis import OggVorbis

FIELDS = {"TIT2": "title", "TPE1": "artist", "TALB": "album"}


def picture(mime, ptype, description, data):
    return {"mime_type": mime, "picture_type": ptype, "description": description,
            "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}


def read_mp3(path, out):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) >= 128 and data[-128:-125] == b"TAG":
        tag = data[-128:]
        for name, start in (("title", 3), ("artist", 33), ("album", 63)):
            raw = tag[start:start + 30].split(b"\0")[0]
            out[name] = raw.decode("latin-1")
            if any(b >= 0x80 for b in raw):
                out["unchecked"].append(name)
    try:
        id3 = ID3(path, load_v1=False, translate=False)
    except ID3NoHeaderError:
        return
    if id3.version[:2] != (2, 3) or not data.startswith(b"ID3\x03\x00"):
        return
    unsynchronised = (data[5] & 0x80) != 0
    for frame_id, name in FIELDS.items():
        frames = id3.getall(frame_id)
        if not frames:
            continue
        frame = frames[-1]
        out[name] = frame.text[0] if frame.text else ""
        non_ascii = any(ord(c) >= 0x80 for c in "".join(frame.text))
        if unsynchronised or (frame.encoding == 0 and non_ascii) or len("".join(frame.text)) * 2 + 3 >= 16384:
            out["unchecked"].append(name)
    for apic in id3.getall("APIC"):
        out["pictures"].append(picture(apic.mime, int(apic.type), apic.desc, apic.data))


def read_ogg(path, out):
    tags = OggVorbis(path).tags or []
    for key, value in tags:
        name = key.lower()
        if name in ("title", "artist", "album"):
            out[name] = value


def utf16z(data, pos):
    end = pos
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[pos:end].decode("utf-16-le"), end + 2


def read_asf(path, out):
    tags = ASF(path).tags
    for key, name in (("Title", "title"), ("Author", "artist"), ("WM/AlbumTitle", "album")):
        if key in tags:
            out[name] = str(tags[key][-1])
    for value in tags.get("WM/Picture", []):
        raw = value.value
        ptype = raw[0]
        mime, pos = utf16z(raw, 5)
        description, pos = utf16z(raw, pos)
        out["pictures"].append(picture(mime, ptype, description, raw[pos:]))


def main():
    results = []
    for path in sys.argv[1:]:
        out = {"file": path, "title": "", "artist": "", "album": "", "pictures": [], "unchecked": []}
        ext = path.rsplit(".", 1)[-1].lower() if "." in path else ""
        if ext == "mp3":
            read_mp3(path, out)
        elif ext == "ogg":
            read_ogg(path, out)
        elif ext in ("asf", "wma", "wmv"):
            read_asf(path, out)
        results.append(out)
    json.dump(results, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
