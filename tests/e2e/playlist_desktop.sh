#!/bin/bash
# The playlist window as a user meets it, under Xvfb with openbox, picom, a
# private PulseAudio server and D-Bus: lumisto with three FLAC files (one with
# an embedded cover, one beside folder.jpg); the main window's list button
# hides and shows the window; a double click plays the third row; a star
# click is stored in lu_music.usr once the next track starts; a row dragged
# down past the current row (the pointer follows it) stays there after a
# restart; PCManFM drags three files (a name with spaces, a CJK one and one
# in GBK bytes) onto the list, and a double click plays the GBK one.
# Usage: playlist_desktop.sh LUMISTO_BINARY SOURCE_DIR
set -u
if [ -z "${LUMISTO_E2E_IN_DBUS:-}" ]; then
    LUMISTO_E2E_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$1
cd "$2" || exit 1
work=$(mktemp -d)
. tests/e2e/x_session.sh
begin_desktop_session playlist

# Three 30-s tones. The cover is embedded in the first; the second lies
# beside a folder picture.
mkdir -p "$work/Music/Album" "$work/Music/Other" "$work/Drops"
for i in 0 1 2; do
    sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/t$i.wav" synth 30 sine $((330 + 110 * i)) vol 0.6
done
convert -size 400x400 radial-gradient:'#ffd060-#c02060' -fill white -draw 'circle 200,200 200,120' \
    "$work/cover.jpg" || fail "cover picture"
convert -size 300x300 gradient:'#20a0ff-#103040' "$work/Music/Other/folder.jpg" || fail "folder picture"
flac -s -f -o "$work/Music/Album/Cover Song.flac" "$work/t0.wav" &&
    metaflac --import-picture-from="3||Front||$work/cover.jpg" "$work/Music/Album/Cover Song.flac" ||
    fail "the cover fixture"
flac -s -f -o "$work/Music/Other/Folder Song.flac" "$work/t1.wav" || fail "fixture"
flac -s -f -o "$work/Music/Album/Third Song.flac" "$work/t2.wav" || fail "fixture"
gbk=$'\xc4\xe3\xba\xc3'  # "你好" in GBK: not UTF-8
for name in "with spaces" "歌曲" "$gbk"; do
    flac -s -f -o "$work/Drops/$name.flac" "$work/t0.wav" || fail "drop fixture"
done

# The order of the current list as saved: the file names, one a line.
# The file names of the saved list in order, as bytes: a byte that is not
# UTF-8 is stored as the character U+EF00 + byte.
saved_order() {
    LC_ALL=C grep -ao 'path="[^"]*"' "$LUMISTO_DATA_DIR"/PlayList/*.lpl | LC_ALL=C sed 's#.*/##; s#"$##' |
        python3 -c 'import sys
for line in sys.stdin.buffer:
    text = line.decode("utf-8", "surrogateescape").rstrip("\n")
    out = bytearray()
    for c in text:
        o = ord(c)
        out += bytes([o - 0xEF00]) if 0xEF00 <= o <= 0xEFFF else c.encode("utf-8", "surrogateescape")
    sys.stdout.buffer.write(bytes(out) + b"\n")'
}
# Where the playlist window's list starts on the screen: lx, ly.
find_playlist() {
    list_id=$(window_of_size 238 347) || return 1
    eval "$(xdotool getwindowgeometry --shell "$list_id")"
    lx=$((X + 4)) ly=$((Y + 20))
}
# A double click on the list at (x, y) of the list area.
double_click() { xdotool mousemove $((lx + $1)) $((ly + $2)) sleep 0.2 click --repeat 2 --delay 80 1; }
star_x() { echo $((lx + 218 - 70 + 13 * ($1 - 1) + 6)); }
user_rating() {  # FILE-NAME: the rating lu_music.usr holds for it
    python3 - "$LUMISTO_DATA_DIR/lu_music.usr" "$1" << 'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
row = db.execute("SELECT umr_rate FROM userMusicRating JOIN userMusicTrack ON umr_umtID = umt_ID "
                 "WHERE umt_path LIKE ?", ("%/" + sys.argv[2].lower(),)).fetchone()
print(row[0] if row else "")
EOF
}

"$lumisto" --set lyrics_sources= "$work/Music/Album/Cover Song.flac" "$work/Music/Other/Folder Song.flac" \
    "$work/Music/Album/Third Song.flac" > "$work/player.log" 2>&1 &
player_pid=$!
wait_until 10 status_is Playing || fail "not playing (MPRIS status '$(mpris status)')"
wait_until 5 title_is "Cover Song" || fail "title '$(mpris metadata xesam:title)'"
wait_until 5 main_window > /dev/null || fail "no active main window"
main_id=$(main_window)
wait_until 5 find_playlist || fail "the playlist window is not shown at start"
# The main window out of the list's way.
xdotool windowmove "$main_id" 40 560
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$main_id")"
mx=$X my=$Y mw=$WIDTH
# A playlist window docked to the main window went along with it.
find_playlist || fail "the playlist window went away"
echo "main window at $mx,$my; list area at $lx,$ly"

# The main window's list button (control 10) hides the window and shows it again.
list_button() { xdotool mousemove $((mx + mw - 75 + 7)) $((my + 26 + 7)) sleep 0.3 click 1 sleep 0.3; }
list_button
wait_until 3 bash -c "! xdotool search --onlyvisible --name Lumisto 2> /dev/null | grep -qx '$list_id'" ||
    fail "control 10 did not hide the playlist window"
list_button
wait_until 3 find_playlist || fail "control 10 did not show the playlist window again"

# Rows: the current one (the first) is 54 pixels high, the others 18.
double_click 40 81
wait_until 5 title_is "Third Song" || fail "double click on the third row: '$(mpris metadata xesam:title)'"

# The third row is current now (36 .. 89): its fourth star, then the
# previous track, which stores the rating under the third.
xdotool mousemove "$(star_x 4)" $((ly + 36 + 42)) sleep 0.3 click 1 sleep 0.3
mpris previous
wait_until 5 title_is "Folder Song" || fail "previous: '$(mpris metadata xesam:title)'"
rating_is() { [ "$(user_rating "$1")" = "$2" ]; }
wait_until 3 rating_is "third song.flac" 4 ||
    fail "the star click is not in lu_music.usr (rating '$(user_rating "third song.flac")')"
echo "rating 4 stored"

# Drag the first row (Cover Song) down past the current row (Folder Song,
# 18 .. 71) to the third row: the pointer moves to the dragged row's middle.
xdotool mousemove $((lx + 40)) $((ly + 9)) sleep 0.3 mousedown 1 sleep 0.2
xdotool mousemove $((lx + 40)) $((ly + 85)) sleep 0.5
eval "$(xdotool getmouselocation --shell)"
xdotool mouseup 1
sleep 0.5
[ "$Y" -eq $((ly + 81)) ] || fail "the pointer did not follow the dragged row (y $Y, expected $((ly + 81)))"
order=$(saved_order | tr '\n' '|')
[ "$order" = "Folder Song.flac|Third Song.flac|Cover Song.flac|" ] || fail "the drag was not saved: $order"

# Closing and starting again keeps the order.
xdotool mousemove $((mx + mw - 18)) $((my + 7)) sleep 0.3 click 1
wait_until 10 bash -c "! kill -0 $player_pid 2> /dev/null" || fail "close button: still running"
wait "$player_pid"
player_pid=""
"$lumisto" --set lyrics_sources= > "$work/player.log" 2>&1 &
player_pid=$!
wait_until 10 bash -c 'playerctl --player=lumisto status > /dev/null 2>&1' || fail "restart"
wait_until 5 title_is "Folder Song" || fail "the restored current item: '$(mpris metadata xesam:title)'"
wait_until 5 find_playlist || fail "no playlist window after the restart"
order=$(saved_order | tr '\n' '|')
[ "$order" = "Folder Song.flac|Third Song.flac|Cover Song.flac|" ] || fail "the order after a restart: $order"
wait_until 5 main_window > /dev/null || fail "no active main window after the restart (active: $(xdotool getactivewindow getwindowname 2>/dev/null) $(xdotool getactivewindow getwindowgeometry 2>/dev/null | tr "\n" " "))"
main_id=$(main_window)
xdotool windowmove "$main_id" 40 560
xdotool windowmove "$list_id" 660 140
sleep 0.5
find_playlist

# The screenshot: the cover song playing with its embedded cover and three
# stars, the two rows above it marked.
double_click 40 81
wait_until 5 title_is "Cover Song" || fail "double click on the cover song: '$(mpris metadata xesam:title)'"
xdotool mousemove "$(star_x 3)" $((ly + 36 + 42)) sleep 0.3 click 1 sleep 0.2
xdotool mousemove $((lx + 40)) $((ly + 9)) sleep 0.2 click 1 sleep 0.2 keydown shift sleep 0.1 \
    mousemove $((lx + 40)) $((ly + 27)) sleep 0.2 click 1 sleep 0.1 keyup shift
xdotool mousemove 5 5
sleep 1.5
import -window root -crop "258x367+$((lx - 14))+$((ly - 30))" +repage "$shots/playlist_window.png" 2> /dev/null
# The embedded cover shows in the current row (its rim is the picture's red).
rim=$(import -window root -crop "1x1+$((lx + 14))+$((ly + 41))" -depth 8 txt:- 2> /dev/null | grep -o '#[0-9A-F]\{6\}' | tail -1)
echo "cover rim $rim"
[ $((16#${rim:1:2})) -gt 150 ] && [ $((16#${rim:3:2})) -lt 110 ] || fail "no embedded cover in the current row ($rim)"

# PCManFM drags three files onto the list, which adds them after its rows.
# The video window (control 9 hides it) would stand above the file manager.
xdotool mousemove $((mx + mw - 75 + 7)) $((my + 8 + 7)) sleep 0.3 click 1 sleep 0.3
configure_pcmanfm
if command -v pcmanfm > /dev/null; then
    pcmanfm --no-desktop -n "$work/Drops" > "$work/fm.log" 2>&1 &
    fm_pid=$!
    wait_until 10 bash -c 'xdotool search --onlyvisible --name "^Drops$" > /dev/null 2>&1' || fail "no PCManFM window"
    fm_id=$(xdotool search --onlyvisible --name '^Drops$' | head -1)
    xdotool windowmove "$fm_id" 0 0
    sleep 0.5
    xdotool windowsize "$fm_id" 640 400
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$fm_id")"
    fx=$X fy=$Y
    # Select all (Ctrl+A in the file list), then drag a selected file.
    xdotool mousemove $((fx + 250)) $((fy + 300)) click 1 sleep 0.3 key ctrl+a sleep 0.3
    row_y=$(first_selected_row "$fx" "$fy")
    [ -n "$row_y" ] || fail "no selected rows in PCManFM"
    rows_before=$(saved_order | wc -l)
    xdotool mousemove $((fx + 250)) "$row_y" sleep 0.3 mousedown 1
    for i in $(seq 1 30); do
        xdotool mousemove $((fx + 250 + (lx + 60 - fx - 250) * i / 30)) $((row_y + (ly + 200 - row_y) * i / 30))
        sleep 0.04
    done
    sleep 0.5
    xdotool mouseup 1
    wait_until 5 bash -c "[ \$(grep -ac 'Drops/' \"$LUMISTO_DATA_DIR\"/PlayList/*.lpl) -eq 3 ]" ||
        fail "the PCManFM drop did not add three rows: $(saved_order | tr '\n' '|')"
    [ -e "$work/Drops/$gbk.flac" ] || fail "the dropped file was moved away"
    saved_order | tail -3 | LC_ALL=C grep -aqxF "$gbk.flac" || fail "the GBK name lost its bytes: $(saved_order | od -c)"
    echo "PCManFM drop: $((rows_before)) + 3 rows"
    kill "$fm_pid" 2> /dev/null
    fm_pid=""
    # Rows 0 and 1, the current one (36 .. 89), then 18 pixels each.
    gbk_row=$(saved_order | LC_ALL=C grep -anxF "$gbk.flac" | cut -d: -f1)
    double_click 40 $((90 + (gbk_row - 4) * 18 + 9))
    wait_until 5 bash -c "playerctl --player=lumisto metadata xesam:url 2> /dev/null | grep -q 'Drops/'" ||
        fail "the GBK row does not play: $(mpris metadata xesam:url)"
    wait_until 5 status_is Playing || fail "the GBK file did not play: $(mpris status)"
else
    echo "pcmanfm is not installed: the file manager's drag is not checked"
fi

kill -TERM "$player_pid"
wait "$player_pid"
status=$?
player_pid=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
echo "playlist desktop: all steps passed"
