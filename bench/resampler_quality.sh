#!/usr/bin/env bash
# The quality of Lumisto's two resamplers (resampler=exact, the block
# resampler, and resampler=high, libsoxr at its very-high-quality recipe)
# against ffmpeg's default resampler and its soxr one, on the same 44.1 kHz
# test signals, each resampled to 48 kHz 16-bit:
#   lumisto render IN.flac OUT.wav --set resampler=exact|high
#   ffmpeg -threads 1 -filter_threads 1 -i IN.flac [-af aresample=resampler=soxr[:precision=28]] -ar 48000 -c:a pcm_s16le OUT.wav
# (ffmpeg's soxr runs at precision 20, libsoxr's high-quality recipe, unless
# told 28, the very-high-quality one that resampler=high uses).
# The signals (build/tools/resampler_quality make, TPDF-dithered 16-bit)
# are a 1 kHz and a 19 kHz sine, a linear sweep from 20 Hz to 22 kHz, a
# band-limited 1 kHz square wave and a 1 kHz square of single-sample edges,
# all peaking at -1 dBFS. What each figure means: tools/resampler_quality.cpp.
#
# Usage: bench/resampler_quality.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
lumisto=$build/src/lumisto
quality=$build/tools/resampler_quality
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMISTO_DATA_DIR=$work/data

# name kind seconds f0 f1
signals=(
    "sine1k sine 5 1000 0"
    "sine19k sine 5 19000 0"
    "sweep sweep 10 20 22000"
    "blsquare blsquare 5 1000 0"
    "square square 5 1000 0"
)
for s in "${signals[@]}"; do
    read -r name kind seconds f0 f1 <<< "$s"
    "$quality" make "$kind" 44100 "$seconds" "$f0" "$f1" -1 "$work/$name.wav"
    flac -s -f "$work/$name.wav" -o "$work/$name.flac"
done

ff() { ffmpeg -hide_banner -v error -y -threads 1 -filter_threads 1 -i "$1" "${@:3}" -ar 48000 -c:a pcm_s16le "$2"; }
resample() { # resampler in out
    case $1 in
        exact) "$lumisto" render "$2" "$3" --set resampler=exact ;;
        high) "$lumisto" render "$2" "$3" --set resampler=high ;;
        ffmpeg) ff "$2" "$3" ;;
        ffmpeg-soxr) ff "$2" "$3" -af aresample=resampler=soxr ;;
        ffmpeg-soxr28) ff "$2" "$3" -af aresample=resampler=soxr:precision=28 ;;
    esac
}
field() { sed -n "s/.*\"$1\": \([-0-9.]*\).*/\1/p"; }

resamplers=(exact high ffmpeg ffmpeg-soxr ffmpeg-soxr28)
printf '%-36s' figure
printf '%14s' "${resamplers[@]}"
printf '\n'
declare -A figures
for r in "${resamplers[@]}"; do
    for s in "${signals[@]}"; do
        read -r name kind seconds f0 f1 <<< "$s"
        out=$work/$name.$r.wav
        resample "$r" "$work/$name.flac" "$out"
        if [ "$kind" = sine ]; then
            m=$("$quality" sine "$f0" "$out")
            figures[$name.level.$r]=$(field level_dbfs <<< "$m")
            figures[$name.thdn.$r]=$(field thd_n_db <<< "$m")
            figures[$name.spur.$r]=$(field largest_spur_db <<< "$m")
        else
            m=$("$quality" compare "$kind" "$seconds" "$f0" "$f1" -1 44100 "$out")
            figures[$name.error.$r]=$(field error_db <<< "$m")
            figures[$name.above.$r]=$(field above_nyquist_db <<< "$m")
            figures[$name.peak.$r]=$(field peak_dbfs <<< "$m")
            figures[$name.clipped.$r]=$(field clipped_samples <<< "$m")
        fi
    done
done
row() { # label key
    printf '%-36s' "$1"
    for r in "${resamplers[@]}"; do printf '%14s' "${figures[$2.$r]}"; done
    printf '\n'
}
row "1 kHz sine: level (dBFS)" sine1k.level
row "1 kHz sine: THD+N (dB)" sine1k.thdn
row "1 kHz sine: largest spur (dB)" sine1k.spur
row "19 kHz sine: level (dBFS)" sine19k.level
row "19 kHz sine: THD+N (dB)" sine19k.thdn
row "19 kHz sine: largest spur (dB)" sine19k.spur
row "sweep: error to 20 kHz (dB)" sweep.error
row "sweep: energy above 22.05 kHz (dB)" sweep.above
row "band-limited square: error (dB)" blsquare.error
row "band-limited square: peak (dBFS)" blsquare.peak
row "band-limited square: clipped" blsquare.clipped
row "edge square: peak (dBFS)" square.peak
row "edge square: clipped samples" square.clipped
