#!/usr/bin/env bash
# The lyric panel's lateness against the heard position, with the sound in
# a private PulseAudio null sink (GStreamer's position then includes the
# sink's latency): runs bench_lyric_latency, which plays a 20-s tone with a
# lyric line every 0.5 s through the real graph and the video window, and
# fails when a line change is shown outside 0 .. 40 ms after its time.
#
# Usage: bench/lyric_latency.sh [BUILD_DIR] [RUNS]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
runs=${2:-3}
work=$(mktemp -d)
cleanup() {
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
. "$top/tests/e2e/x_session.sh"
export HOME=$work/home XDG_RUNTIME_DIR=$work/run LUMISTO_DATA_DIR=$work/data
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$LUMISTO_DATA_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_pulse || { echo "no PulseAudio server" >&2; exit 1; }
LUMISTO_BENCH_SINK=pulse QT_QPA_PLATFORM=offscreen "$build/bench/bench_lyric_latency" \
    --benchmark_repetitions="$runs" --benchmark_format=console | tee "$work/out.txt"
count() {  # COUNTER: its sum over the runs
    awk -v c="$1=" '/BM_LyricLineLatency/ && !/_mean|_median|_stddev|_cv/ {
        for (i = 1; i <= NF; ++i) if (index($i, c) == 1) s += substr($i, length(c) + 1) } END { print s + 0 }' "$work/out.txt"
}
echo "line changes seen outside 0 .. 40 ms after their time: $(count seen_late); shown: $(count shown_late) (goal 0)"
[ "$(count seen_late)" -eq 0 ]
