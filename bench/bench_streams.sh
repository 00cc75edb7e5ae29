#!/bin/bash
# Decoding cost of the five decoded wave streams next to ffmpeg on the same
# files: CPU seconds (user + system) per second of audio, and their ratio.
#
# The 3-minute files (a 440/660 Hz tone under pink noise) are made here with
# sox, ffmpeg, oggenc and, when installed, jmac for APE. The stream's time is
# measured inside tools/decode_stream (open plus every read, no process
# start-up); ffmpeg's start-up is removed by subtracting a run on a 1-second
# file of the same format. Each figure is the best of RUNS runs, with both
# programs pinned to one processor when taskset is there and ffmpeg told to
# use one thread (-threads 1). The decoder column names the library each side
# decodes with (ffmpeg decodes Vorbis with libvorbis, like the stream, not
# with its own decoder). On a busy machine the figures move by a fifth from
# run to run; compare them within one run.
#
# Usage: bench/bench_streams.sh [BUILD_FOLDER] [RUNS]
set -eu

build=${1:-build}
runs=${2:-3}
tool="$build/tools/decode_stream"
pin=()
if command -v taskset >/dev/null; then
    pin=(taskset -c "$(($(nproc) - 1))")
fi
if [ ! -x "$tool" ]; then
    echo "bench_streams: build $tool first" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

signal() {  # SECONDS NAME
    sox -D -n -r 44100 -b 16 -c 2 "$work/t.wav" synth "$1" sine 440 sine 660 vol 0.5
    sox -D -n -r 44100 -b 16 -c 2 "$work/n.wav" synth "$1" pinknoise vol 0.2
    sox -D -m "$work/t.wav" "$work/n.wav" -t wavpcm "$work/$2.wav"
}

encode() {  # NAME
    local in="$work/$1.wav"
    ffmpeg -nostdin -v error -y -i "$in" -c:a libmp3lame -b:a 192k "$work/$1.mp3"
    ffmpeg -nostdin -v error -y -i "$in" -c:a flac "$work/$1.flac"
    oggenc --quiet -q 5 -o "$work/$1.ogg" "$in"
    ffmpeg -nostdin -v error -y -i "$in" -c:a tta "$work/$1.tta"
    if command -v jmac >/dev/null; then
        jmac c2 "$in" "$work/$1.ape" >/dev/null
    fi
}

signal 180 long
signal 1 short
encode long
encode short

# User + system CPU seconds of a command.
cpu() {
    local TIMEFORMAT="%U %S"
    { time "$@" >/dev/null 2>&1; } 2>&1 | awk '{ printf "%.4f\n", $1 + $2 }'
}

best() {  # the smallest of the numbers on standard input
    sort -g | head -1
}

declare -A decoders=([flac]="libFLAC / flac" [mp3]="libmpg123 / mp3float" [ogg]="libvorbisfile / libvorbis"
    [ape]="FFmpeg ape / ape" [tta]="FFmpeg tta / tta")
printf "%-7s %-27s %10s %14s %14s %7s\n" format "decoder (stream / ffmpeg)" audio_s stream_cpu/s ffmpeg_cpu/s ratio
for ext in flac mp3 ogg ape tta; do
    [ -f "$work/long.$ext" ] || { echo "$ext: no encoder, skipped"; continue; }
    peer=("${pin[@]}" ffmpeg -nostdin -v error -threads 1)
    [ "$ext" = ogg ] && peer+=(-c:a libvorbis)
    ours=$(for _ in $(seq "$runs"); do "${pin[@]}" "$tool" "$work/long.$ext" | awk '{ print $8 }'; done | best)
    audio=$("$tool" "$work/long.$ext" | awk '{ print $6 }')
    long=$(for _ in $(seq "$runs"); do cpu "${peer[@]}" -i "$work/long.$ext" -f null -; done | best)
    short=$(for _ in $(seq "$runs"); do cpu "${peer[@]}" -i "$work/short.$ext" -f null -; done | best)
    awk -v e="$ext" -v d="${decoders[$ext]}" -v a="$audio" -v o="$ours" -v l="$long" -v s="$short" 'BEGIN {
        mine = o / a; theirs = (l - s) / (a - 1);
        printf "%-7s %-27s %10.1f %14.5f %14.5f %7.2f\n", e, d, a, mine, theirs, mine / theirs }'
done
