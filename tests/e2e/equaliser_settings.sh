#!/bin/bash
# The equaliser and the settings window as a user works them, under Xvfb
# with openbox, picom and a private PulseAudio server with a null sink:
# control 12 opens the equaliser; "Bass Booster" from its menu raises a
# -20 dBFS 50-Hz tone on the sink's monitor by at least 4 dB; "Save to
# File" writes the file named in the save dialog; a window colour chosen
# in the settings window changes what the screen shows, and "Cancel"
# brings its pixels back. The texts are the Chinese ones.
# Usage: equaliser_settings.sh LUMISTO_BINARY SOURCE_DIR
set -u
# xdotool matches the windows' Chinese names only in a UTF-8 locale.
export LC_ALL=C.UTF-8
lumisto=$1
cd "$2" || exit 1
work=$(mktemp -d)
. tests/e2e/x_session.sh
cleanup() {
    [ -n "${player_pid:-}" ] && kill "$player_pid" 2> /dev/null
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    tail -20 "$work/player.log" 2> /dev/null
    exit 1
}
wait_until() {  # SECONDS COMMAND...: polls every 0.1 s
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    return 1
}
window_named() { xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1; }
shown() { [ -n "$(window_named "$1")" ]; }
# geometry NAME: sets X Y WIDTH HEIGHT of the visible window of that name.
geometry() { eval "$(xdotool getwindowgeometry --shell "$(window_named "$1")")"; }
# The RMS level of the sink's monitor over one second, in dB.
level_db() {
    timeout 1.2 parecord --device=lumnull.monitor --raw --format=s16le --rate=48000 --channels=2 \
        > "$work/level.raw" 2> /dev/null
    sox -t raw -r 48000 -e signed -b 16 -c 2 "$work/level.raw" -n stat 2>&1 |
        awk '/RMS +amplitude/ { if ($3 > 0) printf "%.2f\n", 20 * log($3) / log(10); else print -200 }'
}
# raw_crop GEOMETRY FILE: the screen's pixels there, without PNG metadata.
raw_crop() {
    import -window root -crop "$1" +repage "$work/crop.png" 2> /dev/null
    convert "$work/crop.png" "rgb:$2"
}

export HOME=$work/home XDG_RUNTIME_DIR=$work/run LUMISTO_DATA_DIR=$work/data
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_x || fail "Xvfb or openbox did not start"
start_pulse || fail "no PulseAudio server"
shots=${LUMISTO_SCREENSHOT_DIR:-$work}
mkdir -p "$shots"

# A 50-Hz tone at -20 dBFS, long enough for every step.
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/tone.wav" synth 120 sine 50 vol 0.1
flac -s -f -o "$work/tone.flac" "$work/tone.wav" || fail "fixture"
"$lumisto" --set language=zh_CN "$work/tone.flac" > "$work/player.log" 2>&1 &
player_pid=$!

main_id=""
for _ in $(seq 100); do
    id=$(xdotool getactivewindow 2> /dev/null)
    if [ -n "$id" ]; then
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [ "$HEIGHT" -eq 68 ] && main_id=$id && break
    fi
    sleep 0.1
done
[ -n "$main_id" ] || fail "no main window"
eval "$(xdotool getwindowgeometry --shell "$main_id")"
wx=$X wy=$Y ww=$WIDTH

# Control 12 (W - 75, 44) shows the equaliser; a second click hides it.
# The pointer rests on it first: the face may show the collapsed
# information look, which the first move over the display area undoes.
hidden() { ! shown "$1"; }
control12() {  # WANTED: shown or hidden
    local _
    for _ in 1 2 3; do
        xdotool mousemove $((wx + ww - 75 + 6)) $((wy + 44 + 6)) sleep 0.4 \
            mousemove $((wx + ww - 75 + 7)) $((wy + 44 + 7)) sleep 0.4 click 1
        wait_until 3 "$1" "均衡器" && return 0
    done
    return 1
}
control12 shown || fail "control 12 did not show the equaliser"
control12 hidden || fail "control 12 did not hide the equaliser"
control12 shown || fail "control 12 did not show the equaliser again"
geometry "均衡器"
ex=$X ey=$Y
[ "$WIDTH" -eq 238 ] && [ "$HEIGHT" -eq 126 ] || fail "equaliser is ${WIDTH}x$HEIGHT"

# menu_item INDEX: clicks that item of the open preset menu.
open_menu() {
    xdotool mousemove $((ex + 120 + 50)) $((ey + 101 + 10)) sleep 0.3 click 1
    wait_until 5 shown "Equaliser Presets" || fail "no preset menu"
}
menu_item() {
    geometry "Equaliser Presets"
    local item=$(((HEIGHT - 40) / 27))
    xdotool mousemove $((X + 40)) $((Y + 20 + $1 * item + item / 2)) sleep 0.3 click 1
}

sleep 1
before=$(level_db)
open_menu
menu_item 6  # "低音增强"
sleep 1.5
after=$(level_db)
echo "50-Hz tone: $before dB, with Bass Booster $after dB"
awk -v a="$after" -v b="$before" 'BEGIN { exit !(b > -40 && a - b >= 4) }' ||
    fail "Bass Booster raised the tone from $before to $after dB"
# The value display shows the slider under the pointer.
xdotool mousemove $((ex + 59 + 8)) $((ey + 50))
sleep 0.8
import -window root -crop "258x146+$((ex - 10))+$((ey - 10))" +repage "$shots/eq_window.png" 2> /dev/null

# A double click resets the 1k slider: the custom row, which the save
# dialog writes to exactly the name typed.
xdotool mousemove $((ex + 59 + 5 * 17 + 8)) $((ey + 23 + 24 + 6)) sleep 0.3 click --repeat 2 --delay 80 1
sleep 0.5
open_menu
menu_item 1  # "保存到文件"
wait_until 5 shown "保存均衡器配置文件" || fail "no save dialog"
sleep 0.5
xdotool type --delay 20 "$work/mine"
xdotool key Return
wait_until 5 test -s "$work/mine" || fail "Save to File wrote nothing"
grep -q '<lumisto_eq preamp="0" gain01="550" gain02="450"' "$work/mine" || fail "saved: $(cat "$work/mine")"
grep -q 'gain06="0"' "$work/mine" || fail "saved: $(cat "$work/mine")"

# The equaliser to the screen's top right corner, clear of where the
# settings window opens, so its pixels can be compared before and after.
xdotool windowmove "$(window_named "均衡器")" 770 8
sleep 0.8
geometry "均衡器"
ex=$X ey=$Y
# The settings window from the extension panel's second button.
xdotool mousemove $((wx + 110)) $((wy + 68 + 33)) sleep 0.3 click 1
wait_until 5 shown "设置" || fail "no settings window"
geometry "设置"
sx=$X sy=$Y
xdotool mousemove $((sx + 300)) $((sy + 200))
sleep 1.5
import -window root -crop "370x325+$((sx - 10))+$((sy - 10))" +repage "$shots/settings_window.png" 2> /dev/null
# The equaliser's title and sliders (clear of the settings window and of
# the meter) show the window colour.
panel="210x90+$((ex + 14))+$((ey + 2))"
raw_crop "$panel" "$work/panel0.rgb"
xdotool mousemove $((sx + 38 + 5 * 20 + 8)) $((sy + 58)) sleep 0.3 click 1  # window colour 5
sleep 0.8
raw_crop "$panel" "$work/panel1.rgb"
cmp -s "$work/panel0.rgb" "$work/panel1.rgb" && fail "the previewed window colour changed nothing"
xdotool mousemove $((sx + 221 + 50)) $((sy + 273 + 10)) sleep 0.3 click 1  # "取消"
wait_until 5 bash -c "! xdotool search --onlyvisible --name '设置' > /dev/null 2>&1" || fail "Cancel did not close"
sleep 0.8
raw_crop "$panel" "$work/panel2.rgb"
cmp -s "$work/panel0.rgb" "$work/panel2.rgb" || fail "Cancel did not bring the colour back"

# Closing keeps the custom row and the selection.
xdotool mousemove $((wx + ww - 18)) $((wy + 7)) sleep 0.3 click 1
wait_until 10 bash -c "! kill -0 $player_pid 2> /dev/null" || fail "close button: still running"
wait "$player_pid"
player_pid=""
grep -q 'gain01="550"' "$LUMISTO_DATA_DIR/lumisto.leq" || fail "lumisto.leq: $(cat "$LUMISTO_DATA_DIR/lumisto.leq")"
grep -q '<equalizer power="-1" select="0"/>' "$LUMISTO_DATA_DIR/LUMISTO.CFG" || fail "LUMISTO.CFG: equaliser not kept"
grep -q 'window_color="0"' "$LUMISTO_DATA_DIR/LUMISTO.CFG" || fail "LUMISTO.CFG: the cancelled colour was kept"
echo "equaliser and settings: all steps passed"
