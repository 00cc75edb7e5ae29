#!/usr/bin/env bash
# Regenerates the small tagged media files in tests/fixtures/tags/ from Debian
# packages (ffmpeg, vorbis-tools). The files are committed, so tests never run
# this; run it by hand after changing it: tools/make_tag_fixtures.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/tests/fixtures/tags
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact=(-fflags +bitexact -flags:a +bitexact -map_metadata -1)

# Short quiet tones and a tiny cover picture.
ff -f lavfi -i "sine=frequency=440:duration=0.3:sample_rate=22050" -ac 1 "$work/tone.wav"
ff -f lavfi -i "color=c=red:s=16x16" -frames:v 1 -flags +bitexact "$work/cover.jpg"

# MP3 with ID3v2.3 (Latin-1 text), an ID3v1 tag and a front-cover picture.
ff -i "$work/tone.wav" -i "$work/cover.jpg" -map 0:a -map 1:v "${exact[@]}" -c:a libmp3lame -b:a 32k -c:v copy \
    -id3v2_version 3 -write_id3v1 1 -disposition:v attached_pic \
    -metadata title="Morning Light" -metadata artist="The Testers" -metadata album="Fixture Songs" \
    -metadata:s:v title="Front" -metadata:s:v comment="Cover (front)" "$out/v23_latin1.mp3"

# MP3 with ID3v2.3 in UTF-16 (non-Latin text) and no ID3v1 tag.
ff -i "$work/tone.wav" "${exact[@]}" -c:a libmp3lame -b:a 32k -id3v2_version 3 -write_id3v1 0 \
    -metadata title="晨光" -metadata artist="测试乐队" -metadata album="夹具之歌" "$out/v23_utf16.mp3"

# MP3 with ID3v2.4 and ID3v1: only the version 1 tag is read.
ff -i "$work/tone.wav" "${exact[@]}" -c:a libmp3lame -b:a 32k -id3v2_version 4 -write_id3v1 1 \
    -metadata title="Four Title" -metadata artist="Four Artist" -metadata album="Four Album" "$out/v24.mp3"

# Ogg Vorbis with UTF-8 comments (oggenc writes TITLE, ARTIST, ALBUM).
oggenc -Q -q 0 -t "Vorbis 标题" -a "Vorbis Artist" -l "Vorbis Album" -o "$out/tagged.ogg" "$work/tone.wav"
# (oggenc picks a random stream serial number, so each run differs in a few bytes.)

# WMA with a Content Description (title, author) and WM/AlbumTitle; then
# mutagen (Debian python3-mutagen) adds a WM/Picture value, which ffmpeg's ASF
# writer cannot make.
ff -i "$work/tone.wav" "${exact[@]}" -c:a wmav2 -b:a 32k \
    -metadata title="Windows Title" -metadata artist="Windows Artist" -metadata album="Windows Album" \
    "$out/tagged.wma"
/usr/bin/python3 - "$out/tagged.wma" "$work/cover.jpg" <<'PY'
import struct, sys
from mutagen.asf import ASF, ASFByteArrayAttribute
wma, cover = sys.argv[1], open(sys.argv[2], "rb").read()
value = (struct.pack("<BI", 3, len(cover)) + "image/jpeg".encode("utf-16-le") + b"\0\0"
         + "Front".encode("utf-16-le") + b"\0\0" + cover)
f = ASF(wma)
f["WM/Picture"] = [ASFByteArrayAttribute(value)]
f.save()
PY

# FLAC with a title in its own metadata, which Lumisto does not read.
ff -i "$work/tone.wav" "${exact[@]}" -c:a flac -metadata title="Flac Title" "$out/titled.flac"

ls -l "$out"
