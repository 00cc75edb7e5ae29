#!/usr/bin/env bash
# The video output's converter: one `videoconvertscale` against the pair
# `videoconvert ! videoscale`, with the settings Lumisto gives them (no
# chroma resampling, no dithering), turning 90 decoded 1080p I420 frames
# into BGRx at the sizes the video window shows (640 x 360, and 1024 x 576
# full screen on a 1024 x 768 screen). CPU seconds (user + system) of a
# gst-launch-1.0 run pinned to one core, the median of RUNS, taking turns.
#
# Usage: bench/video_scaling.sh [RUNS] [CORE]
set -euo pipefail
runs=${1:-5}
core=${2:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=3" -pix_fmt yuv420p \
    -f rawvideo "$work/frames.yuv"
options="chroma-mode=none dither=none"
chains=("videoconvertscale $options" "videoconvert $options ! videoscale")
run() {  # CHAIN SIZE: CPU seconds of one conversion of every frame
    /usr/bin/time -f "%U %S" taskset -c "$core" gst-launch-1.0 -q filesrc location="$work/frames.yuv" blocksize=3110400 \
        ! rawvideoparse width=1920 height=1080 format=i420 framerate=30/1 ! $1 \
        ! "video/x-raw,format=BGRx,$2,pixel-aspect-ratio=1/1" ! fakesink sync=false 2>&1 >/dev/null |
        awk 'END { print $1 + $2 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
for size in "width=640,height=360" "width=1024,height=576"; do
    for i in 0 1; do : > "$work/t$i"; done
    for _ in $(seq "$runs"); do
        for i in 0 1; do run "${chains[$i]}" "$size" >> "$work/t$i"; done
    done
    one=$(median < "$work/t0")
    pair=$(median < "$work/t1")
    printf '%-22s videoconvertscale %.3f s   videoconvert ! videoscale %.3f s   ratio %.2f\n' "$size" "$one" "$pair" \
        "$(awk "BEGIN { print $one / $pair }")"
done
