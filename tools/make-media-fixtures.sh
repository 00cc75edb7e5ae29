#!/usr/bin/env bash
# Regenerates the small container fixtures of tests/fixtures/media/ with
# ffmpeg: one second of a 440 Hz tone (and, for the video containers, a
# moving test picture). Reproducible bytes: bit-exact flags, no metadata.
set -euo pipefail
out=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/fixtures/media
mkdir -p "$out"
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
exact=(-fflags +bitexact -flags:a +bitexact -flags:v +bitexact -map_metadata -1)
tone=(-f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1")
picture=(-f lavfi -i "testsrc=size=64x48:rate=25:duration=1")

ff "${tone[@]}" -ac 2 "${exact[@]}" -c:a pcm_s16le "$out/tone.wav"
ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=1" -ac 2 "${exact[@]}" -c:a flac "$out/tone48.flac"
# A WAV file whose data chunk is empty: a file of no duration.
ff "${tone[@]}" -ac 2 -t 0 "${exact[@]}" -c:a pcm_s16le "$out/empty.wav"
ff "${tone[@]}" -ac 2 "${exact[@]}" -c:a wmav2 -b:a 64k -f asf "$out/tone.wma"
ff "${picture[@]}" "${tone[@]}" -ac 2 "${exact[@]}" -c:v mjpeg -q:v 10 -c:a libmp3lame -b:a 64k -shortest "$out/clip.avi"
ff "${picture[@]}" "${tone[@]}" -ac 2 "${exact[@]}" -c:v mpeg1video -b:v 200k -c:a mp2 -b:a 128k -shortest \
    -f mpeg "$out/clip.mpg"

# The formats of today's libraries, which play through the generic pipeline:
# one second of the tone each (mono where the file would otherwise be big).
ff "${tone[@]}" -ac 2 "${exact[@]}" -c:a libopus -b:a 32k "$out/tone.opus"
ff "${tone[@]}" -ac 2 "${exact[@]}" -c:a libvorbis -q:a 0 -f oga "$out/tone.oga"
ff "${tone[@]}" -ac 2 "${exact[@]}" -c:a aac -b:a 48k -f ipod "$out/tone.m4a"
ff "${tone[@]}" -ac 2 "${exact[@]}" -c:a aac -b:a 48k -f ipod "$out/tone.m4b"
ff "${tone[@]}" -ac 2 "${exact[@]}" -c:a aac -b:a 48k -f mp4 "$out/tone.mp4"
ff "${tone[@]}" -ac 2 "${exact[@]}" -c:a aac -b:a 48k -f adts "$out/tone.aac"
ff "${tone[@]}" -ac 2 "${exact[@]}" -c:a libvorbis -q:a 0 -f matroska "$out/tone.mka"
ff "${picture[@]}" "${tone[@]}" -ac 2 "${exact[@]}" -c:v mjpeg -q:v 10 -c:a libopus -b:a 32k -shortest \
    -f matroska "$out/clip.mkv"
ff "${tone[@]}" -ac 2 "${exact[@]}" -c:a libopus -b:a 32k -f webm "$out/tone.webm"
ff "${tone[@]}" -ac 1 "${exact[@]}" -c:a wavpack "$out/tone.wv"
# No encoder writes DSF, so the file is built here: half a second of DSD,
# mono, 2.8224 MHz, a 1-bit pattern whose density follows the tone.
/usr/bin/python3 - "$out/tone.dsf" <<'PY'
import math, struct, sys
rate, block, seconds = 2822400, 4096, 0.5
samples = int(rate * seconds)
bits, error = bytearray(), 0.0
for byte_index in range((samples + 7) // 8):
    value = 0
    for bit in range(8):  # least significant bit first
        i = byte_index * 8 + bit
        target = 0.5 * math.sin(2 * math.pi * 440 * i / rate)
        out = 1.0 if target - error >= 0 else -1.0
        error += out - target
        if out > 0:
            value |= 1 << bit
    bits.append(value)
bits += b"\x69" * (-len(bits) % block)
fmt = b"fmt " + struct.pack("<QIIIIIIQII", 52, 1, 0, 1, 1, rate, 1, samples, block, 0)
data = b"data" + struct.pack("<Q", 12 + len(bits)) + bytes(bits)
header = b"DSD " + struct.pack("<QQQ", 28, 28 + len(fmt) + len(data), 0)
open(sys.argv[1], "wb").write(header + fmt + data)
PY
# The image of a CUE sheet (cue_image.cue, kept beside it by hand): eight
# seconds of a quiet tone at the CD rate, mono to stay small.
ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=8" -af volume=0.1 "${exact[@]}" -c:a flac \
    -sample_fmt s16 "$out/cue_image.flac"
# The video window's cases, one second each: solid red, green and blue bars
# (the byte order of the pixels), a 1 x 1 and a 4096 x 2304 picture, an odd
# size, a size change inside the stream (two MPEG-1 clips one after the
# other), a video stream no decoder knows (its four-character code
# replaced), a video without sound and a single picture over two seconds of
# sound.
bars="color=c=red:s=22x48:r=25:d=1[r];color=c=lime:s=22x48:r=25:d=1[g];color=c=blue:s=20x48:r=25:d=1[b]"
ff "${tone[@]}" -filter_complex "$bars;[r][g][b]hstack=inputs=3,format=yuvj444p[v]" -map "[v]" -map 0:a -ac 2 \
    "${exact[@]}" -c:v mjpeg -q:v 2 -c:a libmp3lame -b:a 64k -shortest "$out/bars.avi"
ff -f lavfi -i "color=c=0x20c040:size=2x2:rate=25:duration=1,scale=1:1" "${tone[@]}" -ac 2 "${exact[@]}" -c:v ffv1 \
    -c:a libopus -b:a 32k -shortest "$out/tiny.mkv"
ff -f lavfi -i "color=c=0x2040c0:size=4096x2304:rate=2:duration=1" "${tone[@]}" -ac 2 "${exact[@]}" -c:v mjpeg \
    -q:v 31 -c:a libopus -b:a 32k -shortest "$out/huge.mkv"
ff -f lavfi -i "testsrc=size=63x47:rate=25:duration=1" "${tone[@]}" -ac 2 "${exact[@]}" -c:v ffv1 -c:a libopus \
    -b:a 32k -shortest "$out/odd.mkv"
scratch=$(mktemp -d)
for size in 64x48 96x64; do
    ff -f lavfi -i "testsrc=size=$size:rate=25:duration=0.6" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=0.6" \
        -ac 2 "${exact[@]}" -c:v mpeg1video -b:v 200k -c:a mp2 -b:a 128k -shortest -f mpeg "$scratch/$size.mpg"
done
printf "file '%s'\n" "$scratch/64x48.mpg" "$scratch/96x64.mpg" > "$scratch/parts.txt"
ff -f concat -safe 0 -i "$scratch/parts.txt" -c copy "${exact[@]}" -f mpeg "$out/resize.mpg"
ff "${picture[@]}" "${tone[@]}" -ac 2 "${exact[@]}" -c:v mjpeg -q:v 10 -c:a libmp3lame -b:a 64k -shortest \
    "$scratch/known.avi"
/usr/bin/python3 - "$scratch/known.avi" "$out/undecodable.avi" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(data.replace(b"MJPG", b"ZZZZ"))
PY
rm -r "$scratch"
ff "${picture[@]}" "${exact[@]}" -c:v mjpeg -q:v 10 "$out/silent.mkv"
ff -f lavfi -i "testsrc=size=64x48:rate=25:duration=0.04" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=2" \
    -ac 2 "${exact[@]}" -c:v mjpeg -q:v 10 -c:a libopus -b:a 32k "$out/still.mkv"

(cd "$out" && sha256sum tone.wav tone48.flac empty.wav tone.wma clip.avi clip.mpg tone.opus tone.oga tone.m4a \
    tone.m4b tone.mp4 tone.aac tone.mka clip.mkv tone.webm tone.wv tone.dsf bars.avi tiny.mkv huge.mkv odd.mkv resize.mpg \
    undecodable.avi silent.mkv still.mkv cue_image.flac > SHA256SUMS)
