#!/bin/bash
# The video window as a user meets it, under Xvfb with openbox, picom, a
# private PulseAudio server and D-Bus: a song with an LRC file beside it
# (the lines scroll in successive screenshots, a drag in the panel seeks,
# the wheel over the read-out shifts the timing), then a video (its frames
# show; a double click fills the screen and Escape restores the window),
# video-only mode and back, and the frame counts in DIAG.LOG at the end.
# Usage: video_desktop.sh LUMISTO_BINARY SOURCE_DIR
set -u
if [ -z "${LUMISTO_E2E_IN_DBUS:-}" ]; then
    LUMISTO_E2E_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$1
cd "$2" || exit 1
work=$(mktemp -d)
. tests/e2e/x_session.sh
begin_desktop_session video

# A 90-s song with a lyric line every 1.5 s (Chinese and English) and a
# folder picture; a 20-s video with sound.
mkdir -p "$work/Music"
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/song.wav" synth 90 sine 330 vol 0.5
flac -s -f -o "$work/Music/Moonlight.flac" "$work/song.wav" || fail "fixture"
python3 - "$work/Music/Moonlight.lrc" << 'EOF'
import sys
words = ["你问我爱你有多深", "Moonlight over the river", "我爱你有几分", "The night is long and clear",
         "我的情也真", "Every line comes on time", "我的爱也真", "A drag moves the song along",
         "月亮代表我的心", "The wheel shifts the timing"]
lines = ["[ti:Moonlight]", "[ar:Lumisto]"]
for i in range(60):
    t = i * 1.5
    lines.append("[%02d:%05.2f]%s" % (int(t // 60), t % 60, words[i % len(words)]))
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(lines) + "\n")
EOF
convert -size 300x300 radial-gradient:'#ffe080-#c04020' -fill '#fff8e0' -draw 'circle 150,150 150,95' \
    "$work/Music/folder.jpg" || fail "folder picture"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=640x360:rate=25:duration=20" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=20" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
    -c:a aac -b:a 96k -shortest "$work/Music/Clip.mp4" || fail "the video fixture"

"$lumisto" "$work/Music/Moonlight.flac" > "$work/player.log" 2>&1 &
player_pid=$!
wait_until 10 status_is Playing || fail "not playing (MPRIS status '$(mpris status)')"

wait_until 5 main_window > /dev/null || fail "no active main window"
main_id=$(main_window)
# The attached video window is as wide as the main window.
eval "$(xdotool getwindowgeometry --shell "$main_id")"
mw=$WIDTH
# Moved, the main window takes the attached video window along: it stands
# on top of it, sharing its top row.
xdotool windowmove "$main_id" 150 480
video_at_main() {
    video_id=$(window_of_size "$mw" 280) || return 1
    eval "$(xdotool getwindowgeometry --shell "$video_id")"
    vx=$X vy=$Y
    [ "$vx" -eq 150 ] && [ "$vy" -eq $((480 - 279)) ]
}
wait_until 5 video_at_main || fail "the video window did not follow the main window (${vx:-?},${vy:-?})"
echo "video window at $vx,$vy"

crop() {  # X Y W H FILE: a part of the screen, relative to the video window
    import -window root -crop "$3x$4+$((vx + $1))+$((vy + $2))" +repage "$5" 2> /dev/null
}
# The lines scroll: the lyric area changes from one line to the next.
xdotool mousemove 5 5
sleep 2
crop 132 20 $((mw - 136)) 230 "$work/lyrics1.png"
sleep 1.6
crop 132 20 $((mw - 136)) 230 "$work/lyrics2.png"
[ "$(md5sum < "$work/lyrics1.png")" != "$(md5sum < "$work/lyrics2.png")" ] || fail "the lyric panel did not scroll"
sleep 2  # the cover settles
import -window root -crop "${mw}x347+$vx+$vy" +repage "$shots/video_lyrics.png" 2> /dev/null

# A drag up in the panel by 100 pixels (five lines) seeks about 7.5 s on.
before=$(mpris position)
xdotool mousemove $((vx + 300)) $((vy + 200)) sleep 0.2 mousedown 1
for i in $(seq 1 20); do
    xdotool mousemove $((vx + 300)) $((vy + 200 - 5 * i))
    sleep 0.03
done
sleep 0.2
xdotool mouseup 1
sleep 0.5
after=$(mpris position)
python3 -c "import sys; b, a = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if 5.5 < a - b < 10.5 else 1)" \
    "$before" "$after" || fail "the drag did not seek 7.5 s on: $before -> $after"
echo "drag: $before -> $after"

# The wheel over the offset read-out (its box ends 24 pixels left of the
# window's right edge, 30 .. 36 down) shifts the lyrics and changes it.
xdotool mousemove $((vx + mw - 24 - 17)) $((vy + 33))
sleep 1
crop $((mw - 100)) 28 80 11 "$work/offset1.png"
xdotool click 4
sleep 0.5
crop $((mw - 100)) 28 80 11 "$work/offset2.png"
[ "$(md5sum < "$work/offset1.png")" != "$(md5sum < "$work/offset2.png")" ] || fail "the wheel did not change the read-out"

# A video: its frames show in the video area.
xdotool mousemove 5 5
playerctl --player=lumisto open "file://$work/Music/Clip.mp4" || fail "MPRIS open"
wait_until 10 title_is "Clip" || fail "the video does not play: '$(mpris metadata xesam:title)'"
sleep 1
crop 4 20 $((mw - 8)) 230 "$work/video1.png"
sleep 0.5
crop 4 20 $((mw - 8)) 230 "$work/video2.png"
[ "$(md5sum < "$work/video1.png")" != "$(md5sum < "$work/video2.png")" ] || fail "no moving picture"
import -window root -crop "${mw}x347+$vx+$vy" +repage "$shots/video_playing.png" 2> /dev/null

# A double click inside the video area fills the screen; Escape restores.
size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
xdotool mousemove $((vx + 200)) $((vy + 120)) sleep 0.2 click --repeat 2 --delay 80 1
wait_until 5 bash -c "[ \"\$(xwininfo -id $video_id | awk '/Width:/ { print \$2 }')\" = 1024 ]" ||
    fail "no full screen after the double click ($(size_of "$video_id"))"
echo "full screen: $(size_of "$video_id")"
xdotool key Escape
wait_until 5 bash -c "[ \"\$(xwininfo -id $video_id | awk '/Width:/ { print \$2 }')\" = $mw ]" ||
    fail "Escape did not restore the window ($(size_of "$video_id"))"
wait_until 5 video_at_main || fail "the window is not back at its place"

# Command 3 (the button at the lower left) leaves the video window alone,
# and brings the main window back.
xdotool mousemove $((vx + 17)) $((vy + 280 - 16)) sleep 0.3 click 1
wait_until 5 bash -c '! xdotool search --onlyvisible --name Lumisto 2> /dev/null | while read -r id; do
    xdotool getwindowgeometry --shell "$id"; done | grep -q "^HEIGHT=68$"' || fail "command 3 did not hide the main window"
xdotool mousemove $((vx + 17)) $((vy + 280 - 16)) sleep 0.3 click 1
wait_until 5 bash -c 'xdotool search --onlyvisible --name Lumisto 2> /dev/null | while read -r id; do
    xdotool getwindowgeometry --shell "$id"; done | grep -q "^HEIGHT=68$"' || fail "command 3 did not bring the main window back"

# SIGTERM closes the main window as its close button does; the graph
# closes and writes what became of the frames.
kill -TERM "$player_pid"
wait_until 10 bash -c "! kill -0 $player_pid 2> /dev/null" || fail "did not quit"
player_pid=""
grep -q "frames shown" "$LUMISTO_DATA_DIR/DIAG.LOG" || fail "no frame counts in DIAG.LOG"
grep "frames shown" "$LUMISTO_DATA_DIR/DIAG.LOG"
echo "video desktop: all passed"
