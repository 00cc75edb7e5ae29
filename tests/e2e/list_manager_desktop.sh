#!/bin/bash
# The list manager as a user meets it, under Xvfb with openbox, picom, a
# private PulseAudio server and D-Bus, with PCManFM beside it: the switch
# button of the playlist window brings it; the create button makes
# "我的歌单"; three files dragged from PCManFM join it; a row dragged below
# the last moves there; a row dragged onto the untitled list is copied
# there; two rows dragged into a PCManFM folder are copied into it (the
# originals and the rows stay); a double click on the entry plays it;
# deleting the untitled list asks first; after a restart the tree is back;
# `lumisto x.flac` makes a new untitled entry and plays it.
# Usage: list_manager_desktop.sh LUMISTO_BINARY SOURCE_DIR
set -u
if [ -z "${LUMISTO_E2E_IN_DBUS:-}" ]; then
    LUMISTO_E2E_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$1
cd "$2" || exit 1
work=$(mktemp -d)
. tests/e2e/x_session.sh
begin_desktop_session list_manager
lists=$LUMISTO_DATA_DIR/PlayList

# The windows speak Chinese whatever the machine's language (its texts are checked).
# 30-s tones: one to start with, three to drop (a CJK name, spaces, "#"),
# and x.flac for the last start.
mkdir -p "$work/Start" "$work/Drops" "$work/Copies"
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/t.wav" synth 30 sine 440 vol 0.6
flac -s -f -o "$work/Start/起点.flac" "$work/t.wav" || fail "fixture"
flac -s -f -o "$work/x.flac" "$work/t.wav" || fail "fixture"
drops=("第一首" "second song" "third #3")
for name in "${drops[@]}"; do
    flac -s -f -o "$work/Drops/$name.flac" "$work/t.wav" || fail "drop fixture"
done

# The list manager's window: wx, wy; its tree's and its rows' origins.
find_manager() {
    manager_id=$(window_of_size 410 347) || return 1
    eval "$(xdotool getwindowgeometry --shell "$manager_id")"
    wx=$X wy=$Y
}
entry_y() { echo $((wy + 20 + 19 * $1 + 9)); }
row_y() { echo $((wy + 20 + 19 + 19 * $1 + 9)); }
tree_x=0 rows_x=0
set_columns() { tree_x=$((wx + 40)) rows_x=$((wx + 138 + 90)); }
# The file of an entry of "Manage.lst" by its text, "" when there is none.
list_file() { LC_ALL=C grep -ao "text=\"$1\" path=\"[^\"]*\"" "$lists/Manage.lst" | sed 's/.*path="//; s/"$//' | head -1; }
# The file names a list holds, in order, one a line.
names_in() { LC_ALL=C grep -ao 'path="[^"]*"' "$lists/$1" | sed 's#.*/##; s#"$##'; }
count_in() { names_in "$1" | wc -l; }
# A drag with the mouse from (x0, y0) to (x1, y1) in small steps.
drag() {
    xdotool mousemove "$1" "$2" sleep 0.3 mousedown 1
    for i in $(seq 1 25); do
        xdotool mousemove $(($1 + ($3 - $1) * i / 25)) $(($2 + ($4 - $2) * i / 25))
        sleep 0.04
    done
    sleep 0.5
    xdotool mouseup 1
    sleep 0.5
}
pcmanfm_on() {  # FOLDER: a PCManFM window on it at (0, 0), 600 x 400: fx, fy
    local name
    name=$(basename "$1")
    pcmanfm --no-desktop -n "$1" > "$work/fm.log" 2>&1 &
    fm_pid=$!
    wait_until 10 bash -c "xdotool search --onlyvisible --name '^$name\$' > /dev/null 2>&1" || fail "no PCManFM window on $name"
    fm_id=$(xdotool search --onlyvisible --name "^$name\$" | head -1)
    xdotool windowmove "$fm_id" 0 0
    xdotool windowsize "$fm_id" 600 400
    sleep 0.8
    eval "$(xdotool getwindowgeometry --shell "$fm_id")"
    fx=$X fy=$Y
}
close_pcmanfm() {
    kill "$fm_pid" 2> /dev/null
    wait "$fm_pid" 2> /dev/null
    fm_pid=""
}
close_player() {
    eval "$(xdotool getwindowgeometry --shell "$main_id")"
    xdotool mousemove $((X + WIDTH - 18)) $((Y + 7)) sleep 0.3 click 1
    wait_until 10 bash -c "! kill -0 $player_pid 2> /dev/null" || fail "close button: still running"
    wait "$player_pid"
    player_pid=""
}

configure_pcmanfm
command -v pcmanfm > /dev/null || fail "pcmanfm is not installed"

"$lumisto" --set language=zh_CN "$work/Start/起点.flac" > "$work/player.log" 2>&1 &
player_pid=$!
wait_until 10 status_is Playing || fail "not playing (MPRIS status '$(mpris status)')"
wait_until 5 main_window > /dev/null || fail "no active main window"
main_id=$(main_window)
xdotool windowmove "$main_id" 40 640
wait_until 5 bash -c "xdotool search --onlyvisible --name Lumisto | while read i; do xdotool getwindowgeometry \$i; done | grep -q 238x347" ||
    fail "the playlist window is not shown at start"
playlist_id=$(window_of_size 238 347)
xdotool windowmove "$playlist_id" 620 60
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$playlist_id")"

# The playlist window's switch button (bottom right) brings the list manager.
xdotool mousemove $((X + 238 - 25 + 7)) $((Y + 347 - 28 + 6 + 7)) sleep 0.3 click 1
wait_until 5 find_manager || fail "the switch button did not show the list manager"
window_of_size 238 347 > /dev/null && fail "the playlist window stayed"
xdotool windowmove "$manager_id" 600 40
sleep 0.5
find_manager
set_columns
echo "list manager at $wx,$wy"

# Create "我的歌单": the create button, the name, Enter.
create_list "$wx" "$wy" "我的歌单"
mine=$(list_file "我的歌单")
untitled=$(list_file "未命名播放列表")
echo "我的歌单 is $mine, the untitled list $untitled"

# Three files from PCManFM onto the pane of rows.
pcmanfm_on "$work/Drops"
xdotool mousemove $((fx + 250)) $((fy + 300)) click 1 sleep 0.3 key ctrl+a sleep 0.3
row_in_fm=$(first_selected_row "$fx" "$fy")
[ -n "$row_in_fm" ] || fail "no selected rows in PCManFM"
drag $((fx + 250)) "$row_in_fm" "$rows_x" "$(row_y 1)"
wait_until 5 bash -c "[ \$(LC_ALL=C grep -ac 'Drops/' '$lists/$mine') -eq 3 ]" ||
    fail "the PCManFM drop did not add three rows: $(names_in "$mine" | tr '\n' '|')"
close_pcmanfm
first=$(names_in "$mine" | head -1)
echo "dropped: $(names_in "$mine" | tr '\n' '|')"

# The first row dragged below the last moves there.
xdotool mousemove "$rows_x" "$(row_y 0)" sleep 0.3 click 1 sleep 0.3
drag "$rows_x" "$(row_y 0)" "$rows_x" "$(row_y 5)"
wait_until 5 bash -c "[ \"\$(LC_ALL=C grep -ao 'path=\"[^\"]*\"' '$lists/$mine' | tail -1 | sed 's#.*/##; s#\"\$##')\" = '$first' ]" ||
    fail "the row did not move to the end: $(names_in "$mine" | tr '\n' '|')"
order=$(names_in "$mine" | tr '\n' '|')
echo "reordered: $order"

# The (new) first row dragged onto the untitled list is copied there.
moved=$(names_in "$mine" | head -1)
xdotool mousemove "$rows_x" "$(row_y 0)" sleep 0.3 click 1 sleep 0.3
drag "$rows_x" "$(row_y 0)" "$tree_x" "$(entry_y 1)"
wait_until 5 bash -c "[ \$(LC_ALL=C grep -ac 'path=' '$lists/$untitled') -eq 2 ]" ||
    fail "the row was not copied onto the untitled list: $(names_in "$untitled" | tr '\n' '|')"
names_in "$untitled" | grep -qxF "$moved" || fail "the untitled list lacks $moved"
[ "$(names_in "$mine" | tr '\n' '|')" = "$order" ] || fail "the rows changed: $(names_in "$mine" | tr '\n' '|')"
echo "copied $moved onto the untitled list"

# Two rows into a PCManFM folder: copies there, the originals and the rows stay.
pcmanfm_on "$work/Copies"
xdotool mousemove "$rows_x" "$(row_y 0)" sleep 0.3 click 1 sleep 0.2 keydown shift sleep 0.1 \
    mousemove "$rows_x" "$(row_y 1)" sleep 0.2 click 1 sleep 0.1 keyup shift sleep 0.3
two=$(names_in "$mine" | head -2)
drag "$rows_x" "$(row_y 1)" $((fx + 250)) $((fy + 250))
wait_until 10 bash -c "[ \$(ls '$work/Copies' | wc -l) -eq 2 ]" || fail "PCManFM did not copy two files: $(ls "$work/Copies")"
while IFS= read -r name; do
    [ -e "$work/Copies/$name" ] || fail "$name was not copied"
    [ -e "$work/Drops/$name" ] || fail "$name was moved away"
done <<< "$two"
[ "$(count_in "$mine")" -eq 3 ] || fail "the rows did not stay: $(names_in "$mine" | tr '\n' '|')"
close_pcmanfm
echo "copied into PCManFM: $(ls "$work/Copies" | tr '\n' '|')"

# A double click on the entry plays it from its first row.
first_title=$(names_in "$mine" | head -1 | sed 's/\.flac$//')
xdotool mousemove "$tree_x" "$(entry_y 2)" sleep 0.3 click --repeat 2 --delay 80 1
wait_until 5 title_is "$first_title" || fail "the double click did not play 我的歌单: '$(mpris metadata xesam:title)'"
wait_until 5 status_is Playing || fail "not playing: $(mpris status)"
wait_until 5 bash -c "LC_ALL=C grep -aq 'playing=\"$mine\"' '$lists/Manage.lst'" || fail "Manage.lst does not name the playing list"
xdotool mousemove 5 5
sleep 1.2
import -window root -crop "430x367+$((wx - 10))+$((wy - 10))" +repage "$shots/list_manager.png" 2> /dev/null
echo "playing $first_title from 我的歌单"

# Deleting the untitled list (two items) asks first.
xdotool mousemove "$tree_x" "$(entry_y 1)" sleep 0.3 click 1 sleep 0.3
xdotool mousemove $((wx + 39)) $((wy + 347 - 28 + 6 + 7)) sleep 0.3 click 1
box() {
    local id
    for id in $(xdotool search --onlyvisible --name . 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [ "$HEIGHT" -eq 120 ] && [ "$WIDTH" -ge 320 ] && echo "$X $Y $WIDTH" && return 0
    done
    return 1
}
wait_until 5 box > /dev/null || fail "no question before deleting a list with items"
[ -e "$lists/$untitled" ] || fail "deleted before the answer"
read -r bx by bw <<< "$(box)"
xdotool mousemove $((bx + bw - 228 + 50)) $((by + 120 - 32 + 10)) sleep 0.3 click 1
wait_until 5 bash -c "! [ -e '$lists/$untitled' ]" || fail "the untitled list's file is still there"
wait_until 5 bash -c "! LC_ALL=C grep -aq '未命名播放列表' '$lists/Manage.lst'" || fail "the untitled entry is still in Manage.lst"
status_is Playing || fail "deleting another list stopped playback"
echo "deleted the untitled list after the question"

# A restart brings the tree back, in the list manager, with its list current.
tree_before=$(LC_ALL=C grep -ao '<list [^>]*>' "$lists/Manage.lst")
close_player
"$lumisto" --set language=zh_CN > "$work/player.log" 2>&1 &
player_pid=$!
wait_until 10 bash -c 'playerctl --player=lumisto status > /dev/null 2>&1' || fail "restart"
wait_until 5 find_manager || fail "no list manager after the restart"
wait_until 5 title_is "$first_title" || fail "the restored current item: '$(mpris metadata xesam:title)'"
[ "$(LC_ALL=C grep -ao '<list [^>]*>' "$lists/Manage.lst")" = "$tree_before" ] || fail "the tree changed over a restart"
wait_until 5 main_window > /dev/null || fail "no active main window after the restart"
main_id=$(main_window)
echo "the tree is back"

# A file on the command line: a new untitled entry plays it.
close_player
"$lumisto" --set language=zh_CN "$work/x.flac" > "$work/player.log" 2>&1 &
player_pid=$!
wait_until 10 status_is Playing || fail "x.flac does not play: $(mpris status)"
wait_until 5 title_is "x" || fail "title '$(mpris metadata xesam:title)'"
new=$(list_file "未命名播放列表")
[ -n "$new" ] || fail "no new untitled entry: $(cat "$lists/Manage.lst")"
wait_until 5 bash -c "LC_ALL=C grep -aq 'x.flac' '$lists/$new'" || fail "the new list does not hold x.flac"
LC_ALL=C grep -aq 'text="我的歌单"' "$lists/Manage.lst" || fail "我的歌单 went"
echo "lumisto x.flac plays from $new"

kill -TERM "$player_pid"
wait "$player_pid"
status=$?
player_pid=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
echo "list manager desktop: all steps passed"
