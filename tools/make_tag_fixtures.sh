#!/usr/bin/env bash
# Regenerates the small tagged media files in tests/fixtures/tags/ from Debian
# packages (ffmpeg, vorbis-tools, python3-mutagen). The files are committed, so tests never run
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

# The tag formats of today's libraries, for the cross-check against mutagen:
# CJK text in every text encoding a format has, several values where a
# format can hold them, a front and a back cover, and lyrics. The audio comes
# from ffmpeg without tags; mutagen writes every tag except ID3v2.2, which it
# cannot write and which is built byte by byte below.
ff -f lavfi -i "color=c=blue:s=16x16" -frames:v 1 -flags +bitexact "$work/back.png"
ff -i "$work/tone.wav" "${exact[@]}" -c:a libmp3lame -b:a 32k -id3v2_version 0 -write_id3v1 0 "$work/plain.mp3"
ff -i "$work/tone.wav" "${exact[@]}" -c:a flac "$work/plain.flac"
ff -i "$work/tone.wav" "${exact[@]}" -c:a libopus -b:a 24k "$work/plain.opus"
ff -i "$work/tone.wav" "${exact[@]}" -c:a libvorbis -q:a 0 -f oga "$work/plain.oga"
ff -i "$work/tone.wav" "${exact[@]}" -c:a libvorbis -q:a 0 -f ogg "$work/plain.ogg"
ff -i "$work/tone.wav" "${exact[@]}" -c:a aac -b:a 32k -f ipod "$work/plain.m4a"
ff -i "$work/tone.wav" "${exact[@]}" -c:a aac -b:a 32k -f adts "$work/plain.aac"
ff -i "$work/tone.wav" "${exact[@]}" -c:a wavpack "$work/plain.wv"
/usr/bin/python3 - "$work" "$out" <<'PY'
import base64, shutil, struct, sys
from mutagen.apev2 import APEv2, APEBinaryValue
from mutagen.flac import FLAC, Picture
from mutagen.id3 import ID3, APIC, SYLT, TALB, TIT2, TPE1, USLT
from mutagen.mp4 import MP4, MP4Cover
from mutagen.oggopus import OggOpus
from mutagen.oggvorbis import OggVorbis
from mutagen.wavpack import WavPack

work, out = sys.argv[1], sys.argv[2]
front = open(f"{work}/cover.jpg", "rb").read()
back = open(f"{work}/back.png", "rb").read()
lrc = "[00:00.10]第一行\n[00:00.20]第二行\n"
plain = "无时间\n的歌词\n"


def copy(name, target):
    shutil.copyfile(f"{work}/{name}", f"{out}/{target}")
    return f"{out}/{target}"


def id3v1(title, artist, album):
    field = lambda text: text.encode("latin-1")[:30].ljust(30, b"\0")
    return b"TAG" + field(title) + field(artist) + field(album) + b"\0" * 35


def flac_picture(kind, mime, data, description):
    picture = Picture()
    picture.type, picture.mime, picture.desc, picture.data = kind, mime, description, data
    picture.width = picture.height = 16
    picture.depth = 24
    return picture


# ID3v2.4 in each of its encodings: 3 UTF-8, 1 UTF-16 with a mark, 2 UTF-16BE.
path = copy("plain.mp3", "v24_utf8.mp3")
tag = ID3()
tag.add(TIT2(encoding=3, text="晨光 UTF-8"))
tag.add(TPE1(encoding=3, text=["甲乐队", "乙乐队"]))
tag.add(TALB(encoding=3, text="专辑八"))
tag.add(APIC(encoding=3, mime="image/png", type=4, desc="背面", data=back))
tag.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="正面", data=front))
tag.add(USLT(encoding=3, lang="zho", desc="", text=lrc))
tag.save(path, v2_version=4, v1=0)

path = copy("plain.mp3", "v24_utf16.mp3")
tag = ID3()
tag.add(TIT2(encoding=1, text="晨光 UTF-16"))
tag.add(TPE1(encoding=1, text=["丙", "丁"]))
tag.add(TALB(encoding=1, text="专辑十六"))
tag.add(USLT(encoding=1, lang="zho", desc="说明", text=plain))
tag.add(SYLT(encoding=1, lang="zho", format=2, type=1, desc="", text=[("\n第一行", 100), ("\n第二行", 200)]))
tag.save(path, v2_version=4, v1=0)

# ID3v2.4 with only a title, on top of an ID3v1 tag that gives the rest.
path = copy("plain.mp3", "v24_utf16be.mp3")
tag = ID3()
tag.add(TIT2(encoding=2, text="大端标题"))
tag.add(USLT(encoding=2, lang="zho", desc="", text=plain))
tag.save(path, v2_version=4, v1=0)
with open(path, "ab") as f:
    f.write(id3v1("V1 Title", "V1 Artist", "V1 Album"))


# ID3v2.2: three-letter frames with 24-bit sizes.
def frame22(name, body):
    return name.encode() + struct.pack(">I", len(body))[1:] + body


frames = (frame22("TT2", b"\x01" + "二点二".encode("utf-16")) + frame22("TP1", b"\x00Two Two")
          + frame22("TAL", b"\x00Old Album")
          + frame22("PIC", b"\x00PNG\x04Back\x00" + back) + frame22("PIC", b"\x00JPG\x03\x00" + front)
          + frame22("ULT", b"\x00eng\x00plain\nlyric"))
frames += b"\0" * 64
size = len(frames)
header = b"ID3\x02\x00\x00" + bytes([(size >> 21) & 0x7F, (size >> 14) & 0x7F, (size >> 7) & 0x7F, size & 0x7F])
with open(f"{out}/v22.mp3", "wb") as f:
    f.write(header + frames + open(f"{work}/plain.mp3", "rb").read())

# An APE tag in an MP3 file, before an ID3v1 tag whose album stays.
# (mutagen drops an ID3v1 tag it finds, so that one is appended afterwards.)
path = copy("plain.mp3", "apev2.mp3")
ape = APEv2()
ape["Title"] = "APE 标题"
ape["Artist"] = ["甲", "乙"]
ape["Cover Art (Front)"] = APEBinaryValue(b"cover.jpg\0" + front)
ape.save(path)
with open(path, "ab") as f:
    f.write(id3v1("V1 T", "V1 A", "V1 Album"))

# FLAC: Vorbis comments (a key twice) and a back cover before the front one.
path = copy("plain.flac", "tagged.flac")
flac = FLAC(path)
flac["TITLE"] = "FLAC 标题"
flac["ARTIST"] = ["甲", "乙"]
flac["ALBUM"] = "无损专辑"
flac["LYRICS"] = lrc
flac.add_picture(flac_picture(4, "image/png", back, "背面"))
flac.add_picture(flac_picture(3, "image/jpeg", front, "正面"))
flac.save()

# Opus and Ogg Vorbis: pictures as METADATA_BLOCK_PICTURE comments.
def block_picture(kind, mime, data, description):
    return base64.b64encode(flac_picture(kind, mime, data, description).write()).decode("ascii")


path = copy("plain.opus", "tagged.opus")
opus = OggOpus(path)
opus["TITLE"] = "Opus 标题"
opus["ARTIST"] = ["甲", "乙"]
opus["ALBUM"] = "开放专辑"
opus["UNSYNCEDLYRICS"] = plain
opus["METADATA_BLOCK_PICTURE"] = [block_picture(4, "image/png", back, "背面"),
                                  block_picture(3, "image/jpeg", front, "正面")]
opus.save()

path = copy("plain.oga", "tagged.oga")
oga = OggVorbis(path)
oga["TITLE"] = "Oga 标题"
oga["ARTIST"] = "Ogg Artist"
oga["ALBUM"] = "Ogg Album"
oga["METADATA_BLOCK_PICTURE"] = [block_picture(3, "image/jpeg", front, "")]
oga.save()

path = copy("plain.ogg", "lyrics.ogg")
ogg = OggVorbis(path)
ogg["TITLE"] = "Vorbis 歌词"
ogg["LYRICS"] = lrc
ogg.save()

# MP4: several artists and two covers, JPEG and PNG.
path = copy("plain.m4a", "tagged.m4a")
mp4 = MP4(path)
mp4["\xa9nam"] = "M4A 标题"
mp4["\xa9ART"] = ["甲", "乙"]
mp4["\xa9alb"] = "苹果专辑"
mp4["covr"] = [MP4Cover(front, MP4Cover.FORMAT_JPEG), MP4Cover(back, MP4Cover.FORMAT_PNG)]
mp4.save()

# WavPack with an APE tag, and raw AAC with an ID3v2.4 tag in front.
path = copy("plain.wv", "tagged.wv")
wv = WavPack(path)
wv["Title"] = "WavPack 标题"
wv["Artist"] = ["甲", "乙"]
wv["Album"] = "打包专辑"
wv["Cover Art (Back)"] = APEBinaryValue(b"back.png\0" + back)
wv["Cover Art (Front)"] = APEBinaryValue(b"front.jpg\0" + front)
wv.save()

path = copy("plain.aac", "tagged.aac")
tag = ID3()
tag.add(TIT2(encoding=3, text="AAC 标题"))
tag.add(TPE1(encoding=3, text="AAC Artist"))
tag.add(APIC(encoding=3, mime="image/jpeg", type=3, desc="", data=front))
tag.save(path, v2_version=4, v1=0)
PY

ls -l "$out"
