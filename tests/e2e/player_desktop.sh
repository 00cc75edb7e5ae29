#!/bin/bash
# Lumisto as a user runs it, under Xvfb with openbox, picom, a private
# PulseAudio server with a null sink and a private D-Bus session: starts
# with three FLAC files, checks the sound, the time text, the transport
# buttons, the wheel and the volume pop-up, the second instance, MPRIS
# through playerctl, closing by the close button and by SIGTERM, and that
# the configuration and the current list survive.
# Usage: player_desktop.sh LUMISTO_BINARY SOURCE_DIR
set -u
if [ -z "${LUMISTO_E2E_IN_DBUS:-}" ]; then
    LUMISTO_E2E_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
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
    cat "$work/player.log" 2> /dev/null | tail -20
    exit 1
}

export HOME=$work/home XDG_RUNTIME_DIR=$work/run LUMISTO_DATA_DIR=$work/data
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_x || fail "Xvfb or openbox did not start"
start_pulse || fail "no PulseAudio server"

# Three loud 20-s tones; the display titles are the file names (a CJK one
# among them).
titles=("晴天" "Second Song" "Third Song")
mkdir -p "$work/End to End"
for i in 0 1 2; do
    sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/t$i.wav" synth 20 sine $((440 + 110 * i)) vol 0.8
    flac -s -f -o "$work/End to End/${titles[$i]}.flac" "$work/t$i.wav" || fail "fixture"
done
songs=("$work/End to End/${titles[0]}.flac" "$work/End to End/${titles[1]}.flac" "$work/End to End/${titles[2]}.flac")


record_monitor "$work/monitor.raw"
"$lumisto" --set lyrics_sources= "${songs[@]}" > "$work/player.log" 2>&1 &
player_pid=$!

wait_until 10 status_is Playing || fail "not playing (MPRIS status '$(mpris status)')"
wait_until 5 title_is "晴天" || fail "title '$(mpris metadata xesam:title)'"
# The main window is the active window once it is shown.
main_id=""
for _ in $(seq 50); do
    id=$(xdotool getactivewindow 2> /dev/null)
    if [ -n "$id" ]; then
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [ "$HEIGHT" -eq 68 ] && main_id=$id && break
    fi
    sleep 0.1
done
[ -n "$main_id" ] || fail "no active 68-pixel main window"
eval "$(xdotool getwindowgeometry --shell "$main_id")"
wx=$X wy=$Y ww=$WIDTH
echo "main window $main_id at $wx,$wy, $ww x 68"
left=$(((ww - 198) / 2))

# Sound reaches the sink.
sleep 1.5
peak=$(peak_of "$work/monitor.raw")
echo "monitor peak $peak"
[ "$peak" -gt 8000 ] || fail "the sink's monitor is silent (peak $peak)"

# With the pointer away, the face shows the current item (a CJK title).
shots=${LUMISTO_SCREENSHOT_DIR:-$work}
mkdir -p "$shots"
xdotool mousemove 5 700
sleep 1
import -window root -crop "$((ww + 40))x$((68 * 2 + 40))+$((wx - 20))+$((wy - 20))" +repage \
    "$shots/player_information.png" 2> /dev/null

# The time text advances between two screenshots (digits end at x 79).
time_crop() {
    import -window root -crop "44x9+$((wx + 36))+$((wy + 50))" +repage "$1" 2> /dev/null
}
xdotool mousemove $((wx + left + 99)) $((wy + 28))
sleep 0.3
time_crop "$work/time1.png"
sleep 1.2
time_crop "$work/time2.png"
cmp -s "$work/time1.png" "$work/time2.png" && fail "the time text did not change"
import -window root -crop "$((ww + 40))x$((68 * 2 + 40))+$((wx - 20))+$((wy - 20))" +repage \
    "$shots/player_playing.png" 2> /dev/null

# Pause, play and next with the mouse (the play/pause button is one place).
xdotool mousemove $((wx + left + 99)) $((wy + 28)) sleep 0.2 click 1
wait_until 5 status_is Paused || fail "click on pause: status '$(mpris status)'"
xdotool mousemove $((wx + left + 99)) $((wy + 29)) sleep 0.2 click 1
wait_until 5 status_is Playing || fail "click on play: status '$(mpris status)'"
xdotool mousemove $((wx + left + 141)) $((wy + 28)) sleep 0.2 click 1
wait_until 8 title_is "Second Song" || fail "click on next: title '$(mpris metadata xesam:title)'"

# The wheel over the window changes the volume and opens the pop-up.
volume_before=$(mpris volume)
xdotool mousemove $((wx + 200)) $((wy + 40)) sleep 0.2 click 4 sleep 0.1 click 4
wait_until 3 bash -c "[ \"\$(playerctl --player=lumisto volume)\" != '$volume_before' ]" ||
    fail "the wheel did not change the volume ($volume_before)"
# Both wheel notches may take a moment on a loaded machine: read the volume
# once it holds still.
volume_after=$(mpris volume)
for _ in $(seq 20); do
    sleep 0.2
    now=$(mpris volume)
    [ "$now" = "$volume_after" ] && break
    volume_after=$now
done
echo "volume $volume_before -> $volume_after"
popup_shown() {
    for id in $(xdotool search --onlyvisible --name 'Speaker Window' 2> /dev/null); do return 0; done
    return 1
}
wait_until 3 popup_shown || fail "no volume pop-up"

# playerctl's play-pause pauses.
mpris play-pause
wait_until 5 status_is Paused || fail "playerctl play-pause: status '$(mpris status)'"
mpris play-pause
wait_until 5 status_is Playing || fail "playerctl play-pause again"

# A second Lumisto exits with 255 and brings the first to the front.
# (xmessage takes the focus; xclock would not.)
xmessage -name lumisto-e2e-other "another program" > /dev/null 2>&1 &
session_pids+=($!)
wait_until 5 bash -c 'xdotool search --onlyvisible --classname lumisto-e2e-other > /dev/null' || fail "xmessage"
other_id=$(xdotool search --onlyvisible --classname lumisto-e2e-other | head -1)
# On a loaded machine the window manager may take a moment: ask again until
# it has done so.
# The root's _NET_ACTIVE_WINDOW is read directly: xdotool getactivewindow
# fails outright while it names a window that is being destroyed.
active_window() {
    local id
    id=$(xprop -root _NET_ACTIVE_WINDOW 2> /dev/null | awk '{print $NF}')
    [ -n "$id" ] && printf '%d\n' "$id" 2> /dev/null
}
# xmessage has more than one window of its class: the active one is
# recognised by its class, not by the id a search happened to list first.
other_active() {
    xprop -id "$(active_window)" WM_CLASS 2> /dev/null | grep -q lumisto-e2e-other && return 0
    xdotool windowactivate "$other_id" 2> /dev/null
    return 1
}
wait_until 10 other_active || fail "the other window is not active (active: $(xprop -id "$(active_window)" WM_NAME WM_CLASS 2> /dev/null | tr "\n" " "))"
"$lumisto" --set lyrics_sources= > "$work/second.log" 2>&1
second=$?
[ "$second" -eq 255 ] || fail "second instance exit status $second"
wait_until 2 bash -c "[ \"\$(xdotool getactivewindow)\" = '$main_id' ]" ||
    fail "the first window did not come to the front (active $(xdotool getactivewindow))"

# "Open with Lumisto" while it plays: a second instance started in another
# folder with a relative name hands the file to the first, which adds it and
# plays it at once. The file is an MP3 with tags and an embedded cover.
mkdir -p "$work/other dir"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "color=c=0x3060c0:s=32x32" -frames:v 1 "$work/cover.jpg"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "sine=frequency=660:duration=20" -i "$work/cover.jpg" \
    -map 0:a -map 1:v -c:a libmp3lame -b:a 96k -c:v copy -id3v2_version 3 -disposition:v attached_pic \
    -metadata title="Other Song" -metadata artist="The Testers" -metadata album="Handed Over" \
    "$work/other dir/other.mp3" || fail "mp3 fixture"
started=$(date +%s%N)
(cd "$work/other dir" && "$lumisto" other.mp3 > "$work/third.log" 2>&1)
third=$?
[ "$third" -eq 255 ] || fail "instance with a file: exit status $third"
wait_until 3 title_is "Other Song" || fail "the handed-over file does not play: '$(mpris metadata xesam:title)'"
took=$((($(date +%s%N) - started) / 1000000))
echo "handed over and playing after $took ms"
[ "$took" -le 1000 ] || fail "the handed-over file took $took ms to play"
wait_until 3 status_is Playing || fail "handed-over file: status '$(mpris status)'"
[ "$(mpris metadata xesam:album)" = "Handed Over" ] || fail "album '$(mpris metadata xesam:album)'"

# The task bar's window says what plays, and every window has the icon.
# (The title follows on a tick after the track started. Each window is
# asked on its own: xdotool's search gives up on the first window that goes
# away while it looks, as the later instance's do.)
owner_window() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        if xprop -id "$id" _NET_WM_NAME 2> /dev/null | grep -qF '= "Other Song - The Testers"'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
wait_until 3 owner_window > /dev/null
owner_id=$(owner_window)
[ -n "$owner_id" ] || fail "no window titled 'Other Song - The Testers'"
for id in "$owner_id" "$main_id"; do
    # Width, height, then the pixels of each size.
    icon=$(xprop -id "$id" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | head -c 200)
    echo "$icon" | grep -q '_NET_WM_ICON = [1-9][0-9]*, [1-9][0-9]*, ' || fail "window $id has no icon: $icon"
done
xprop -id "$owner_id" _NET_WM_NAME | grep -qF '"Other Song - The Testers"' || fail "owner title: $(xprop -id "$owner_id" _NET_WM_NAME)"

# The remote controls get the embedded cover as a file.
art=$(mpris metadata mpris:artUrl)
art_path=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.unquote(urllib.parse.urlparse(sys.argv[1]).path))' "$art")
[ -r "$art_path" ] || fail "mpris:artUrl '$art' is not a readable file"
cmp -s "$art_path" "$work/cover.jpg" || fail "the cover file is not the embedded picture"

# Keys on the main window: Space pauses and plays.
xdotool key --clearmodifiers space
wait_until 3 status_is Paused || fail "Space: status '$(mpris status)'"
xdotool key --clearmodifiers space
wait_until 3 status_is Playing || fail "Space again: status '$(mpris status)'"

# Closing by the close button saves the configuration and the list.
rm -f "$LUMISTO_DATA_DIR/LUMISTO.CFG"
xdotool mousemove $((wx + ww - 18)) $((wy + 7)) sleep 0.3 click 1
wait_until 10 bash -c "! kill -0 $player_pid 2> /dev/null" || fail "close button: still running"
wait "$player_pid"
status=$?
player_pid=""
[ "$status" -eq 0 ] || fail "exit status $status after closing"
[ -s "$LUMISTO_DATA_DIR/LUMISTO.CFG" ] || fail "LUMISTO.CFG not saved"
want_volume=$(awk "BEGIN { printf \"%d\", $volume_after * 100 + 0.5 }")
grep -q "volume=\"$want_volume\"" "$LUMISTO_DATA_DIR/LUMISTO.CFG" || fail "volume $want_volume not saved"
grep -l "Third Song.flac" "$LUMISTO_DATA_DIR"/PlayList/*.lpl > /dev/null 2>&1 || fail "the current list was not saved"

# SIGTERM shuts down as closing does; the list comes back without arguments.
rm -f "$LUMISTO_DATA_DIR/LUMISTO.CFG"
"$lumisto" --set lyrics_sources= > "$work/player.log" 2>&1 &
player_pid=$!
wait_until 10 bash -c 'playerctl --player=lumisto status > /dev/null 2>&1' || fail "restart"
wait_until 5 title_is "Other Song" || fail "the restored list's current item: '$(mpris metadata xesam:title)'"
# A named pipe opened over MPRIS is refused at once; the player goes on answering.
mkfifo "$work/pipe.mp3"
mpris open "file://$work/pipe.mp3"
wait_until 5 bash -c 'timeout 2 playerctl --player=lumisto status > /dev/null 2>&1' || fail "frozen by a named pipe"
kill -TERM "$player_pid"
wait "$player_pid"
status=$?
player_pid=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
[ -s "$LUMISTO_DATA_DIR/LUMISTO.CFG" ] || fail "LUMISTO.CFG not saved after SIGTERM"
ls "$LUMISTO_DATA_DIR"/Temp/cover-* > /dev/null 2>&1 && fail "a cover file was left behind"
echo "player desktop: all steps passed"
