#!/usr/bin/env bash
# The player process alone, same run, same 60-s MP3 file (44.1 kHz stereo,
# 192 kbit/s): CPU of real-time playback by `lumisto play` with the
# equaliser off against `mpv --no-video`; the same with the main window
# shown (the extra CPU of the window); the windowed player paused for 30 s;
# resident memory while playing. CPU is read from /proc between 3 s after
# the start and the end of the measured span, so start-up is left out for
# both programs. Sound goes to PulseAudio when a server runs, else to a
# real-time null output (fakesink sync=true / mpv --ao=null).
# Starts its own Xvfb, D-Bus session and PulseAudio server (null sink) when
# there are none. That server is held at 20-ms latency by a keeper stream,
# as a desktop is while a call or a game plays; PULSE_KEEP_AWAKE=0 measures
# without it.
#
# Usage: bench/player_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-60}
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

sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/src.wav" synth "$seconds" sine 200-2000 sine 300-3000
ffmpeg -hide_banner -loglevel error -y -i "$work/src.wav" -c:a libmp3lame -b:a 192k "$work/song.mp3"

# A private sound server playing into a null sink: both players go through
# PulseAudio in real time, undisturbed by the desktop's other streams.
start_pulse || true
if pactl info > /dev/null 2>&1; then
    sink=pulse
    mpv_ao=pulse
else
    sink=fake
    mpv_ao=null
fi
# Nanoseconds on the CPU, summed over the process's threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2> /dev/null || echo 0; }

# measure NAME FROM TO COMMAND...: CPU seconds between FROM and TO seconds
# after the start, and the resident memory half-way; then stops the program.
measure() {
    local name=$1 from=$2 to=$3
    shift 3
    "$@" > "$work/$name.log" 2>&1 &
    local pid=$!
    pids+=($pid)
    sleep "$from"
    local c0 c1 rss
    c0=$(cpu_ns "$pid")
    sleep "$(((to - from) / 2))"
    rss=$(rss_kb "$pid")
    sleep "$(((to - from) - (to - from) / 2))"
    c1=$(cpu_ns "$pid")
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    awk -v a="$c0" -v b="$c1" -v s="$((to - from))" -v r="$rss" -v n="$name" \
        'BEGIN { printf "%s %.3f %.3f %d\n", n, (b - a) / 1e9, 100 * (b - a) / 1e9 / s, r }'
}

span=$((seconds - 5))
results=$work/results
: > "$results"
measure headless 3 $((3 + span)) "$lumisto" play --set equalizer.power=0 --set audio_sink=$sink "$work/song.mp3" >> "$results"
measure mpv 3 $((3 + span)) mpv --no-video --no-config --really-quiet --ao=$mpv_ao "$work/song.mp3" >> "$results"
measure window 3 $((3 + span)) "$lumisto" --set equalizer.power=0 --set audio_sink=$sink "$work/song.mp3" >> "$results"
# Paused: the first 5 s play, then the player is paused for 30 s.
pause_player() { playerctl --player=lumisto pause 2> /dev/null || true; }
rm -rf "$LUMISTO_DATA_DIR"
(
    "$lumisto" --set equalizer.power=0 --set audio_sink=$sink "$work/song.mp3" > "$work/paused.log" 2>&1 &
    pid=$!
    sleep 4
    pause_player
    sleep 2
    c0=$(cpu_ns "$pid")
    sleep 30
    c1=$(cpu_ns "$pid")
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    awk -v a="$c0" -v b="$c1" 'BEGIN { printf "paused %.3f %.3f 0\n", (b - a) / 1e9, 100 * (b - a) / 1e9 / 30 }'
) >> "$results"

read -r _ h_cpu h_pct h_rss < <(grep '^headless' "$results")
read -r _ m_cpu m_pct m_rss < <(grep '^mpv' "$results")
read -r _ w_cpu w_pct w_rss < <(grep '^window' "$results")
read -r _ p_cpu p_pct _ < <(grep '^paused' "$results")
echo "sound output: $sink; measured span ${span} s of a ${seconds}-s MP3"
printf 'lumisto play (equaliser off): %.2f s CPU (%.2f %%), RSS %d KiB\n' "$h_cpu" "$h_pct" "$h_rss"
printf 'mpv --no-video:               %.2f s CPU (%.2f %%), RSS %d KiB\n' "$m_cpu" "$m_pct" "$m_rss"
printf 'ratio lumisto play / mpv:     %.2fx (goal <= 1.0x)\n' "$(awk "BEGIN{print $h_cpu / ($m_cpu > 0 ? $m_cpu : 1e-9)}")"
printf 'main window shown:            %.2f s CPU (%.2f %%), RSS %d KiB; extra for the window %.2f s (%.2f %% of a core)\n' \
    "$w_cpu" "$w_pct" "$w_rss" "$(awk "BEGIN{print $w_cpu - $h_cpu}")" "$(awk "BEGIN{print $w_pct - $h_pct}")"
printf 'paused with the window, 30 s: %.3f s CPU (%.3f %% of a core; goal <= 0.2 %%)\n' "$p_cpu" "$p_pct"
