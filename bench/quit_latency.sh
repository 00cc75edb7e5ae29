#!/usr/bin/env bash
# How long the windowed player takes to be gone, median of ROUNDS rounds
# (goal: 200 ms each), on a private Xvfb with openbox:
# - from the close button's click to the exit, with a 10,000-item current
#   list that changed (the playing item moved, so the list is written at
#   the exit);
# - from SIGTERM to the exit while the lookup's download waits on a server
#   that accepts and never answers (tests/app/lyrics_service.py silent);
# - from SIGTERM to the exit with the media file dialog open.
# The time is taken from just before the click or the signal to the moment
# the process is reaped (polled every 2 ms).
#
# Usage: bench/quit_latency.sh [BUILD_DIR] [ROUNDS]   (build, 5)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
rounds=${2:-5}
if [ -z "${LUMISTO_BENCH_IN_DBUS:-}" ]; then
    LUMISTO_BENCH_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$build/src/lumisto
work=$(mktemp -d)
pid=""
service_pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null
    [ -n "$service_pid" ] && kill "$service_pid" 2> /dev/null
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
. "$top/tests/e2e/x_session.sh"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home LUMISTO_DATA_DIR=$work/data LC_ALL=C.UTF-8
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
start_x || { echo "Xvfb or openbox did not start" >&2; exit 1; }

sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/src.wav" synth 60 sine 440 gain -6
flac -s -f -o "$work/song.flac" "$work/src.wav"
mkdir -p "$work/many" "$work/list-data/PlayList"
for i in $(seq 1 10000); do ln -s "$work/song.flac" "$work/many/$i.flac"; done
awk -v dir="$work/many" 'BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<lumisto_playlist playing=\"0\">"
    for (i = 1; i <= 10000; i++) printf "\t<track path=\"%s/%d.flac\" title=\"Track %d\" time=\"60\"/>\n", dir, i, i
    print "</lumisto_playlist>"
}' > "$work/list-data/PlayList/0000BE4C.lpl"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<lumisto_list_manage editing="0000BE4C.lpl" playing="0000BE4C.lpl">\n\t<list text="Big" path="0000BE4C.lpl" level="1"/>\n</lumisto_list_manage>\n' \
    > "$work/list-data/PlayList/Manage.lst"

mpris() { playerctl --player=lumisto "$@" 2> /dev/null; }
wait_status() { for _ in $(seq 100); do [ "$(mpris status)" = "$1" ] && return 0; sleep 0.1; done; return 1; }
main_window() {  # sets wx wy ww: the topmost visible "Lumisto" window 68 high
    local id found=""
    for id in $(xdotool search --onlyvisible --name '^Lumisto$' 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2> /dev/null)" || continue
        [ "$HEIGHT" -eq 68 ] || continue
        if [ -z "$found" ] || [ "$Y" -lt "$wy" ]; then found=$id wx=$X wy=$Y ww=$WIDTH; fi
    done
    [ -n "$found" ]
}
# gone STARTED_NS: milliseconds from STARTED_NS until the player is reaped.
gone() {
    while kill -0 "$pid" 2> /dev/null && ! grep -q '^State:.*Z' "/proc/$pid/status" 2> /dev/null; do
        sleep 0.002
    done
    local ended=$(date +%s%N)
    wait "$pid" 2> /dev/null || true
    pid=""
    echo $(((ended - $1) / 1000000))
}
visible_named() {
    local w
    for w in $(xdotool search --onlyvisible --name . 2> /dev/null); do
        [ "$(xdotool getwindowname "$w" 2> /dev/null)" = "$1" ] && return 0
    done
    return 1
}

close_click() {
    rm -rf "$LUMISTO_DATA_DIR" && cp -a "$work/list-data" "$LUMISTO_DATA_DIR"
    "$lumisto" --set audio_sink=fake > /dev/null 2>&1 &
    pid=$!
    wait_status Stopped
    # The playing item moves to the second row, so the list is written at
    # the exit (Next while stopped does not start playing).
    mpris play
    wait_status Playing
    mpris next
    for _ in $(seq 100); do [ "$(mpris metadata xesam:title)" = "Track 2" ] && break; sleep 0.1; done
    for _ in $(seq 50); do main_window && break; sleep 0.1; done
    xdotool mousemove $((wx + ww - 18)) $((wy + 7)) sleep 0.5
    local started=$(date +%s%N)
    xdotool click 1
    gone "$started"
    grep -q 'playing="1"' "$LUMISTO_DATA_DIR/PlayList/0000BE4C.lpl" || echo "the list was not written" >&2
}
silent_download() {
    rm -rf "$LUMISTO_DATA_DIR"
    cp "$work/song.flac" "$work/Quit Test.flac"
    : > "$work/service.log"
    python3 "$top/tests/app/lyrics_service.py" silent > "$work/service.log" &
    service_pid=$!
    for _ in $(seq 100); do [ -s "$work/service.log" ] && break; sleep 0.05; done
    "$lumisto" --set audio_sink=fake --set "music_info_host=127.0.0.1:$(head -1 "$work/service.log")" \
        "$work/Quit Test.flac" > /dev/null 2>&1 &
    pid=$!
    for _ in $(seq 200); do grep -q accepted "$work/service.log" && break; sleep 0.05; done
    sleep 0.3
    local started=$(date +%s%N)
    kill -TERM "$pid"
    gone "$started"
    kill "$service_pid" && wait "$service_pid" 2> /dev/null || true
    service_pid=""
}
file_dialog() {
    rm -rf "$LUMISTO_DATA_DIR"
    "$lumisto" --set audio_sink=fake --set language=zh_CN "$work/song.flac" > /dev/null 2>&1 &
    pid=$!
    wait_status Playing
    for _ in $(seq 50); do main_window && break; sleep 0.1; done
    xdotool mousemove $((wx + ww - 31)) $((wy + 28)) sleep 0.4 mousemove $((wx + ww - 30)) $((wy + 29)) sleep 0.3 click 1
    for _ in $(seq 50); do visible_named "打开媒体文件" && break; sleep 0.1; done
    visible_named "打开媒体文件" || echo "no file dialog" >&2
    sleep 0.3
    local started=$(date +%s%N)
    kill -TERM "$pid"
    gone "$started"
}

names=(close_click silent_download file_dialog)
for _ in $(seq "$rounds"); do
    for name in "${names[@]}"; do "$name" >> "$work/$name.ms"; done
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "milliseconds until the player is gone, median of $rounds (goal <= 200 ms):"
printf '  %-58s %4d   (%s)\n' "close click, changed 10,000-item list" "$(median "$work/close_click.ms")" \
    "$(tr '\n' ' ' < "$work/close_click.ms")"
printf '  %-58s %4d   (%s)\n' "SIGTERM, the lookup's download hanging on a silent server" \
    "$(median "$work/silent_download.ms")" "$(tr '\n' ' ' < "$work/silent_download.ms")"
printf '  %-58s %4d   (%s)\n' "SIGTERM, the media file dialog open" "$(median "$work/file_dialog.ms")" \
    "$(tr '\n' ' ' < "$work/file_dialog.ms")"
