#!/bin/bash
# A whole user session, in Chinese, under Xvfb with openbox, picom, trayer,
# a private PulseAudio server and D-Bus, from an empty data folder: a folder
# of songs (one with an LRC file beside it) added through the playlist
# window's folder dialog; a double click plays a row (sound on the sink's
# monitor, the lyric line moves); "摇滚乐" from the equaliser's menu; volume
# 40; two windows moved; a list made in the list manager; mini mode; the
# tray icon's click (the mini bar to the front) and its menu's exit. The next start is in mini mode
# again, and after leaving it every window stands where it stood, with the
# tree, the volume, the equaliser, the colours and the playing item as they
# were, stopped at its start.
# Usage: user_session.sh LUMISTO_BINARY SOURCE_DIR
set -u
if [ -z "${LUMISTO_E2E_IN_DBUS:-}" ]; then
    LUMISTO_E2E_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$1
cd "$2" || exit 1
work=$(mktemp -d)
. tests/e2e/x_session.sh
begin_desktop_session user_session
start_trayer
lists=$LUMISTO_DATA_DIR/PlayList
config=$LUMISTO_DATA_DIR/LUMISTO.CFG

# A folder of songs: the first with a lyric line every 1.5 s, one more
# beside it and one in a subfolder.
mkdir -p "$work/Music/More"
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/t.wav" synth 60 sine 330 vol 0.5
flac -s -f -o "$work/Music/01 Moonlight.flac" "$work/t.wav" || fail "fixture"
flac -s -f -o "$work/Music/02 River.flac" "$work/t.wav" || fail "fixture"
flac -s -f -o "$work/Music/More/03 Night.flac" "$work/t.wav" || fail "fixture"
python3 - "$work/Music/01 Moonlight.lrc" << 'EOF'
import sys
words = ["你问我爱你有多深", "Moonlight over the river", "我爱你有几分", "The night is long and clear",
         "我的情也真", "Every line comes on time", "我的爱也真", "月亮代表我的心"]
lines = ["[ti:Moonlight]", "[ar:Lumisto]"]
lines += ["[%02d:%05.2f]%s" % (int(i * 1.5 // 60), i * 1.5 % 60, words[i % len(words)]) for i in range(40)]
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(lines) + "\n")
EOF

start_player() {
    "$lumisto" --set language=zh_CN --set lyrics_sources= > "$work/player.log" 2>&1 &
    player_pid=$!
    wait_until 10 bash -c 'playerctl --player=lumisto status > /dev/null 2>&1' || fail "the player did not start"
}
# Every visible Lumisto window as "WxH+X+Y", sorted, one a line. The owner
# window (titled like the playing item, or "Lumisto" when nothing plays)
# stands where the main window does and counts once with it.
window_rects() {
    local id
    for id in $(xdotool search --onlyvisible --name . 2> /dev/null); do
        case "$(xdotool getwindowname "$id" 2> /dev/null)" in Lumisto | 均衡器) ;; *) continue ;; esac
        eval "$(xdotool getwindowgeometry --shell "$id")"
        echo "${WIDTH}x$HEIGHT+$X+$Y"
    done | sort -u
}
# The main window (the extension panel below it is as large).
find_main() {
    local found
    found=$(window_of_height 68) || return 1
    read -r wx wy ww <<< "$found"
}
find_playlist() {
    list_id=$(window_of_size 238 347) || return 1
    eval "$(xdotool getwindowgeometry --shell "$list_id")"
    px=$X py=$Y
}
find_manager() {
    manager_id=$(window_of_size 410 347) || return 1
    eval "$(xdotool getwindowgeometry --shell "$manager_id")"
    lmx=$X lmy=$Y
}
gone_named() { ! visible_named "$1"; }
# A popup menu of Lumisto's that is open now: "X Y W H".
open_popup() {
    local id
    for id in $(xdotool search --onlyvisible --name . 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [ "$HEIGHT" -gt 40 ] && [ "$HEIGHT" -lt 120 ] && [ "$WIDTH" -lt 300 ] && echo "$X $Y $WIDTH $HEIGHT" && return 0
    done
    return 1
}

# ---- the first start
start_player
wait_until 5 find_main || fail "no main window"
wait_until 5 find_playlist || fail "no playlist window at the first start"
xdotool mousemove 1000 700
sleep 1
import -window root "$shots/first_run.png" 2> /dev/null
echo "first start: main window at $wx,$wy; playlist window at $px,$py"

# ---- the folder dialog of the playlist window's add menu
xdotool mousemove $((px + 17)) $((py + 347 - 28 + 6 + 7)) sleep 0.3 click 1
wait_until 5 open_popup > /dev/null || fail "the add button opened no menu"
read -r ax ay aw ah <<< "$(open_popup)"
xdotool mousemove $((ax + aw / 2)) $((ay + 20 + (ah - 40) / 3 + (ah - 40) / 6)) sleep 0.3 click 1
folder_dialog="添加文件夹 (含其全部子文件夹) 下的所有播放节目"
wait_until 5 visible_named "$folder_dialog" || fail "no folder dialog"
sleep 0.8
# The path typed into the dialog's name field (above the type selector).
eval "$(xdotool getwindowgeometry --shell "$(window_named "$folder_dialog")")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 56)) sleep 0.2 click 1 sleep 0.2
xdotool type --delay 20 "$work/Music"
sleep 0.3
xdotool key Return
wait_until 5 gone_named "$folder_dialog" || fail "the folder dialog stayed open"
rows_are() { [ "$(LC_ALL=C grep -aoc 'path="[^"]*\.flac"' "$lists"/*.lpl 2> /dev/null | awk -F: '{ s += $NF } END { print s + 0 }')" -eq "$1" ]; }
wait_until 10 rows_are 3 || fail "the folder did not add three rows: $(cat "$lists"/*.lpl 2> /dev/null)"
echo "the folder added three rows"

# ---- a double click on the first row plays it: sound, moving lyrics
record_monitor "$work/monitor.raw"
xdotool mousemove $((px + 4 + 40)) $((py + 20 + 9)) sleep 0.2 click --repeat 2 --delay 80 1
wait_until 10 status_is Playing || fail "the double click did not play (status '$(mpris status)')"
wait_until 5 title_is "01 Moonlight" || fail "playing '$(mpris metadata xesam:title)'"
video_id=$(window_of_size 410 280) || fail "no video window"
eval "$(xdotool getwindowgeometry --shell "$video_id")"
vx=$X vy=$Y
xdotool mousemove 1000 700
sleep 2
lyric_crop() { import -window root -crop "274x230+$((vx + 132))+$((vy + 20))" +repage "$1" 2> /dev/null; }
lyric_crop "$work/lyrics1.png"
sleep 1.6
lyric_crop "$work/lyrics2.png"
[ "$(md5sum < "$work/lyrics1.png")" != "$(md5sum < "$work/lyrics2.png")" ] || fail "the lyric line did not change"
kill "$recorder_pid"
peak=$(peak_of "$work/monitor.raw" 96000)
echo "monitor peak $peak"
[ "${peak:-0}" -gt 3000 ] || fail "no sound on the monitor (peak ${peak:-0})"

# ---- the equaliser: control 12, "摇滚乐" from its menu
find_main
for _ in 1 2 3; do
    xdotool mousemove $((wx + ww - 75 + 6)) $((wy + 44 + 6)) sleep 0.4 \
        mousemove $((wx + ww - 75 + 7)) $((wy + 44 + 7)) sleep 0.4 click 1
    wait_until 3 visible_named "均衡器" && break
done
visible_named "均衡器" || fail "control 12 did not show the equaliser"
eq_id=$(window_named "均衡器")
eval "$(xdotool getwindowgeometry --shell "$eq_id")"
ex=$X ey=$Y
xdotool mousemove $((ex + 170)) $((ey + 111)) sleep 0.3 click 1
wait_until 5 bash -c 'xdotool search --onlyvisible --name "Equaliser Presets" > /dev/null 2>&1' || fail "no preset menu"
eval "$(xdotool getwindowgeometry --shell "$(xdotool search --onlyvisible --name 'Equaliser Presets' | head -1)")"
item=$(((HEIGHT - 40) / 27))
# Four rows (the file commands and a separator) stand above the presets;
# "Rock" is preset 17.
xdotool mousemove $((X + 40)) $((Y + 20 + 21 * item + item / 2)) sleep 0.3 click 1
sleep 0.5

# ---- volume 40, as a remote control sets it
mpris volume 0.4
wait_until 5 bash -c '[ "$(playerctl --player=lumisto volume 2> /dev/null)" = 0.400000 ]' ||
    fail "volume $(mpris volume)"

# ---- the list manager from the playlist window's switch button; a new list
find_playlist || fail "the playlist window went"
xdotool mousemove $((px + 238 - 25 + 7)) $((py + 347 - 28 + 6 + 7)) sleep 0.3 click 1
wait_until 5 find_manager || fail "the switch button did not show the list manager"
create_list "$lmx" "$lmy" "我的歌单"

# ---- two windows moved: the equaliser and the list manager
xdotool windowmove "$eq_id" 20 20
xdotool windowmove "$manager_id" 600 360
sleep 0.8
xdotool mousemove 1000 740
sleep 1.5
import -window root "$shots/whole_session.png" 2> /dev/null
before=$(window_rects)
echo "windows: $(echo $before)"

# ---- mini mode (control 16), the tray icon, the exit from its menu
find_main
xdotool mousemove $((wx + 8)) $((wy + 34)) sleep 0.2 click 1
wait_until 5 shown 24 || fail "control 16 showed no mini bar"
wait_until 3 hidden 68 || fail "the main window stayed up in mini mode"
read -r bx by bw <<< "$(window_of_height 24)"
sleep 1
import -window root -crop "$((bw + 20))x44+$((bx - 10))+$((by - 10))" +repage "$shots/mini_bar.png" 2> /dev/null
find_tray_icon || fail "no tray host panel"
# In mini mode the icon's click brings the mini bar to the front.
xdotool mousemove "$tray_x" "$tray_y" sleep 0.2 click 1
sleep 0.5
shown 24 && hidden 68 || fail "the tray's click in mini mode left the mini bar"
open_tray_menu || fail "the tray's right click opened no menu"
choose_tray_item 4
stop_by_exit_status "the tray menu's exit"
saved_colours=$(grep -o '[a-z_]*_color="[^"]*"' "$config" | sort)
saved_tree=$(LC_ALL=C grep -ao '<list [^>]*>' "$lists/Manage.lst")
grep -q 'on="-1"' "$config" || fail "mini mode not stored as on"
grep -q 'volume="40"' "$config" || fail "volume not stored: $(grep -o 'volume="[^"]*"' "$config")"
grep -q '<equalizer power="-1" select="17"/>' "$config" || fail "equaliser: $(grep -o '<equalizer[^>]*>' "$config")"
for name in LUMISTO.CFG PlayList/Manage.lst lumisto.leq WIN_PLAYER.lwp; do
    [ -s "$LUMISTO_DATA_DIR/$name" ] || fail "no $name after the exit"
done
[ ! -e "$LUMISTO_DATA_DIR/DIAG.LOG" ] || ! grep -qi "error" "$LUMISTO_DATA_DIR/DIAG.LOG" || fail "DIAG.LOG: $(grep -i error "$LUMISTO_DATA_DIR/DIAG.LOG" | head -3)"

# ---- the restart: mini mode again; after leaving it, everything as it was
start_player
wait_until 5 shown 24 || fail "the restart was not in mini mode"
hidden 68 || fail "the main window shows in mini mode"
read -r bx by bw <<< "$(window_of_height 24)"
xdotool mousemove $((bx + bw - 9)) $((by + 7)) sleep 0.3 click 1
wait_until 5 shown 68 || fail "leaving the mini bar did not bring the main window back"
sleep 1
after=$(window_rects)
[ "$after" = "$before" ] || fail "the windows after the restart: $(echo $after), before: $(echo $before)"
[ "$(LC_ALL=C grep -ao '<list [^>]*>' "$lists/Manage.lst")" = "$saved_tree" ] || fail "the tree changed"
[ "$(mpris volume)" = 0.400000 ] || fail "volume after the restart: $(mpris volume)"
title_is "01 Moonlight" || fail "the current item after the restart: '$(mpris metadata xesam:title)'"
status_is Stopped || fail "not stopped after the restart: $(mpris status)"
[ "$(mpris position)" = 0.000000 ] || fail "not at the start: $(mpris position)"
visible_named "均衡器" || fail "the equaliser is not shown"

xdotool mousemove 1000 740
sleep 1
kill -TERM "$player_pid"
stop_by_exit_status "SIGTERM"
grep -q '<equalizer power="-1" select="17"/>' "$config" || fail "equaliser after the restart: $(grep -o '<equalizer[^>]*>' "$config")"
[ "$(grep -o '[a-z_]*_color="[^"]*"' "$config" | sort)" = "$saved_colours" ] || fail "the colours changed"
echo "user session: all steps passed"

