#!/usr/bin/env bash
# CPU of the window group, same run, under Xvfb with openbox, picom, a
# private PulseAudio server (null sink), D-Bus and a tray host (trayer):
#   1. Lumisto paused in mini mode with its tray icon up, for SECONDS
#      (default 30);
#   2. a scripted drag of Lumisto's main window (the docked extension
#      panel following) by xdotool: three loops of 120 pointer steps, 20 ms
#      apart;
#   3. the same drag of Audacious's skinned Qt interface (skins-qt, the
#      main window with its equaliser and playlist docked), when Debian's
#      audacious is installed.
# CPU is the process's user + system time from /proc over the span.
#
# Usage: bench/docking_cpu.sh [BUILD_DIR] [SECONDS]
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
seconds=${2:-30}
if [ -z "${LUMISTO_BENCH_IN_DBUS:-}" ]; then
    LUMISTO_BENCH_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
cd "$top" || exit 1
. tests/e2e/x_session.sh
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/run LUMISTO_DATA_DIR=$work/data XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_x || { echo "no X session"; exit 1; }
start_pulse || { echo "no PulseAudio"; exit 1; }
trayer --edge top --align right --widthtype pixel --width 60 --height 24 > /dev/null 2>&1 &
pids+=($!)
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
percent() {  # TICKS SECONDS
    awk -v t="$1" -v s="$2" -v hz="$hz" 'BEGIN { printf "%.3f", 100 * t / hz / s }'
}
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/tone.wav" synth 120 sine 440 vol 0.5
flac -s -f -o "$work/tone.flac" "$work/tone.wav"

# A scripted drag: press at (X, Y), 120 steps around a 200 x 120 loop, release.
drag() {
    local x=$1 y=$2
    xdotool mousemove "$x" "$y" sleep 0.3 mousedown 1 sleep 0.1
    for i in $(seq 1 360); do
        local dx dy
        dx=$(awk -v i="$i" 'BEGIN { printf "%d", 200 * sin(i / 120 * 6.2832) }')
        dy=$(awk -v i="$i" 'BEGIN { printf "%d", 120 * (1 - cos(i / 120 * 6.2832)) / 2 }')
        xdotool mousemove $((x + dx)) $((y + dy))
        sleep 0.02
    done
    xdotool mouseup 1
}

"$build/src/lumisto" "$work/tone.flac" > "$work/lumisto.log" 2>&1 &
lumisto=$!
pids+=($lumisto)
for _ in $(seq 100); do playerctl --player=lumisto status 2> /dev/null | grep -q Playing && break; sleep 0.1; done
playerctl --player=lumisto pause
sleep 1
main=$(xdotool search --onlyvisible --name '^Lumisto$' | while read -r id; do
    eval "$(xdotool getwindowgeometry --shell "$id")"; [ "$HEIGHT" -eq 68 ] && echo "$X $Y" && break; done)
read -r mx my <<< "$main"
xdotool mousemove 600 700
sleep 2
t0=$(ticks "$lumisto")
sleep "$seconds"
t1=$(ticks "$lumisto")
echo "lumisto paused in full mode with the tray icon: $(percent $((t1 - t0)) "$seconds") % of a core over ${seconds} s"
# Mini mode: control 16.
xdotool mousemove $((mx + 8)) $((my + 34)) sleep 0.2 click 1 sleep 0.5 mousemove 600 700
sleep 3
t0=$(ticks "$lumisto")
sleep "$seconds"
t1=$(ticks "$lumisto")
echo "lumisto paused in mini mode with the tray icon: $(percent $((t1 - t0)) "$seconds") % of a core over ${seconds} s"
# Back to full mode: the mini bar's leave button.
bar=$(xdotool search --onlyvisible --name '^Lumisto$' | while read -r id; do
    eval "$(xdotool getwindowgeometry --shell "$id")"; [ "$HEIGHT" -eq 24 ] && echo "$X $Y $WIDTH" && break; done)
read -r bx by bw <<< "$bar"
xdotool mousemove $((bx + bw - 9)) $((by + 7)) sleep 0.3 click 1 sleep 1
start=$(date +%s.%N)
t0=$(ticks "$lumisto")
if [ -n "${LUMISTO_BENCH_PERF:-}" ]; then
    perf record -g -o "$LUMISTO_BENCH_PERF" -p "$lumisto" > /dev/null 2>&1 &
    perf_pid=$!
fi
drag $((mx + 150)) $((my + 2))
[ -n "${perf_pid:-}" ] && kill -INT "$perf_pid" && sleep 1
t1=$(ticks "$lumisto")
span=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
echo "lumisto drag of the main window (extension panel docked): $((t1 - t0)) ticks, $(percent $((t1 - t0)) "$span") % over ${span} s"
kill "$lumisto"

if ! command -v audacious > /dev/null; then
    echo "audacious: not installed (Debian package audacious), no peer figure"
    exit 0
fi
# Audacious's skinned Qt interface with the equaliser and playlist shown,
# docked under the main window as it places them.
mkdir -p "$XDG_CONFIG_HOME/audacious"
cat > "$XDG_CONFIG_HOME/audacious/config" << CFG
[audacious]
output_plugin=pulse_audio

[skins]
equalizer_visible=TRUE
playlist_visible=TRUE
player_x=200
player_y=200
CFG
audacious --qt "$work/tone.flac" > "$work/audacious.log" 2>&1 &
aud=$!
pids+=($aud)
sleep 3
kill "$aud" 2> /dev/null
wait "$aud" 2> /dev/null
registry="$XDG_CONFIG_HOME/audacious/plugin-registry"
if [ -f "$registry" ]; then
    # Only the skinned Qt interface is enabled.
    awk '/^iface / { name = $2 } /^enabled / && name != "" { if (name ~ /skins-qt/) $2 = 1; else $2 = 0; name = "" } { print }' \
        "$registry" > "$registry.new" && mv "$registry.new" "$registry"
fi
audacious --qt "$work/tone.flac" > "$work/audacious.log" 2>&1 &
aud=$!
pids+=($aud)
sleep 4
audacious -u 2> /dev/null || true
sleep 1
geometry=$(xdotool search --onlyvisible --pid "$aud" 2> /dev/null | while read -r id; do
    eval "$(xdotool getwindowgeometry --shell "$id")"; echo "$WIDTH $HEIGHT $X $Y"; done | sort -n | head -5)
echo "audacious windows (w h x y):"
echo "$geometry"
read -r aw ah ax ay <<< "$(echo "$geometry" | awk '$2 <= 120' | head -1)"
if [ -z "${ax:-}" ]; then
    echo "audacious: no skinned main window found"
    exit 0
fi
start=$(date +%s.%N)
t0=$(ticks "$aud")
drag $((ax + 60)) $((ay + 7))
t1=$(ticks "$aud")
span=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
echo "audacious (skins-qt) drag of the main window: $((t1 - t0)) ticks, $(percent $((t1 - t0)) "$span") % over ${span} s"
