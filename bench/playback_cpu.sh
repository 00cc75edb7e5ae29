#!/usr/bin/env bash
# CPU of 30 seconds of real-time MP3 playback through PulseAudio: Lumisto's
# graph (tools/play_file) against gst-play-1.0 on the same file, same run.
# Needs a running PulseAudio server.
#
# Usage: bench/playback_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-30}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/src.wav" synth 60 sine 200-2000 sine 300-3000
ffmpeg -hide_banner -loglevel error -y -i "$work/src.wav" -c:a libmp3lame -b:a 192k "$work/b.mp3"

cpu() { { TIMEFORMAT='%U %S'; time "$@" > /dev/null 2>&1; } 2>&1 | awk '{print $1 + $2}'; }
ours=$(cpu "$build/tools/play_file" "$work/b.mp3" "$seconds" pulse)
theirs=$(cpu timeout -s INT "$seconds" gst-play-1.0 --no-interactive --audiosink=pulsesink "$work/b.mp3" || true)
printf 'real-time MP3 playback, %s s: lumisto %.2f s CPU (%.1f %%), gst-play-1.0 %.2f s CPU (%.1f %%), ratio %.2fx\n' \
    "$seconds" "$ours" "$(awk "BEGIN{print 100 * $ours / $seconds}")" "$theirs" \
    "$(awk "BEGIN{print 100 * $theirs / $seconds}")" "$(awk "BEGIN{print $ours / $theirs}")"
