#!/usr/bin/env bash
# The player process alone, same run, same 60-s MP3 file (44.1 kHz stereo,
# 192 kbit/s): CPU of real-time playback by `lumisto play` with the
# equaliser off against `mpv --no-video`; the same with the main window
# shown (the extra CPU of the window); the windowed player paused for 30 s;
# resident memory while playing. The three players take turns, ROUNDS rounds
# (3 by default), and each figure is the median of its rounds. CPU is the
# user and system time of the whole process from /proc/PID/stat, which counts
# every thread, those that ended too, between 3 s after the start and the end
# of the measured span, so start-up is left out for both programs; the sound
# server's CPU over the same span is shown beside each player's (a player
# that hands the server small pieces makes it work more). Sound goes to
# PulseAudio when a server runs, else to a real-time null output
# (fakesink sync=true / mpv --ao=null).
# Starts its own Xvfb, D-Bus session and PulseAudio server (null sink) when
# there are none. That server is held at 20-ms latency by a keeper stream,
# as a desktop is while a call or a game plays; PULSE_KEEP_AWAKE=0 measures
# without it.
#
# Usage: bench/player_cpu.sh [BUILD_DIR] [SECONDS] [ROUNDS]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-60}
rounds=${3:-3}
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
# Seconds of user and system time of a whole process, ended threads
# included (fields 14 and 15 of /proc/PID/stat, in clock ticks).
hz=$(getconf CLK_TCK)
cpu_s() { awk -v hz="$hz" '{ sub(/^.*\) /, ""); printf "%.3f", ($12 + $13) / hz }' "/proc/$1/stat" 2> /dev/null || echo 0; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2> /dev/null || echo 0; }
# The sound server: the process listening on the session's PulseAudio socket.
server_pid() {
    ss -xlpn 2> /dev/null | awk -v socket="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/pulse/native" \
        '$5 == socket && match($0, /pid=[0-9]+/) { print substr($0, RSTART + 4, RLENGTH - 4); exit }'
}
server=$(server_pid || true)

# measure NAME FROM TO COMMAND...: CPU seconds of the player between FROM and
# TO seconds after its start, the same of the sound server, and the player's
# resident memory half-way; then stops the program.
measure() {
    local name=$1 from=$2 to=$3
    shift 3
    "$@" > "$work/$name.log" 2>&1 &
    local pid=$!
    pids+=($pid)
    sleep "$from"
    local c0 c1 s0=0 s1=0 rss
    c0=$(cpu_s "$pid")
    [ -n "$server" ] && s0=$(cpu_s "$server")
    sleep "$(((to - from) / 2))"
    rss=$(rss_kb "$pid")
    sleep "$(((to - from) - (to - from) / 2))"
    c1=$(cpu_s "$pid")
    [ -n "$server" ] && s1=$(cpu_s "$server")
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    awk -v a="$c0" -v b="$c1" -v x="$s0" -v y="$s1" -v s="$((to - from))" -v r="$rss" -v n="$name" \
        'BEGIN { printf "%s %.3f %.3f %d %.3f\n", n, b - a, 100 * (b - a) / s, r, y - x }'
}

span=$((seconds - 5))
results=$work/results
: > "$results"
for _ in $(seq "$rounds"); do
    measure headless 3 $((3 + span)) "$lumisto" play --set equalizer.power=0 --set audio_sink=$sink "$work/song.mp3" >> "$results"
    measure mpv 3 $((3 + span)) mpv --no-video --no-config --really-quiet --ao=$mpv_ao "$work/song.mp3" >> "$results"
    measure window 3 $((3 + span)) "$lumisto" --set equalizer.power=0 --set audio_sink=$sink "$work/song.mp3" >> "$results"
done
# median NAME: the round with the median CPU of that player, as "cpu pct rss server".
median() {
    grep "^$1 " "$results" | sort -k2 -g | awk '{ l[NR] = $2 " " $3 " " $4 " " $5 } END { print l[int((NR + 1) / 2)] }'
}
# Paused: the first 5 s play, then the player is paused for 30 s.
pause_player() { playerctl --player=lumisto pause 2> /dev/null || true; }
rm -rf "$LUMISTO_DATA_DIR"
(
    "$lumisto" --set equalizer.power=0 --set audio_sink=$sink "$work/song.mp3" > "$work/paused.log" 2>&1 &
    pid=$!
    sleep 4
    pause_player
    sleep 2
    c0=$(cpu_s "$pid")
    sleep 30
    c1=$(cpu_s "$pid")
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    awk -v a="$c0" -v b="$c1" 'BEGIN { printf "paused %.3f %.3f 0 0\n", b - a, 100 * (b - a) / 30 }'
) >> "$results"

read -r h_cpu h_pct h_rss h_srv < <(median headless)
read -r m_cpu m_pct m_rss m_srv < <(median mpv)
read -r w_cpu w_pct w_rss w_srv < <(median window)
read -r _ p_cpu p_pct _ < <(grep '^paused' "$results")
echo "sound output: $sink; measured span ${span} s of a ${seconds}-s MP3; median of $rounds alternating rounds"
echo "peer: mpv --no-video --no-config --really-quiet --ao=$mpv_ao song.mp3"
printf 'lumisto play (equaliser off): %.2f s CPU (%.2f %%), RSS %d KiB; sound server %.2f s\n' "$h_cpu" "$h_pct" "$h_rss" "$h_srv"
printf 'mpv --no-video:               %.2f s CPU (%.2f %%), RSS %d KiB; sound server %.2f s\n' "$m_cpu" "$m_pct" "$m_rss" "$m_srv"
printf 'ratio lumisto play / mpv:     %.2fx (goal <= 1.0x); with the sound server %.2fx\n' \
    "$(awk "BEGIN{print $h_cpu / ($m_cpu > 0 ? $m_cpu : 1e-9)}")" \
    "$(awk "BEGIN{print ($h_cpu + $h_srv) / (($m_cpu + $m_srv) > 0 ? $m_cpu + $m_srv : 1e-9)}")"
printf 'main window shown:            %.2f s CPU (%.2f %%), RSS %d KiB; sound server %.2f s; extra for the window %.2f s (%.2f %% of a core)\n' \
    "$w_cpu" "$w_pct" "$w_rss" "$w_srv" "$(awk "BEGIN{print $w_cpu - $h_cpu}")" "$(awk "BEGIN{print $w_pct - $h_pct}")"
printf 'paused with the window, 30 s: %.3f s CPU (%.3f %% of a core; goal <= 0.2 %%)\n' "$p_cpu" "$p_pct"
echo "every round (name cpu_s pct rss_kib server_s):"
sed 's/^/  /' "$results"
