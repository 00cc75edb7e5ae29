#!/bin/bash
# SIGTERM (a desktop logout) while each kind of modal window of Lumisto is
# open, under Xvfb with openbox and picom: the media file dialog, the
# settings window, the equaliser's preset menu and the skinned message box
# (a preset saved where no file can be written). Each time the window is
# cancelled and the shutdown runs: exit status 0, the configuration, the
# index and the position files written anew and whole, the next start finds
# them. The time from the signal to the exit is printed (bench/quit_latency.sh
# measures it); this test only bounds it loosely.
# Usage: quit_modal.sh LUMISTO_BINARY SOURCE_DIR
set -u
if [ -z "${LUMISTO_E2E_IN_DBUS:-}" ]; then
    LUMISTO_E2E_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
# xdotool matches the windows' Chinese names only in a UTF-8 locale.
export LC_ALL=C.UTF-8
lumisto=$1
cd "$2" || exit 1
work=$(mktemp -d)
. tests/e2e/x_session.sh
cleanup() {
    [ -n "${player_pid:-}" ] && kill -KILL "$player_pid" 2> /dev/null
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    tail -20 "$work/player.log" 2> /dev/null
    exit 1
}
export HOME=$work/home XDG_RUNTIME_DIR=$work/run LUMISTO_DATA_DIR=$work/data
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_x || fail "Xvfb or openbox did not start"

sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/tone.wav" synth 120 sine 440 vol 0.3
flac -s -f -o "$work/tone.flac" "$work/tone.wav" || fail "fixture"

# Names compared as bytes: xdotool's pattern match of CJK text depends on
# the locale it manages to set. visible_named NAME: a shown window of that
# name (its id in $named).
visible_named() {
    local w
    for w in $(xdotool search --onlyvisible --name . 2> /dev/null); do
        [ "$(xdotool getwindowname "$w" 2> /dev/null)" = "$1" ] || continue
        named=$w
        return 0
    done
    return 1
}
geometry_of() { eval "$(xdotool getwindowgeometry --shell "$1" 2> /dev/null)"; }
# The main window: the topmost visible "Lumisto" window 68 high (the
# extension panel is as high and hangs below it); sets wx wy ww.
find_main() {
    local id best=""
    for id in $(xdotool search --onlyvisible --name '^Lumisto$' 2> /dev/null); do
        geometry_of "$id" || continue
        [ "$HEIGHT" -eq 68 ] || continue
        if [ -z "$best" ] || [ "$Y" -lt "$wy" ]; then best=$id wx=$X wy=$Y ww=$WIDTH; fi
    done
    [ -n "$best" ]
}
start_player() {
    "$lumisto" --set language=zh_CN --set audio_sink=fake "$work/tone.flac" > "$work/player.log" 2>&1 &
    player_pid=$!
    wait_until 10 find_main || fail "no main window"
}
# The pointer rests on a control first: the face may show the collapsed
# information look, which the first move over the display area undoes.
click_at() {
    xdotool mousemove $(($1 - 1)) $(($2 - 1)) sleep 0.4 mousemove "$1" "$2" sleep 0.3 click 1
}
open_equaliser() {
    # Shown at the last exit, it is shown again.
    for _ in 1 2 3; do
        visible_named "均衡器" && break
        click_at $((wx + ww - 75 + 7)) $((wy + 44 + 7))
        wait_until 3 visible_named "均衡器" && break
    done
    visible_named "均衡器" || fail "control 12 did not show the equaliser"
    geometry_of "$named"
    ex=$X ey=$Y
}
open_preset_menu() {
    click_at $((ex + 120 + 50)) $((ey + 101 + 10))
    wait_until 5 visible_named "Equaliser Presets" || fail "no preset menu"
}
# quit_with WHAT: SIGTERM while WHAT is open; checks the exit and the files.
quit_with() {
    rm -f "$LUMISTO_DATA_DIR/LUMISTO.CFG" "$LUMISTO_DATA_DIR/WIN_PLAYER.lwp"
    local started=$(date +%s%N)
    kill -TERM "$player_pid"
    wait_until 10 bash -c "! kill -0 $player_pid 2> /dev/null" || fail "$1 open: still running after SIGTERM"
    local ms=$((($(date +%s%N) - started) / 1000000))
    wait "$player_pid"
    local code=$?
    player_pid=""
    [ "$code" -eq 0 ] || fail "$1 open: exit status $code"
    [ "$ms" -le 2000 ] || fail "$1 open: $ms ms from SIGTERM to the exit"
    "$lumisto" probe xml "$LUMISTO_DATA_DIR/LUMISTO.CFG" lumisto/audio > /dev/null || fail "$1 open: no LUMISTO.CFG"
    "$lumisto" probe xml "$LUMISTO_DATA_DIR/WIN_PLAYER.lwp" lumisto_window_position > /dev/null ||
        fail "$1 open: no WIN_PLAYER.lwp"
    "$lumisto" probe xml "$LUMISTO_DATA_DIR/PlayList/Manage.lst" lumisto_list_manage > /dev/null ||
        fail "$1 open: Manage.lst does not load"
    echo "$1 open: exit $ms ms after SIGTERM"
}

start_player
click_at $((wx + ww - 30)) $((wy + 29))
wait_until 5 visible_named "打开媒体文件" || fail "no file dialog"
quit_with "the media file dialog"

start_player
click_at $((wx + 110)) $((wy + 68 + 33))
wait_until 5 visible_named "设置" || fail "no settings window"
quit_with "the settings window"

start_player
open_equaliser
open_preset_menu
quit_with "the preset menu"

# "保存到文件" (Save to File) under a name of 249 bytes, which the dialog
# takes but whose temporary file beside it ("NAME.tmpPID-N") is longer than
# the file system allows: the message box says it cannot write the file.
start_player
open_equaliser
open_preset_menu
visible_named "Equaliser Presets"
geometry_of "$named"
item=$(((HEIGHT - 40) / 27))
xdotool mousemove $((X + 40)) $((Y + 20 + item + item / 2)) sleep 0.3 click 1
wait_until 5 visible_named "保存均衡器配置文件" || fail "no save dialog"
sleep 0.5
xdotool search --onlyvisible --name . > "$work/before" 2> /dev/null
xdotool type --delay 5 "$(printf 'x%.0s' $(seq 245)).leq"
xdotool key Return
wait_until 5 bash -c "xdotool search --onlyvisible --name . 2> /dev/null | grep -vxF -f '$work/before' | grep -q ." ||
    fail "no message box"
quit_with "the message box"

# The next start finds what the last shutdown wrote.
before="$wx,$wy"
start_player
[ "$wx,$wy" = "$before" ] || fail "the main window came back at $wx,$wy, not $before"
kill -TERM "$player_pid" && wait "$player_pid"
player_pid=""
echo "quitting with modal windows open: all cases passed"
