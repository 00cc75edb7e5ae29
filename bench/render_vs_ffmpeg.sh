#!/usr/bin/env bash
# CPU seconds of `lumisto render` (decode, resample to 48 kHz, equaliser off
# and on) against ffmpeg decoding and resampling the same 3-minute files in
# the same run; both write their output to /dev/null. Files are made on the
# spot (APE only where jmac is installed).
#
# Usage: bench/render_vs_ffmpeg.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lumisto=${1:-$top/build}/src/lumisto
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Three minutes of a moving tone with some noise, so no codec gets an easy ride.
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/src.wav" synth 180 sine 200-2000 sine 300-3000 \
    synth 180 pinknoise mix vol 0.5
ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
ff -i "$work/src.wav" -c:a flac "$work/b.flac"
ff -i "$work/src.wav" -c:a libmp3lame -b:a 192k "$work/b.mp3"
ff -i "$work/src.wav" -c:a libvorbis -q:a 5 "$work/b.ogg"
ff -i "$work/src.wav" -c:a tta "$work/b.tta"
formats=(flac mp3 ogg tta)
if command -v jmac > /dev/null; then
    jmac c2 "$work/src.wav" "$work/b.ape" > /dev/null
    formats+=(ape)
fi

# cpu COMMAND...: user + system seconds of the command, best of three runs.
cpu() {
    local best=""
    for _ in 1 2 3; do
        local t
        t=$( { TIMEFORMAT='%U %S'; time "$@" > /dev/null 2>&1; } 2>&1 | awk '{print $1 + $2}')
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
    done
    echo "$best"
}

bands=(32 64 125 250 500 1000 2000 4000 8000 16000)
eqfilter=$(for f in "${bands[@]}"; do printf 'equalizer=f=%s:t=o:w=1:g=3,' "$f"; done)
eqfilter=${eqfilter%,}

printf '%-6s %12s %12s %7s | %12s %12s %7s\n' format lumisto ffmpeg ratio "lumisto+eq" "ffmpeg+eq" ratio
for f in "${formats[@]}"; do
    file=$work/b.$f
    peer_decoder=()
    [ "$f" = ogg ] && peer_decoder=(-c:a libvorbis)
    ours=$(cpu "$lumisto" render "$file" /dev/null)
    theirs=$(cpu ffmpeg -v error "${peer_decoder[@]}" -i "$file" -ar 48000 -f s16le -y /dev/null)
    ours_eq=$(cpu "$lumisto" render "$file" /dev/null --eq 0,3,3,3,3,3,3,3,3,3,3)
    theirs_eq=$(cpu ffmpeg -v error "${peer_decoder[@]}" -i "$file" -af "$eqfilter" -ar 48000 -f s16le -y /dev/null)
    printf '%-6s %11.2fs %11.2fs %6.2fx | %11.2fs %11.2fs %6.2fx\n' "$f" "$ours" "$theirs" \
        "$(awk "BEGIN{print $ours / $theirs}")" "$ours_eq" "$theirs_eq" "$(awk "BEGIN{print $ours_eq / $theirs_eq}")"
done
