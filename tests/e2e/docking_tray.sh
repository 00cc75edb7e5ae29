#!/bin/bash
# The window group, the mini bar and the tray icon as a user meets them,
# under Xvfb with openbox, picom, PulseAudio, a private D-Bus session and
# trayer: a drag of the main window snaps to the screen's edge with the
# extension panel following, a restart restores the place, control 16 shows
# the mini bar whose buttons pause, play, skip, change the display and
# leave; the XEmbed tray icon's left click hides and shows the group, its
# right click opens the menu whose reset and exit work; quitting in mini
# mode starts in it again; a StatusNotifierWatcher on the bus gets the item,
# whose Activate and ContextMenu work the same; exit while the file dialog
# is open cancels it and shuts down normally.
# Usage: docking_tray.sh LUMISTO_BINARY SNI_WATCHER_BINARY SOURCE_DIR
set -u
if [ -z "${LUMISTO_E2E_IN_DBUS:-}" ]; then
    LUMISTO_E2E_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$1
watcher=$2
cd "$3" || exit 1
work=$(mktemp -d)
. tests/e2e/x_session.sh
begin_desktop_session docking_tray

for i in 0 1; do
    sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/t$i.wav" synth 30 sine $((440 + 110 * i)) vol 0.5
    flac -s -f -o "$work/song$i.flac" "$work/t$i.wav" || fail "fixture"
done

start_player() {
    "$lumisto" --set lyrics_sources= "$@" > "$work/player.log" 2>&1 &
    player_pid=$!
    wait_until 10 bash -c 'playerctl --player=lumisto status > /dev/null 2>&1' || fail "the player did not start"
}

start_trayer

# ---- the main window at its default place; a drag snaps it to the edge
start_player "$work/song0.flac" "$work/song1.flac"
wait_until 10 status_is Playing || fail "not playing"
wait_until 5 shown 68 || fail "no main window"
read -r wx wy ww <<< "$(window_of_height 68)"
echo "main window at $wx,$wy, $ww wide"
[ "$ww" -eq 410 ] || fail "default width $ww, not 410"
[ "$wx" -eq $(((1024 - 410) / 2 - 119)) ] && [ "$wy" -eq $(((768 - 68) / 2 + 50)) ] ||
    fail "default place $wx,$wy"
wait_until 5 shown 68 || true
px=$((wx + 150)) py=$((wy + 2))
xdotool mousemove "$px" "$py" sleep 0.2 mousedown 1 sleep 0.1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((px - step * (wx - 10) / 8)) $((py - step * 12)) sleep 0.05
done
sleep 0.3
import -window root -crop "460x200+0+$((wy - 130))" +repage "$shots/docked_group.png" 2> /dev/null
xdotool mouseup 1
sleep 0.3
read -r mx my mw <<< "$(window_of_height 68)"
echo "after the drag: $mx,$my"
[ "$mx" -eq 0 ] || fail "the left edge 10 pixels from the screen's did not snap to 0 (x $mx)"
[ "$my" -eq $((wy - 96)) ] || fail "the drag moved to y $my, not $((wy - 96))"
panel_y=$(xwininfo -root -tree | awk '/"Lumisto"/ && / 410x68\+/ {print}' | grep -c "+0+$((my + 68))")
[ "$panel_y" -ge 1 ] || fail "the extension panel did not follow the main window"

# ---- closing saves the place; a restart restores it
xdotool mousemove $((mx + mw - 18)) $((my + 7)) sleep 0.3 click 1
stop_by_exit_status "close button"
grep -q 'x="0"' "$LUMISTO_DATA_DIR/WIN_PLAYER.lwp" || fail "WIN_PLAYER.lwp: $(cat "$LUMISTO_DATA_DIR/WIN_PLAYER.lwp")"
start_player
wait_until 5 shown 68 || fail "no main window after the restart"
read -r rx ry rw <<< "$(window_of_height 68)"
[ "$rx" -eq "$mx" ] && [ "$ry" -eq "$my" ] || fail "restart: at $rx,$ry, not $mx,$my"
mpris play
wait_until 10 status_is Playing || fail "restart: not playing"

# ---- control 16: the mini bar, its buttons
xdotool mousemove $((rx + 8)) $((ry + 34)) sleep 0.2 click 1
wait_until 5 shown 24 || fail "control 16 showed no mini bar"
wait_until 3 hidden 68 || fail "the main window stayed up in mini mode"
read -r bx by bw <<< "$(window_of_height 24)"
echo "mini bar at $bx,$by, $bw wide"
[ "$bx" -eq "$rx" ] && [ "$by" -eq "$ry" ] && [ "$bw" -eq "$rw" ] || fail "the mini bar is not at the player's place"
click_bar() { xdotool mousemove $((bx + $1)) $((by + $2)) sleep 0.3 click 1 sleep 0.2; }
click_bar 45 11
wait_until 5 status_is Paused || fail "the mini bar's pause: $(mpris status)"
click_bar 45 12
wait_until 5 status_is Playing || fail "the mini bar's play: $(mpris status)"
title=$(mpris metadata xesam:title)
click_bar 61 11
wait_until 8 bash -c "[ \"\$(playerctl --player=lumisto metadata xesam:title)\" != '$title' ]" ||
    fail "the mini bar's next kept '$title'"
# The display (after the position bar) changes mode: spectrum -> nothing.
display_x=$((124 + bw - 214 - $( [ $((bw - 254)) -lt 240 ] && echo $((bw - 254)) || echo 240) + 4))
sleep 0.8
import -window root -crop "$((bw + 20))x44+$((bx - 10))+$((by - 10))" +repage "$shots/mini_bar.png" 2> /dev/null
click_bar $((display_x + 20)) 10
click_bar $((bw - 9)) 7
wait_until 5 shown 68 || fail "the mini bar's leave did not bring the main window back"
hidden 24 || fail "the mini bar stayed after leaving"

# ---- the XEmbed tray icon
find_tray_icon || fail "no tray host panel"
xdotool mousemove "$tray_x" "$tray_y" sleep 0.2 click 1
wait_until 3 hidden 68 || fail "the tray's left click did not hide the group"
xdotool mousemove "$tray_x" "$tray_y" sleep 0.2 click 1
wait_until 3 shown 68 || fail "the second left click did not show the group"
open_tray_menu || fail "the tray's right click opened no menu"
read -r mx0 my0 mw0 mh0 <<< "$menu"
import -window root -crop "$((mw0 + 60))x$((mh0 + 40))+$((mx0 - 30))+$((my0 - 20))" +repage \
    "$shots/tray_menu.png" 2> /dev/null
choose_tray_item 0
wait_until 3 bash -c "[ \"\$(echo \$(xwininfo -root -tree | grep -c '410x68+188+400'))\" -ge 1 ]" ||
    fail "401 did not bring the main window back to its default place"
open_tray_menu || fail "no menu for the exit"
choose_tray_item 4
stop_by_exit_status "403"
grep -q 'x="188"' "$LUMISTO_DATA_DIR/WIN_PLAYER.lwp" || fail "403 did not save the positions"
grep -q 'scope="0"' "$LUMISTO_DATA_DIR/LUMISTO.CFG" || fail "the display mode was not saved"

# ---- quitting in mini mode starts in mini mode
start_player
wait_until 5 shown 68 || fail "no main window"
read -r wx wy ww <<< "$(window_of_height 68)"
xdotool mousemove $((wx + 8)) $((wy + 34)) sleep 0.2 click 1
wait_until 5 shown 24 || fail "no mini bar"
read -r bx by bw <<< "$(window_of_height 24)"
click_bar $((bw - 9)) 17
stop_by_exit_status "the mini bar's exit"
grep -q 'on="-1"' "$LUMISTO_DATA_DIR/LUMISTO.CFG" || fail "mini mode was not stored as on"

# ---- a StatusNotifierWatcher on the bus: the item's Activate and ContextMenu
kill "$trayer_pid"
"$watcher" "$work/items" > "$work/watcher.log" 2>&1 &
session_pids+=($!)
sleep 0.5
start_player
wait_until 5 shown 24 || fail "the restart was not in mini mode"
hidden 68 || fail "the main window shows in mini mode"
wait_until 5 test -s "$work/items" || fail "no item registered with the watcher"
item=$(head -1 "$work/items")
sni() { dbus-send --session --print-reply --dest="$item" /StatusNotifierItem "org.kde.StatusNotifierItem.$1" \
    int32:500 int32:400 > /dev/null; }
read -r bx by bw <<< "$(window_of_height 24)"
click_bar $((bw - 9)) 7
wait_until 5 shown 68 || fail "leave"
sni Activate || fail "Activate failed"
wait_until 3 hidden 68 || fail "Activate did not hide the group"
sni Activate
wait_until 3 shown 68 || fail "the second Activate did not show the group"
# 403 while the file dialog is open: the dialog is cancelled, the shutdown runs.
read -r wx wy ww <<< "$(window_of_height 68)"
xdotool mousemove $((wx + ww - 30)) $((wy + 29)) sleep 0.3 click 1
wait_until 5 visible_named "打开媒体文件" || fail "no file dialog"
xdotool mousemove 600 300
sni ContextMenu || fail "ContextMenu failed"
find_tray_menu || fail "ContextMenu opened no menu"
rm -f "$LUMISTO_DATA_DIR/LUMISTO.CFG"
choose_tray_item 4
stop_by_exit_status "403 with the file dialog open"
[ -s "$LUMISTO_DATA_DIR/LUMISTO.CFG" ] || fail "the configuration was not saved"
echo "docking and tray: all steps passed"
