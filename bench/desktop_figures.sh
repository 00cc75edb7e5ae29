#!/usr/bin/env bash
# The windowed player as a whole against mpv, in one run on a private Xvfb
# without a window manager and a private PulseAudio server with a null sink;
# each figure is the median of ROUNDS rounds, the two players taking turns:
# - exec to the first painted window (bench/startup_probe.py paint):
#     lumisto, empty data folder      vs  mpv --no-config --force-window=immediate --idle
#     lumisto, 10,000-item list       vs  the same mpv with --pause --playlist=list.m3u (the same 10,000 files)
#     lumisto, first run, empty HOME  vs  the same mpv, empty HOME
#     (no GStreamer registry yet)
#     and, for comparison, both with a file on the command line on a first
#     run with an empty HOME: lumisto song.mp3 vs mpv ... --idle song.mp3
# - CPU while playing a 60-s MP3 with every window shown (the playlist
#   window and the equaliser; the extension panel), 30 s from 3 s after the
#   start, against mpv --no-config --force-window=immediate --ao=pulse song.mp3
#   showing its window; and PSS half-way through (smaps_rollup), both;
# - idle CPU with every window shown, paused (MPRIS), over IDLE_SECONDS;
# - PSS after 20 and after 200 track changes (MPRIS Next, every 0.15 s) on
#   a 40-item list of short MP3, FLAC and Ogg files, the difference.
# CPU is user and system time of the whole process from /proc/PID/stat.
#
# Usage: bench/desktop_figures.sh [BUILD_DIR] [ROUNDS] [IDLE_SECONDS]   (build, 5, 60)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build}
rounds=${2:-5}
idle_seconds=${3:-60}
if [ -z "${LUMISTO_BENCH_IN_DBUS:-}" ]; then
    LUMISTO_BENCH_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$build/src/lumisto
probe=$top/bench/startup_probe.py
work=$(mktemp -d)
pid=""
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
. "$top/tests/e2e/x_session.sh"

export XDG_RUNTIME_DIR=$work/run HOME=$work/home
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
start_pulse || { echo "PulseAudio is needed" >&2; exit 1; }
Xvfb -displayfd 3 -screen 0 1024x768x24 -wr -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
session_pids+=($!)
for _ in $(seq 200); do grep -q '^[0-9]' "$work/display" 2> /dev/null && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
unset QT_QPA_PLATFORM

sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/src.wav" synth 60 sine 200-2000 sine 300-3000 gain -6
ffmpeg -hide_banner -loglevel error -y -i "$work/src.wav" -c:a libmp3lame -b:a 192k "$work/song.mp3"
song=$work/song.mp3
# 10,000 names of the song, as an own list (the playing list of a data
# folder) and as an M3U for mpv.
mkdir -p "$work/many" "$work/list-data/PlayList"
for i in $(seq 1 10000); do ln -s "$song" "$work/many/$i.mp3"; done
awk -v dir="$work/many" 'BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<lumisto_playlist playing=\"0\">"
    for (i = 1; i <= 10000; i++) printf "\t<track path=\"%s/%d.mp3\" title=\"Track %d\" time=\"60\"/>\n", dir, i, i
    print "</lumisto_playlist>"
}' > "$work/list-data/PlayList/0000BE4C.lpl"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<lumisto_list_manage editing="0000BE4C.lpl" playing="0000BE4C.lpl">\n\t<list text="Big" path="0000BE4C.lpl" level="1"/>\n</lumisto_list_manage>\n' \
    > "$work/list-data/PlayList/Manage.lst"
for i in $(seq 1 10000); do echo "$work/many/$i.mp3"; done > "$work/list.m3u"
# Every window shown: the equaliser's place says so (the playlist window
# shows by default).
shown_windows() {  # DATA
    mkdir -p "$1"
    echo '<?xml version="1.0" encoding="UTF-8"?><lumisto_window_position show="-1" x="598" y="468" w="238" h="126"/>' \
        > "$1/WIN_EQ.lwp"
}

hz=$(getconf CLK_TCK)
cpu_s() { awk -v hz="$hz" '{ sub(/^.*\) /, ""); printf "%.3f", ($12 + $13) / hz }' "/proc/$1/stat" 2> /dev/null || echo 0; }
pss_kb() { awk -v f="${2:-Pss}:" '$1 == f { print $2 }' "/proc/$1/smaps_rollup" 2> /dev/null || echo 0; }
mpris() { playerctl --player=lumisto "$@" 2> /dev/null; }
wait_status() { for _ in $(seq 100); do [ "$(mpris status)" = "$1" ] && return 0; sleep 0.1; done; return 1; }
stop() { kill -TERM "$pid" 2> /dev/null || true; wait "$pid" 2> /dev/null || true; pid=""; }

mpv_paint=(mpv --no-config --force-window=immediate --idle)
paint() {  # NAME: one first-paint figure
    case $1 in
        lumisto-empty)
            rm -rf "$work/d" && mkdir "$work/d"
            LUMISTO_DATA_DIR=$work/d python3 "$probe" paint -- "$lumisto" --set audio_sink=pulse ;;
        mpv-empty) python3 "$probe" paint -- "${mpv_paint[@]}" ;;
        lumisto-list)
            rm -rf "$work/d" && cp -a "$work/list-data" "$work/d"
            LUMISTO_DATA_DIR=$work/d python3 "$probe" paint -- "$lumisto" --set audio_sink=pulse ;;
        mpv-list) python3 "$probe" paint -- "${mpv_paint[@]}" --pause --playlist="$work/list.m3u" ;;
        lumisto-home)
            rm -rf "$work/d" "$work/h" && mkdir "$work/h"
            HOME=$work/h LUMISTO_DATA_DIR=$work/d python3 "$probe" paint -- "$lumisto" --set audio_sink=pulse ;;
        mpv-home) rm -rf "$work/h" && mkdir "$work/h" && HOME=$work/h python3 "$probe" paint -- "${mpv_paint[@]}" ;;
        lumisto-home-file)
            rm -rf "$work/d" "$work/h" && mkdir "$work/h"
            HOME=$work/h LUMISTO_DATA_DIR=$work/d python3 "$probe" paint -- "$lumisto" --set audio_sink=pulse "$song" ;;
        mpv-home-file)
            rm -rf "$work/h" && mkdir "$work/h" && HOME=$work/h python3 "$probe" paint -- "${mpv_paint[@]}" "$song" ;;
    esac
}
# playing NAME: CPU seconds over 30 s of playback with every window shown,
# and PSS half-way; "cpu pss".
playing() {
    if [ "$1" = lumisto ]; then
        rm -rf "$work/d" && shown_windows "$work/d"
        LUMISTO_DATA_DIR=$work/d "$lumisto" --set audio_sink=pulse "$song" > /dev/null 2>&1 &
    else
        mpv --no-config --force-window=immediate --ao=pulse "$song" > /dev/null 2>&1 &
    fi
    pid=$!
    sleep 3
    local c0 c1 pss
    c0=$(cpu_s "$pid")
    sleep 15
    pss=$(pss_kb "$pid")
    sleep 15
    c1=$(cpu_s "$pid")
    stop
    awk -v a="$c0" -v b="$c1" -v p="$pss" 'BEGIN { printf "%.3f %d\n", b - a, p }'
}
# idle: CPU seconds over IDLE_SECONDS, paused with every window shown.
idle() {
    rm -rf "$work/d" && shown_windows "$work/d"
    LUMISTO_DATA_DIR=$work/d "$lumisto" --set audio_sink=pulse "$song" > /dev/null 2>&1 &
    pid=$!
    wait_status Playing
    sleep 2
    mpris pause
    wait_status Paused
    sleep 2
    local c0 c1
    c0=$(cpu_s "$pid")
    sleep "$idle_seconds"
    c1=$(cpu_s "$pid")
    stop
    awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.3f\n", b - a }'
}
# changes: PSS and its anonymous part after 20 and after 200 track changes,
# each read after 2 s at rest; "pss20 pss200 anon20 anon200". The part
# backed by files moves with whatever else on the machine maps the same
# libraries, so the anonymous part is shown beside it.
changes() {
    rm -rf "$work/d" && shown_windows "$work/d"
    local files=() i
    for i in $(seq 0 39); do
        files+=("$work/short/$i.${kinds[$((i % ${#kinds[@]}))]}")
    done
    LUMISTO_DATA_DIR=$work/d "$lumisto" --set audio_sink=pulse --set repeat=1 "${files[@]}" > /dev/null 2>&1 &
    pid=$!
    wait_status Playing
    local p20=0 a20=0
    for i in $(seq 1 200); do
        mpris next
        sleep 0.15
        if [ "$i" -eq 20 ]; then
            sleep 2
            p20=$(pss_kb "$pid") a20=$(pss_kb "$pid" Pss_Anon)
        fi
    done
    sleep 2
    local p200 a200
    p200=$(pss_kb "$pid") a200=$(pss_kb "$pid" Pss_Anon)
    stop
    echo "$p20 $p200 $a20 $a200"
}
mkdir -p "$work/short"
kinds=(mp3 flac ogg)
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/short.wav" synth 20 sine 440 gain -6
for i in $(seq 0 39); do
    kind=${kinds[$((i % 3))]}
    case $kind in
        mp3) ffmpeg -hide_banner -loglevel error -y -i "$work/short.wav" -metadata title="Song $i" -c:a libmp3lame "$work/short/$i.mp3" ;;
        flac) flac -s -f -T "TITLE=Song $i" -o "$work/short/$i.flac" "$work/short.wav" ;;
        ogg) oggenc -Q -t "Song $i" -o "$work/short/$i.ogg" "$work/short.wav" ;;
    esac
done

paints=(lumisto-empty mpv-empty lumisto-list mpv-list lumisto-home mpv-home lumisto-home-file mpv-home-file)
for name in "${paints[@]}"; do paint "$name" > /dev/null; done  # warm-up
for round in $(seq "$rounds"); do
    for name in "${paints[@]}"; do paint "$name" >> "$work/$name.times"; done
    playing lumisto >> "$work/lumisto.play"
    playing mpv >> "$work/mpv.play"
    idle >> "$work/idle.cpu"
    changes >> "$work/changes.pss"
    echo "round $round of $rounds done" >&2
done

median() {  # FILE [COLUMN]
    awk -v c="${2:-1}" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / (b > 0 ? b : 1e-9) }'; }
echo "medians of $rounds rounds (the players taking turns); sound through PulseAudio (null sink)"
echo "first painted window (seconds from exec):"
pair() {  # LABEL LUMISTO MPV MPV_COMMAND
    local a b
    a=$(median "$work/$2.times") b=$(median "$work/$3.times")
    printf '  %-34s lumisto %.3f  mpv %.3f  ratio %s (goal <= 1.0x)\n    peer: %s\n' "$1" "$a" "$b" "$(ratio "$a" "$b")" "$4"
}
pair "empty data folder" lumisto-empty mpv-empty "${mpv_paint[*]}"
pair "10,000-item list" lumisto-list mpv-list "${mpv_paint[*]} --pause --playlist=list.m3u"
pair "first run, empty HOME" lumisto-home mpv-home "HOME=(empty) ${mpv_paint[*]}"
pair "first run, empty HOME, song.mp3" lumisto-home-file mpv-home-file "HOME=(empty) ${mpv_paint[*]} song.mp3"
lc=$(median "$work/lumisto.play" 1) mc=$(median "$work/mpv.play" 1)
lp=$(median "$work/lumisto.play" 2) mp=$(median "$work/mpv.play" 2)
printf 'CPU playing, every window shown, 30 s: lumisto %.2f s (%.2f %%)  mpv %.2f s (%.2f %%)  ratio %s (goal <= 1.0x)\n' \
    "$lc" "$(awk "BEGIN { print $lc / 30 * 100 }")" "$mc" "$(awk "BEGIN { print $mc / 30 * 100 }")" "$(ratio "$lc" "$mc")"
echo "  peer: mpv --no-config --force-window=immediate --ao=pulse song.mp3"
printf 'PSS while playing, every window shown: lumisto %d KiB  mpv %d KiB  ratio %s (goal <= 1.0x)\n' \
    "$lp" "$mp" "$(ratio "$lp" "$mp")"
ic=$(median "$work/idle.cpu")
printf 'idle, paused, every window shown, %d s: %.3f s CPU = %.3f %% of a core (goal <= 0.2 %%)\n' \
    "$idle_seconds" "$ic" "$(awk "BEGIN { print $ic / $idle_seconds * 100 }")"
awk '{ print $2 - $1, $1, $2, $4 - $3, $3, $4 }' "$work/changes.pss" > "$work/growth"
printf 'PSS after 20 track changes %d KiB, after 200 %d KiB: %d KiB more (goal <= 4096 KiB)\n' \
    "$(median "$work/growth" 2)" "$(median "$work/growth" 3)" "$(median "$work/growth" 1)"
printf '  its anonymous part: %d KiB after 20, %d KiB after 200: %d KiB more\n' \
    "$(median "$work/growth" 5)" "$(median "$work/growth" 6)" "$(median "$work/growth" 4)"
echo "every round:"
for f in "${paints[@]}"; do printf '  %-20s %s\n' "$f" "$(tr '\n' ' ' < "$work/$f.times")"; done
printf '  %-20s %s\n' "lumisto cpu/pss" "$(tr '\n' ' ' < "$work/lumisto.play")" "mpv cpu/pss" "$(tr '\n' ' ' < "$work/mpv.play")" \
    "idle cpu" "$(tr '\n' ' ' < "$work/idle.cpu")" "pss 20/200, anon" "$(tr '\n' ' ' < "$work/changes.pss")"
