#!/usr/bin/env bash
# The windowed player's CPU with the equaliser window shown against the
# same player with it hidden, same run, same file (a 44.1 kHz stereo MP3
# played through the equaliser, whose meter runs only while it is shown);
# goal: shown costs at most 0.3 % of a core more. Then both paused for
# 20 s: an equaliser at rest lets the idle tick go quiet, so the two stay
# alike. CPU is read from /proc between 4 s after the start and the end of
# the span. Starts its own Xvfb, D-Bus session and PulseAudio server (null
# sink) when there are none.
#
# Usage: bench/equaliser_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-40}
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -z "${LUMISTO_BENCH_IN_DBUS:-}" ]; then
    LUMISTO_BENCH_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$build/src/lumisto
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    session_cleanup
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. "$top/tests/e2e/x_session.sh"
if [ -z "${DISPLAY:-}" ]; then
    start_x || { echo "no X display could be started" >&2; exit 1; }
fi
export LUMISTO_DATA_DIR=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/src.wav" synth "$((seconds + 30))" sine 200-2000 sine 300-3000
ffmpeg -hide_banner -loglevel error -y -i "$work/src.wav" -c:a libmp3lame -b:a 192k "$work/song.mp3"
start_pulse || true
sink=fake
pactl info > /dev/null 2>&1 && sink=pulse

cpu_ns() { cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
# Clicks control 12 of the newest 68-pixel window.
show_equaliser() {
    local id=""
    for _ in $(seq 50); do
        for w in $(xdotool search --onlyvisible --name Lumisto 2> /dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            [ "$HEIGHT" -eq 68 ] && id=$w
        done
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || return 1
    eval "$(xdotool getwindowgeometry --shell "$id")"
    xdotool mousemove $((X + WIDTH - 75 + 7)) $((Y + 44 + 7)) sleep 0.2 click 1 sleep 0.5 mousemove 0 0
    xdotool search --onlyvisible --name 'Equaliser' > /dev/null 2>&1 || { echo "the equaliser did not open" >&2; return 1; }
}

# run NAME SHOW: CPU seconds while playing for the span, then paused 20 s.
run() {
    local name=$1 show=$2
    rm -rf "$LUMISTO_DATA_DIR"
    "$lumisto" --set audio_sink=$sink "$work/song.mp3" > "$work/$name.log" 2>&1 &
    local pid=$!
    pids+=($pid)
    sleep 2
    if [ "$show" = 1 ]; then show_equaliser || exit 1; fi
    sleep 2
    local c0 c1 c2 c3
    c0=$(cpu_ns "$pid")
    sleep "$seconds"
    c1=$(cpu_ns "$pid")
    playerctl --player=lumisto pause 2> /dev/null || true
    sleep 4  # the fade out and the meter falling to rest
    c2=$(cpu_ns "$pid")
    sleep 20
    c3=$(cpu_ns "$pid")
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    awk -v a="$c0" -v b="$c1" -v c="$c2" -v d="$c3" -v s="$seconds" -v n="$name" \
        'BEGIN { printf "%s %.3f %.3f %.4f\n", n, (b - a) / 1e9, 100 * (b - a) / 1e9 / s, 100 * (d - c) / 1e9 / 20 }'
}

results=$work/results
run hidden 0 > "$results"
run shown 1 >> "$results"
read -r _ h_cpu h_pct h_idle < <(grep '^hidden' "$results")
read -r _ s_cpu s_pct s_idle < <(grep '^shown' "$results")
echo "sound output: $sink; ${seconds} s of playing, then 20 s paused"
printf 'equaliser hidden: %.2f s CPU (%.2f %% of a core); paused %.4f %%\n' "$h_cpu" "$h_pct" "$h_idle"
printf 'equaliser shown:  %.2f s CPU (%.2f %% of a core); paused %.4f %%\n' "$s_cpu" "$s_pct" "$s_idle"
printf 'shown over hidden: %.3f %% of a core (goal <= 0.3 %%)\n' "$(awk "BEGIN{print $s_pct - $h_pct}")"
