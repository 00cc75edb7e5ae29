#!/usr/bin/env bash
# Start-up against mpv, in one run, the two players alternating, ROUNDS
# rounds each (after one warm-up round that is not counted):
# - exec to first sound: the first sample that is not zero on the monitor
#   of a private PulseAudio server's null sink, playing the same 10-s MP3:
#     lumisto play --set audio_sink=pulse song.mp3
#     lumisto --set audio_sink=pulse song.mp3          (the windowed player)
#     mpv --no-config --no-video --ao=pulse song.mp3
# - exec to first painted window, the window alone (no media), on a private
#   Xvfb without a window manager:
#     lumisto                                            (with an empty list)
#     mpv --no-config --force-window=immediate --idle=yes
# and the shared libraries each command loads (LD_DEBUG=statistics).
# Prints the best and the median of each, and the ratios of the medians.
#
# Usage: bench/startup.sh [BUILD_DIR] [ROUNDS]   (default: build, 5)
set -euo pipefail
[ -n "${STARTUP_TRACE:-}" ] && set -x
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
rounds=${2:-5}
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -z "${LUMISTO_BENCH_IN_DBUS:-}" ]; then
    LUMISTO_BENCH_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$build/src/lumisto
probe=$top/bench/startup_probe.py
work=$(mktemp -d)
cleanup() {
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
. "$top/tests/e2e/x_session.sh"

export XDG_RUNTIME_DIR=$work/run LUMISTO_DATA_DIR=$work/data
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_pulse || { echo "PulseAudio is needed" >&2; exit 1; }
# A plain Xvfb with a white root: no window manager draws frames before the
# program paints, and mpv's black window shows.
Xvfb -displayfd 3 -screen 0 1024x768x24 -wr -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
session_pids+=($!)
for _ in $(seq 200); do grep -q '^[0-9]' "$work/display" 2> /dev/null && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
unset QT_QPA_PLATFORM

sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/src.wav" synth 10 sine 440 gain -6
ffmpeg -hide_banner -loglevel error -y -i "$work/src.wav" -c:a libmp3lame -b:a 192k "$work/song.mp3"
song=$work/song.mp3

names=(lumisto-play mpv-sound lumisto-window-sound lumisto-paint mpv-paint)
run() { # name
    case $1 in
        lumisto-play) python3 "$probe" sound lumnull.monitor -- "$lumisto" play --set audio_sink=pulse "$song" ;;
        lumisto-window-sound) python3 "$probe" sound lumnull.monitor -- "$lumisto" --set audio_sink=pulse "$song" ;;
        mpv-sound) python3 "$probe" sound lumnull.monitor -- mpv --no-config --no-video --ao=pulse "$song" ;;
        lumisto-paint)
            # The window alone: no list to restore, nothing to play.
            rm -rf "$LUMISTO_DATA_DIR/PlayList"
            python3 "$probe" paint -- "$lumisto" --set audio_sink=pulse
            ;;
        mpv-paint) python3 "$probe" paint -- mpv --no-config --force-window=immediate --idle=yes ;;
    esac
}
for name in "${names[@]}"; do run "$name" > /dev/null; done  # warm-up: caches, data folder
for _ in $(seq "$rounds"); do
    for name in "${names[@]}"; do run "$name" >> "$work/$name.times"; done
done

stats() { sort -n "$work/$1.times" | awk '{ v[NR] = $1 } END { printf "%.3f %.3f\n", v[1], v[int((NR + 1) / 2)] }'; }
printf '%-28s %8s %8s   (seconds, %d rounds)\n' "" best median "$rounds"
for name in "${names[@]}"; do
    read -r best median < <(stats "$name")
    printf '%-28s %8s %8s\n' "$name" "$best" "$median"
done
median() { stats "$1" | awk '{print $2}'; }
ratio() { awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN { printf "%.2fx", a / b }'; }
echo "first sound, lumisto play / mpv:     $(ratio lumisto-play mpv-sound)"
echo "first sound, windowed player / mpv:  $(ratio lumisto-window-sound mpv-sound)"
echo "first painted window, lumisto / mpv: $(ratio lumisto-paint mpv-paint)"

# libraries SECONDS COMMAND...: the shared objects the command loads, those
# it opens later included (LD_DEBUG=files names each as it is mapped); a
# command that does not end by itself is stopped after SECONDS.
libraries() {
    local seconds=$1
    shift
    rm -f "$work"/ld.*
    LD_DEBUG=files LD_DEBUG_OUTPUT=$work/ld "$@" > /dev/null 2>&1 &
    local pid=$!
    if [ "$seconds" -gt 0 ]; then
        sleep "$seconds"
        kill -TERM "$pid" 2> /dev/null || true
    fi
    wait "$pid" 2> /dev/null || true
    grep -c 'generating link map' "$work/ld.$pid" || true
}
echo "shared objects loaded (LD_DEBUG=files):"
printf '  %-40s %s\n' "lumisto --version" "$(libraries 0 "$lumisto" --version)"
printf '  %-40s %s\n' "lumisto probe text FILE" "$(libraries 0 "$lumisto" probe text "$work/src.wav")"
printf '  %-40s %s\n' "lumisto render song.mp3 out.wav" "$(libraries 0 "$lumisto" render "$song" "$work/out.wav")"
printf '  %-40s %s\n' "lumisto play song.mp3 (3 s)" "$(libraries 3 "$lumisto" play --set audio_sink=pulse "$song")"
printf '  %-40s %s\n' "lumisto song.mp3, windowed (3 s)" "$(libraries 3 "$lumisto" --set audio_sink=pulse "$song")"
printf '  %-40s %s\n' "mpv --no-video song.mp3 (3 s)" "$(libraries 3 mpv --no-config --no-video --ao=pulse "$song")"
printf '  %-40s %s\n' "mpv --idle --force-window (3 s)" \
    "$(libraries 3 mpv --no-config --force-window=immediate --idle=yes)"
