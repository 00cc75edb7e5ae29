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
(cd "$out" && sha256sum tone.wav tone48.flac empty.wav tone.wma clip.avi clip.mpg tone.opus tone.oga tone.m4a \
    tone.m4b tone.mp4 tone.aac tone.mka clip.mkv tone.webm tone.wv tone.dsf cue_image.flac > SHA256SUMS)
