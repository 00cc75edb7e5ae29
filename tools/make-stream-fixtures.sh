#!/bin/sh
# Regenerates the decoded-stream test files in tests/fixtures/streams/ from a
# synthetic signal whose channels and position can be told apart: 440 Hz on
# the left, 660 Hz on the right, amplitude rising linearly from silence.
#
# Needs sox, ffmpeg, flac, vorbis-tools (oggenc) and, for APE, libjmac-java
# with a Java runtime. The files are committed, so the tests need none of
# them except the reference decoders (ffmpeg, mpg123, oggdec).
#
# Usage: tools/make-stream-fixtures.sh [OUTPUT_FOLDER]
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$here/tests/fixtures/streams"}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tone SECONDS RATE BITS CHANNELS VOLUME FILE: the signal as plain PCM WAV
# (jmac needs the plain 44-byte header that -t wavpcm writes).
tone() {
    if [ "$4" = 1 ]; then
        sox -D -n -r "$2" -b "$3" -c 1 -t wavpcm "$6" synth "$1" sine 440 fade t "$1" vol "$5"
    else
        sox -D -n -r "$2" -b "$3" -c 2 -t wavpcm "$6" synth "$1" sine 440 sine 660 fade t "$1" vol "$5"
    fi
}

exact="-fflags +bitexact -flags:a +bitexact -map_metadata -1"

tone 2 44100 16 2 1 "$work/tone.wav"
tone 1 22050 16 1 1 "$work/mono.wav"
tone 1 44100 24 2 0.1 "$work/tone24.wav"
tone 1 44100 8 2 1 "$work/tone8.wav"
tone 0.3 44100 24 2 1 "$work/short24.wav"

# MP3 (stereo and mono), with the encoder's gapless header.
ffmpeg -v error -y -i "$work/tone.wav" $exact -c:a libmp3lame -b:a 128k "$out/tone.mp3"
ffmpeg -v error -y -i "$work/mono.wav" $exact -c:a libmp3lame -b:a 32k "$out/mono.mp3"

# FLAC: 16, 24 and 8 bits, and 16384-frame blocks (larger than the stream's
# usual buffer) that need the non-subset flag.
ffmpeg -v error -y -i "$work/tone.wav" $exact -c:a flac "$out/tone.flac"
flac --silent --force --no-padding -o "$out/tone24.flac" "$work/tone24.wav"
flac --silent --force --no-padding -o "$out/tone8.flac" "$work/tone8.wav"
flac --silent --force --no-padding --lax -b 16384 -o "$out/bigblock.flac" "$work/tone.wav"

# Ogg Vorbis with a fixed serial number, so the bytes repeat.
oggenc --quiet --serial 1 -q 2 -o "$out/tone.ogg" "$work/tone.wav"

# Monkey's Audio (normal compression), 16 and 24 bits.
jmac c2 "$work/tone.wav" "$out/tone.ape" >/dev/null
jmac c2 "$work/tone24.wav" "$out/tone24.ape" >/dev/null

# True Audio: 16 bits, and a short 24-bit file that the stream refuses.
ffmpeg -v error -y -i "$work/tone.wav" $exact -c:a tta "$out/tone.tta"
ffmpeg -v error -y -i "$work/short24.wav" $exact -c:a tta "$out/tone24.tta"

(cd "$out" && sha256sum bigblock.flac mono.mp3 tone.ape tone.flac tone.mp3 tone.ogg tone.tta \
    tone24.ape tone24.flac tone24.tta tone8.flac >SHA256SUMS)
ls -l "$out"
