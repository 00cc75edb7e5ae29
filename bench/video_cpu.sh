#!/usr/bin/env bash
# Video playback, same run, against mpv: a 1080p H.264 file with AAC sound
# (made here with ffmpeg, 20 s, at 25 and at 30 frames a second) played by
# the windowed player with its video area at 640 x 360 and then in full
# screen, and by `mpv --vo=x11 --hwdec=no` in a 640 x 360 window and then
# full screen. Sound goes to a private PulseAudio null sink for both. CPU
# is the player process's own (all threads, from /proc) from 2 s after the
# start to 2 s before the end; the X server's CPU over the same span is
# shown beside it. Lumisto's frame counts come from its DIAG.LOG (frames
# shown, and dropped: late in the sink or a decoder, or overwritten in the
# window's mailbox). No compositor runs, so the X server's share is the
# players' own.
#
# Usage: bench/video_cpu.sh [BUILD_DIR] [RATES]   (RATES default "25 30")
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
rates=${2:-"25 30"}
if [ -z "${LUMISTO_BENCH_IN_DBUS:-}" ]; then
    LUMISTO_BENCH_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$build/src/lumisto
work=$(mktemp -d)
player_pid=""
cleanup() {
    [ -n "$player_pid" ] && kill "$player_pid" 2> /dev/null
    session_cleanup
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. "$top/tests/e2e/x_session.sh"
export X_COMPOSITOR=0
start_x || { echo "no X display could be started" >&2; exit 1; }
export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_pulse || { echo "no PulseAudio server" >&2; exit 1; }
xvfb_pid=$(pgrep -n -x Xvfb)
read -r screen_w screen_h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')

seconds=20
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
# span PID: CPU seconds of the player and of the X server between 2 s and
# `seconds` - 2 s from now.
span() {
    sleep 2
    local p0 x0 p1 x1
    p0=$(cpu_ns "$1") x0=$(cpu_ns "$xvfb_pid")
    sleep $((seconds - 4))
    p1=$(cpu_ns "$1") x1=$(cpu_ns "$xvfb_pid")
    awk -v a="$p0" -v b="$p1" -v c="$x0" -v d="$x1" -v s=$((seconds - 4)) \
        'BEGIN { printf "%.1f %.1f", 100 * (b - a) / 1e9 / s, 100 * (d - c) / 1e9 / s }'
}

# lumisto_run FILE MODE: "window" (a 640 x 360 video area) or "full".
lumisto_run() {
    export LUMISTO_DATA_DIR=$work/data-$RANDOM
    "$lumisto" --set audio_sink=pulse --set equalizer.power=0 --set video_window_locked=0 > "$work/lumisto.log" 2>&1 &
    player_pid=$!
    wait_until 10 bash -c 'playerctl --player=lumisto status > /dev/null 2>&1' || { echo "lumisto did not start" >&2; exit 1; }
    local id main
    # At its first start it is as wide as the main window and 280 high.
    local mw
    main=$(wait_until 5 xdotool getactivewindow && xdotool getactivewindow) || { echo "no main window" >&2; exit 1; }
    mw=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^WIDTH=//p')
    id=$(wait_until 5 window_of_size "$mw" 280 && window_of_size "$mw" 280) || { echo "no video window" >&2; exit 1; }
    # The main window below it, out of its way; the window is the video
    # area and 8 x 50 pixels of frame.
    xdotool windowmove "$main" 100 600
    xdotool windowmove "$id" 100 40 windowsize "$id" 648 410
    wait_until 5 window_of_size 648 410 > /dev/null || { echo "the video window did not take 648 x 410" >&2; exit 1; }
    sleep 0.5
    playerctl --player=lumisto open "file://$1"
    wait_until 10 bash -c '[ "$(playerctl --player=lumisto status 2> /dev/null)" = Playing ]' ||
        { echo "lumisto does not play" >&2; exit 1; }
    if [ "$2" = full ]; then
        xdotool mousemove 400 240 sleep 0.1 click --repeat 2 --delay 80 1 mousemove 1000 700
        wait_until 5 window_of_size "$screen_w" "$screen_h" > /dev/null || { echo "no full screen" >&2; exit 1; }
    fi
    span "$player_pid"
    wait_until $((seconds + 5)) bash -c '[ "$(playerctl --player=lumisto status 2> /dev/null)" != Playing ]' || true
    kill -TERM "$player_pid"
    wait "$player_pid" 2> /dev/null || true
    player_pid=""
    echo " $(grep -o '[0-9]* frames shown.*' "$LUMISTO_DATA_DIR/DIAG.LOG" | tail -1)"
}

mpv_run() {
    local size=(--geometry=640x360+100+40)
    [ "$2" = full ] && size=(--fs)
    mpv --no-config --really-quiet --vo=x11 --hwdec=no --ao=pulse "${size[@]}" "$1" > "$work/mpv.log" 2>&1 &
    player_pid=$!
    span "$player_pid"
    wait "$player_pid" 2> /dev/null || true
    player_pid=""
}

# The median of `reps` runs of each, the players taking turns.
reps=${REPS:-3}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "Xvfb ${screen_w}x${screen_h}, no compositor; CPU in % of one core (player, X server), median of $reps runs"
for rate in $rates; do
    clip=$work/clip$rate.mp4
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=$rate:duration=$seconds" \
        -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" -c:v libx264 -preset medium \
        -pix_fmt yuv420p -c:a aac -b:a 128k -shortest "$clip"
    for mode in window full; do
        : > "$work/l.all"
        : > "$work/m.all"
        for _ in $(seq "$reps"); do
            lumisto_run "$clip" "$mode" >> "$work/l.all"
            mpv_run "$clip" "$mode" >> "$work/m.all"
            echo >> "$work/m.all"
        done
        l_cpu=$(awk '{ print $1 }' "$work/l.all" | median)
        l_x=$(awk '{ print $2 }' "$work/l.all" | median)
        m_cpu=$(awk 'NF { print $1 }' "$work/m.all" | median)
        m_x=$(awk 'NF { print $2 }' "$work/m.all" | median)
        runs=$(awk '{ printf "%s%s", sep, $1; sep = " " }' "$work/l.all")
        mruns=$(awk 'NF { printf "%s%s", sep, $1; sep = " " }' "$work/m.all")
        dropped=$(awk '{ for (i = 1; i <= NF; ++i) if ($i == "dropped") s += substr($(i - 1), 1) } END { print s + 0 }' \
            "$work/l.all")
        printf '1080p%s %-6s lumisto %5.1f (X %4.1f) [%s]  mpv %5.1f (X %4.1f) [%s]  ratio %.2f (goal <= 1.0)  dropped by lumisto: %s\n' \
            "$rate" "$mode" "$l_cpu" "$l_x" "$runs" "$m_cpu" "$m_x" "$mruns" \
            "$(awk "BEGIN { print $l_cpu / ($m_cpu > 0 ? $m_cpu : 1e-9) }")" "$dropped"
        sed 's/^[^ ]* [^ ]* /    lumisto: /' "$work/l.all"
    done
done
