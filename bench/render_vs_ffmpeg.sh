#!/usr/bin/env bash
# CPU seconds of `lumisto render` (decode, resample to 48 kHz, equaliser off
# and on, and with resampler=high) against ffmpeg decoding and resampling the
# same 3-minute files in the same run; both write their output to /dev/null.
# Both sides run single-threaded (ffmpeg with -threads 1 -filter_threads 1:
# its filter threads would otherwise spread the equaliser over every core).
# Peers, for a file F:
#   ffmpeg -threads 1 -filter_threads 1 [-c:a libvorbis] -i F -ar 48000 -f s16le -y /dev/null
#   ... -af equalizer=f=32:t=o:w=1:g=3,...(ten bands) -ar 48000 ...
#   ... -af aresample=resampler=soxr:precision=28 -ar 48000 ...   (the peer of resampler=high)
# The decoder column names the library each side decodes with. Files are
# made on the spot (APE only where jmac is installed).
#
# Usage: bench/render_vs_ffmpeg.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
lumisto=${1:-$top/build}/src/lumisto
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMISTO_DATA_DIR=$work/data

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

# cpu COMMAND...: user + system seconds of the command, best of RUNS runs
# (RUNS=5 by default: on a shared machine the best run is the one least
# disturbed).
cpu() {
    local best=""
    for _ in $(seq "${RUNS:-5}"); do
        local t
        t=$( { TIMEFORMAT='%U %S'; time "$@" > /dev/null 2>&1; } 2>&1 | awk '{print $1 + $2}')
        if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
    done
    echo "$best"
}

bands=(32 64 125 250 500 1000 2000 4000 8000 16000)
eqfilter=$(for f in "${bands[@]}"; do printf 'equalizer=f=%s:t=o:w=1:g=3,' "$f"; done)
eqfilter=${eqfilter%,}

# The decoders: Lumisto's decoded streams, and what ffmpeg is told to use.
declare -A ours_decoder=([flac]=libFLAC [mp3]=libmpg123 [ogg]=libvorbisfile [tta]="FFmpeg tta" [ape]="FFmpeg ape")
declare -A peer_decoder_name=([flac]="flac" [mp3]="mp3float" [ogg]="libvorbis" [tta]="tta" [ape]="ape")
ff1=(ffmpeg -v error -threads 1 -filter_threads 1)
printf '%-5s %-27s %8s %8s %6s | %8s %8s %6s | %8s %8s %6s | %10s\n' format "decoder (lumisto / ffmpeg)" lumisto ffmpeg ratio \
    "+eq" "ff+eq" ratio high "ff-soxr" ratio "high/exact"
for f in "${formats[@]}"; do
    file=$work/b.$f
    peer_decoder=()
    [ "$f" = ogg ] && peer_decoder=(-c:a libvorbis)
    ours=$(cpu "$lumisto" render "$file" /dev/null)
    theirs=$(cpu "${ff1[@]}" "${peer_decoder[@]}" -i "$file" -ar 48000 -f s16le -y /dev/null)
    ours_eq=$(cpu "$lumisto" render "$file" /dev/null --eq 0,3,3,3,3,3,3,3,3,3,3)
    theirs_eq=$(cpu "${ff1[@]}" "${peer_decoder[@]}" -i "$file" -af "$eqfilter" -ar 48000 -f s16le -y /dev/null)
    ours_high=$(cpu "$lumisto" render "$file" /dev/null --set resampler=high)
    theirs_high=$(cpu "${ff1[@]}" "${peer_decoder[@]}" -i "$file" -af aresample=resampler=soxr:precision=28 \
        -ar 48000 -f s16le -y /dev/null)
    r() { awk "BEGIN{printf \"%.2fx\", $1 / $2}"; }
    printf '%-5s %-27s %7.2fs %7.2fs %6s | %7.2fs %7.2fs %6s | %7.2fs %7.2fs %6s | %10s\n' "$f" \
        "${ours_decoder[$f]} / ${peer_decoder_name[$f]}" "$ours" "$theirs" "$(r "$ours" "$theirs")" \
        "$ours_eq" "$theirs_eq" "$(r "$ours_eq" "$theirs_eq")" "$ours_high" "$theirs_high" \
        "$(r "$ours_high" "$theirs_high")" "$(r "$ours_high" "$ours")"
done
