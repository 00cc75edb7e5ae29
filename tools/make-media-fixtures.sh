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
# The image of a CUE sheet (cue_image.cue, kept beside it by hand): eight
# seconds of a quiet tone at the CD rate, mono to stay small.
ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=8" -af volume=0.1 "${exact[@]}" -c:a flac \
    -sample_fmt s16 "$out/cue_image.flac"
(cd "$out" && sha256sum tone.wav tone48.flac empty.wav tone.wma clip.avi clip.mpg cue_image.flac > SHA256SUMS)
