#!/usr/bin/env python3
"""Prints, as JSON, what mutagen reads from media files, in the form of
`lumisto probe tags` (plus the embedded lyric's text), adjusted only where
Lumisto's readers are meant to differ from mutagen's:

- Tags are read by file kind: MP3 (and the formats Lumisto reads by content,
  here raw AAC with an ID3 tag) take ID3v1, then an APE tag, then an ID3v2
  tag (2.2, 2.3 or 2.4) at the start, each replacing what the one before
  gave; Vorbis comments come from .ogg, .oga, .opus and FLAC files; MP4 items
  from .m4a/.m4b/.mp4; APE tags from .ape and .wv; the ASF header from
  .asf/.wma/.wmv. Other files give no tags.
- ID3v2.3 is read as Lumisto always read it: unsynchronised tags are not
  undone, text frames of 16384 bytes or more are skipped; encoding-0 text is
  read in the ANSI code page rather than Latin-1. Such fields are reported
  under "unchecked" instead of compared.
- Several values in one ID3v2.4 frame, one APE item or one MP4 item: the
  first is shown. A Vorbis comment key given twice: the last value, as for
  Ogg Vorbis files.
- Pictures of every kind but ID3v2.3 and ASF come front covers (type 3)
  first. ID3v2.2's image format "JPG" is the MIME type "image/jpeg" (other
  formats "image/" + the format in lower case). MP4 covers are front covers
  with the MIME type of their type code and no description. APE covers are
  the stored file name (the description), then the image, whose MIME type
  the first bytes give; "Cover Art (Front)" is type 3, "(Back)" 4.
- Lyrics: the first SYLT in milliseconds, else the first USLT; the first
  LYRICS or UNSYNCEDLYRICS comment. Line breaks around a SYLT entry's text
  are dropped.

Usage: tag_mutagen_reader.py FILE...  (needs python3-mutagen)
"""
import base64
import hashlib
import json
import sys

from mutagen.apev2 import APEv2, APENoHeaderError
from mutagen.asf import ASF
from mutagen.flac import FLAC, Picture
from mutagen.id3 import ID3, ID3NoHeaderError
from mutagen.mp4 import MP4
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis

# mutagen names the frames of a version 2.2 tag as version 2.4 does; a
# picture keeps its three-letter image format as its MIME type.
FIELDS = {"TIT2": "title", "TPE1": "artist", "TALB": "album"}


def picture(mime, ptype, description, data):
    return {"mime_type": mime, "picture_type": ptype, "description": description,
            "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}


def front_first(pictures):
    return [p for p in pictures if p["picture_type"] == 3] + [p for p in pictures if p["picture_type"] != 3]


def sniffed_mime(data):
    if data[:3] == b"\xff\xd8\xff":
        return "image/jpeg"
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        return "image/png"
    if data[:3] == b"GIF":
        return "image/gif"
    if data[:2] == b"BM":
        return "image/bmp"
    return ""


def read_id3v1(data, out):
    if len(data) >= 128 and data[-128:-125] == b"TAG":
        tag = data[-128:]
        out["source"] = "id3v1"
        for name, start in (("title", 3), ("artist", 33), ("album", 63)):
            raw = tag[start:start + 30].split(b"\0")[0]
            out[name] = raw.decode("latin-1")
            if any(b >= 0x80 for b in raw):
                out["unchecked"].append(name)


def read_ape(path, out):
    try:
        tags = APEv2(path)
    except APENoHeaderError:
        return
    out["source"] = "apev2"
    for key, name in (("Title", "title"), ("Artist", "artist"), ("Album", "album")):
        if key in tags and tags[key].kind == 0:
            out[name] = str(tags[key]).split("\0")[0]
    pictures = []
    for key, value in tags.items():
        if key.lower().startswith("cover art (") and value.kind == 1:
            description, _, data = bytes(value).partition(b"\0")
            which = key[len("cover art ("):-1].lower()
            ptype = 3 if which == "front" else 4 if which == "back" else 0
            pictures.append(picture(sniffed_mime(data), ptype, description.decode("utf-8"), data))
    out["pictures"] = front_first(pictures)


def read_id3v2(path, data, out):
    try:
        id3 = ID3(path, load_v1=False, translate=False)
    except ID3NoHeaderError:
        return
    major = id3.version[1]
    if not data.startswith(b"ID3") or (major == 3 and data[4] != 0):
        return
    out["source"] = "id3v2.%d" % major
    unsynchronised = major == 3 and (data[5] & 0x80) != 0
    for frame_id, name in FIELDS.items():
        frames = id3.getall(frame_id)
        if not frames:
            continue
        frame = frames[-1]
        out[name] = frame.text[0] if frame.text else ""
        non_ascii = any(ord(c) >= 0x80 for c in "".join(frame.text))
        if unsynchronised or (frame.encoding == 0 and non_ascii) or len("".join(frame.text)) * 2 + 3 >= 16384:
            out["unchecked"].append(name)
    pictures = []
    for apic in id3.getall("APIC"):
        mime = apic.mime
        if major == 2:
            mime = "image/" + ("jpeg" if mime.lower() == "jpg" else mime.lower())
        pictures.append(picture(mime, int(apic.type), apic.desc, apic.data))
    out["pictures"] += pictures if major == 3 else front_first(pictures)
    synced = [f for f in id3.getall("SYLT") if f.format == 2 and f.text]
    unsynced = id3.getall("USLT")
    if synced:
        out["lyric"] = {"kind": "sylt", "synced": [[t, text.strip("\r\n")] for text, t in synced[0].text]}
    elif unsynced:
        out["lyric"] = {"kind": "uslt", "text": unsynced[0].text}


def read_mp3(path, out):
    with open(path, "rb") as f:
        data = f.read()
    read_id3v1(data, out)
    read_ape(path, out)
    read_id3v2(path, data, out)


def read_comments(comments, out, pictures_allowed):
    for key, value in comments:
        name = key.lower()
        if name in ("title", "artist", "album"):
            out[name] = value
        elif name in ("lyrics", "unsyncedlyrics") and "lyric" not in out:
            out["lyric"] = {"kind": "vorbis", "text": value}
        elif name == "metadata_block_picture" and pictures_allowed:
            p = Picture(base64.b64decode(value))
            out["pictures"].append(picture(p.mime, p.type, p.desc, p.data))
    out["pictures"] = front_first(out["pictures"])


def read_ogg(path, out, kind):
    f = OggOpus(path) if kind == "opus" else OggVorbis(path)
    out["source"] = kind
    read_comments(f.tags or [], out, kind != "ogg")
    if kind == "ogg":
        out["source"] = "vorbis"


def read_flac(path, out):
    f = FLAC(path)
    if f.tags is not None:
        out["source"] = "flac"
        read_comments(f.tags, out, False)
    out["pictures"] = front_first([picture(p.mime, p.type, p.desc, p.data) for p in f.pictures])


def read_mp4(path, out):
    tags = MP4(path).tags
    if tags is None:
        return
    out["source"] = "mp4"
    for key, name in (("\xa9nam", "title"), ("\xa9ART", "artist"), ("\xa9alb", "album")):
        if key in tags:
            out[name] = tags[key][0]
    for cover in tags.get("covr", []):
        mime = {13: "image/jpeg", 14: "image/png", 12: "image/gif", 27: "image/bmp"}.get(cover.imageformat)
        if mime:
            out["pictures"].append(picture(mime, 3, "", bytes(cover)))


def utf16z(data, pos):
    end = pos
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[pos:end].decode("utf-16-le"), end + 2


def read_asf(path, out):
    out["source"] = "asf"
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
        out = {"file": path, "title": "", "artist": "", "album": "", "source": "", "pictures": [], "unchecked": []}
        ext = path.rsplit(".", 1)[-1].lower() if "." in path else ""
        if ext in ("mp3", "aac"):
            read_mp3(path, out)
        elif ext in ("ogg", "oga", "opus"):
            read_ogg(path, out, "opus" if ext == "opus" else "vorbis" if ext == "oga" else "ogg")
        elif ext in ("flac", "fla"):
            read_flac(path, out)
        elif ext in ("m4a", "m4b", "mp4"):
            read_mp4(path, out)
        elif ext in ("ape", "wv"):
            read_ape(path, out)
        elif ext in ("asf", "wma", "wmv"):
            read_asf(path, out)
        results.append(out)
    json.dump(results, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
