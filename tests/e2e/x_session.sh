# Sourced by the end-to-end scripts: a private X display with a window
# manager and a compositor, a private PulseAudio server with a null sink,
# all stopped by `session_cleanup`, and the helpers the scripts share.
# Needs `work` (a scratch folder) set.

session_pids=()
session_cleanup() {
    for pid in "${session_pids[@]}"; do kill "$pid" 2> /dev/null; done
    wait 2> /dev/null
}

# start_x: Xvfb with Composite on a display it picks itself (so parallel
# runs never share one), openbox, picom when installed (unless
# X_COMPOSITOR=0). Returns 1 when
# either does not come up within 10 s.
start_x() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 +extension Composite -nolisten tcp 3> "$work/display" \
        > "$work/xvfb.log" 2>&1 &
    session_pids+=($!)
    local _
    for _ in $(seq 200); do grep -q '^[0-9]' "$work/display" 2> /dev/null && break; sleep 0.05; done
    grep -q '^[0-9]' "$work/display" 2> /dev/null || return 1
    export DISPLAY=:$(head -1 "$work/display")
    openbox > "$work/openbox.log" 2>&1 &
    session_pids+=($!)
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' || return 1
    if [ "${X_COMPOSITOR:-1}" != 0 ] && command -v picom > /dev/null; then
        picom --config /dev/null --backend xrender > "$work/picom.log" 2>&1 &
        session_pids+=($!)
    fi
    unset QT_QPA_PLATFORM
}

# start_pulse: a PulseAudio server of our own (in $XDG_RUNTIME_DIR) playing
# into a null sink "lumnull", kept awake by a low-latency stream unless
# PULSE_KEEP_AWAKE=0 (that stream sets the sink's latency for every client).
# Returns 1 when PulseAudio is not installed.
start_pulse() {
    command -v pulseaudio > /dev/null || return 1
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=lumnull rate=48000 channels=2" \
        --load="module-always-sink" > "$work/pulse.log" 2>&1 &
    session_pids+=($!)
    for _ in $(seq 200); do pactl info > /dev/null 2>&1 && break; sleep 0.05; done
    pactl info > /dev/null 2>&1 || return 1
    pactl set-default-sink lumnull
    if [ "${PULSE_KEEP_AWAKE:-1}" != 0 ]; then
        pacat --raw --latency-msec=20 < /dev/zero > /dev/null 2>&1 &
        session_pids+=($!)
    fi
}

# record_monitor FILE: records the null sink's output as raw 16-bit stereo.
record_monitor() {
    parecord --device=lumnull.monitor --raw --format=s16le --rate=48000 --channels=2 "$1" &
    session_pids+=($!)
    recorder_pid=$!
}

# peak_of FILE [SKIP_BYTES]: the largest absolute 16-bit sample.
peak_of() {
    od -An -v -td2 -w2 -j "${2:-0}" "$1" | awk 'BEGIN { m = 0 } { v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m }'
}

# wait_until SECONDS COMMAND...: runs the command every 0.1 s until it
# succeeds; 1 when it never did.
wait_until() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The player as a remote control sees it (MPRIS through playerctl).
mpris() { playerctl --player=lumisto "$@" 2> /dev/null; }
status_is() { [ "$(mpris status)" = "$1" ]; }
title_is() { [ "$(mpris metadata xesam:title)" = "$1" ]; }

# window_of_size W H: the id of a visible Lumisto window of that size.
window_of_size() {
    local id
    for id in $(xdotool search --onlyvisible --name Lumisto 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -eq "$2" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
# main_window: the id of the main window once it is the active window (the
# owner window beneath it has the same size).
main_window() {
    local id
    id=$(xdotool getactivewindow 2> /dev/null) || return 1
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$HEIGHT" -eq 68 ] && echo "$id"
}

# PCManFM in list view that mounts and runs nothing by itself.
configure_pcmanfm() {
    mkdir -p "$HOME/.config/pcmanfm/default"
    printf '[ui]\nview_mode=list\n[volume]\nmount_on_startup=0\nmount_removable=0\nautorun=0\n' \
        > "$HOME/.config/pcmanfm/default/pcmanfm.conf"
}
# first_selected_row FX FY: the screen y of the first selected row in the
# file list of a PCManFM window at (FX, FY), drawn in the selection colour.
first_selected_row() {
    python3 - "$1" "$2" << 'PYTHON'
import re, subprocess, sys
fx, fy = int(sys.argv[1]), int(sys.argv[2])
column = subprocess.run(["import", "-window", "root", "-crop", f"1x300+{fx + 300}+{fy}", "-depth", "8", "txt:-"],
                        capture_output=True, text=True).stdout
for line in column.splitlines():
    found = re.match(r"0,(\d+): .*#([0-9A-Fa-f]{6})", line)
    if found:
        colour = found.group(2)
        r, g, b = int(colour[0:2], 16), int(colour[2:4], 16), int(colour[4:6], 16)
        if b > r + 20 and b > 90:
            print(fy + int(found.group(1)) + 6)
            break
PYTHON
}

# The visible Lumisto window of height H, the topmost on the screen when
# several are (the extension panel is as high as the main window and hangs
# below it): "X Y W".
window_of_height() {
    local id best="" best_w=""
    for id in $(xdotool search --onlyvisible --name '^Lumisto$' 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2> /dev/null)" || continue
        [ "$HEIGHT" -eq "$1" ] || continue
        local abs
        abs=$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
        if [ -z "$best" ] || [ "${abs#* }" -lt "${best#* }" ]; then best=$abs best_w=$WIDTH; fi
    done
    [ -n "$best" ] || return 1
    echo "$best $best_w"
}
shown() { window_of_height "$1" > /dev/null; }
hidden() { ! window_of_height "$1" > /dev/null; }

# Names compared as bytes: xdotool's pattern match of CJK text depends on
# the locale it manages to set.
visible_named() { window_named "$1" > /dev/null; }
# window_named NAME: the id of a visible window of exactly that name.
window_named() {
    local w
    for w in $(xdotool search --onlyvisible --name . 2> /dev/null); do
        [ "$(xdotool getwindowname "$w" 2> /dev/null)" = "$1" ] && echo "$w" && return 0
    done
    return 1
}

# start_trayer: an XEmbed tray host at the screen's top right (trayer_pid).
start_trayer() {
    trayer --edge top --align right --widthtype pixel --width 60 --height 24 --transparent false \
        > "$work/trayer.log" 2>&1 &
    trayer_pid=$!
    session_pids+=($trayer_pid)
    sleep 0.5
}
# find_tray_icon: tray_x, tray_y of the icon, which docks at the right end
# of the tray host's panel.
find_tray_icon() {
    read -r tray_x tray_y <<< "$(xwininfo -root -tree | awk '/\("panel" "trayer"\)/ {
        split($5, size, "x"); split($6, at, "+"); print at[2] + size[1] - 12, at[3] + 12; exit }')"
    [ "${tray_x:-0}" -gt 0 ]
}
# The tray menu: three items and two separators, 5 items high + 40.
find_tray_menu() {  # sets menu to "X Y W H" of the open menu
    menu=""
    for _ in $(seq 30); do
        for id in $(xdotool search --onlyvisible --name '^Lumisto$' 2> /dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$id")"
            if [ "$HEIGHT" -gt 68 ] && [ "$HEIGHT" -lt 200 ]; then menu="$X $Y $WIDTH $HEIGHT"; fi
        done
        [ -n "$menu" ] && return 0
        sleep 0.1
    done
    return 1
}
open_tray_menu() {
    xdotool mousemove "$tray_x" "$tray_y" sleep 0.2 click 3
    find_tray_menu
}
choose_tray_item() {  # ITEM: 0 reset, 2 settings, 4 exit
    read -r mx0 my0 mw0 mh0 <<< "$menu"
    local ih=$(((mh0 - 40) / 5))
    xdotool mousemove $((mx0 + mw0 / 2)) $((my0 + 20 + ih * $1 + ih / 2)) sleep 0.3 click 1
}

# begin_desktop_session NAME: what a desktop script does before its first
# step: HOME, XDG_RUNTIME_DIR and LUMISTO_DATA_DIR inside `work`, the X
# display and the PulseAudio server, `shots` (LUMISTO_SCREENSHOT_DIR or
# `work`), a cleanup at exit that ends `player_pid`, `fm_pid` (a file
# manager) and the session, and
# `fail MESSAGE`, which shows the player's log and keeps a screenshot as
# NAME_failure.png.
begin_desktop_session() {
    failure_shot=$1_failure.png
    trap desktop_session_cleanup EXIT
    export HOME=$work/home XDG_RUNTIME_DIR=$work/run LUMISTO_DATA_DIR=$work/data
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    start_x || fail "Xvfb or openbox did not start"
    start_pulse || fail "no PulseAudio server"
    shots=${LUMISTO_SCREENSHOT_DIR:-$work}
    mkdir -p "$shots"
}
desktop_session_cleanup() {
    [ -n "${player_pid:-}" ] && kill "$player_pid" 2> /dev/null
    [ -n "${fm_pid:-}" ] && kill "$fm_pid" 2> /dev/null
    session_cleanup
    rm -rf "$work"
}
fail() {
    echo "FAIL: $*"
    tail -20 "$work/player.log" 2> /dev/null
    [ -n "${shots:-}" ] && import -window root "$shots/$failure_shot" 2> /dev/null
    exit 1
}

# create_list X Y NAME: the create button of the list manager at (X, Y),
# NAME typed into its dialog, Enter; fails unless "Manage.lst" then holds
# an entry of that name.
create_list() {
    local lists=$LUMISTO_DATA_DIR/PlayList
    xdotool mousemove $(($1 + 17)) $(($2 + 347 - 28 + 6 + 7)) sleep 0.3 click 1
    wait_until 5 bash -c "xdotool search --onlyvisible --name . | while read i; do xdotool getwindowgeometry \$i; done | grep -q 470x175" ||
        fail "no create dialog"
    sleep 0.5
    xdotool type --delay 80 "$3"
    sleep 0.3
    xdotool key Return
    wait_until 5 bash -c "LC_ALL=C grep -aq 'text=\"$3\"' '$lists/Manage.lst'" ||
        fail "no entry $3 in Manage.lst: $(cat "$lists/Manage.lst" 2> /dev/null)"
}

# stop_by_exit_status WHAT: waits for the player to end; fails unless it
# ended within 10 s with status 0.
stop_by_exit_status() {
    wait_until 10 bash -c "! kill -0 $player_pid 2> /dev/null" || fail "$1: still running"
    wait "$player_pid"
    local status=$?
    player_pid=""
    [ "$status" -eq 0 ] || fail "$1: exit status $status"
}
