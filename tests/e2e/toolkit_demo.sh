#!/bin/bash
# Drives the toolkit demo under Xvfb with openbox and picom: drag by the
# face, resize by the border, click the slider's track and a button, type
# into the entry, open the popup menu by a right click and by a button and
# choose items, screenshot, read the layered window's own pixels, close by
# the close button. Every step waits for the demo to report what it saw.
# Usage: toolkit_demo.sh DEMO_PROGRAM SOURCE_DIR
set -u
demo=$1
cd "$2" || exit 1
work=$(mktemp -d)
state=$work/state
. tests/e2e/x_session.sh
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    cat "$state" 2>/dev/null
    cat "$work/demo.log" 2>/dev/null
    exit 1
}

# Polls `condition` (a shell function) every 50 ms for up to 10 s.
poll() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.05
    done
    return 1
}
has_line() { grep -q -- "$1" "$state" 2>/dev/null; }
wait_for() { poll has_line "$1"; }
count_lines() { grep -c -- "$1" "$state" 2>/dev/null; }
more_lines() { [ "$(count_lines "$1")" -gt "$2" ]; }
last_geometry() { grep '^geometry' "$state" | tail -1 | cut -d' ' -f2-; }
geometry_is() { [ "$(last_geometry)" = "$*" ]; }

start_x || fail "Xvfb or openbox did not start: $(cat "$work/xvfb.log")"

unset QT_QPA_PLATFORM
LUMISTO_TOOLKIT_DEMO=$state QT_QPA_PLATFORM=xcb "$demo" --gtest_filter=ToolkitDemo.Run > "$work/demo.log" 2>&1 &
demo_pid=$!
pids+=($demo_pid)

wait_for '^ready' || fail "demo did not start"
read -r _ frame_id glow_id < <(grep '^ready' "$state")
# The frame is mapped where the demo believes it is.
placed() {
    local X= Y= WIDTH= HEIGHT=
    eval "$(xdotool getwindowgeometry --shell "$frame_id" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    [ -n "$X" ] && geometry_is "$X $Y $WIDTH $HEIGHT"
}
poll placed || fail "frame not placed: $(xdotool getwindowgeometry "$frame_id" 2>&1)"
read -r x y w h < <(last_geometry)
echo "start: $x $y $w $h"

# Drag by the face. The window manager takes the pointer when the button
# goes down; on a loaded machine it may take a moment, so the moves wait
# for it, and a drag it missed entirely (the frame did not move at all) is
# tried once more.
drag_face() {
    xdotool mousemove $((x + 300)) $((y + 200)) mousedown 1
    sleep 0.3
    for step in 1 2 3 4 5 6; do xdotool mousemove $((x + 300 + step * 10)) $((y + 200 + step * 5)); sleep 0.05; done
    sleep 0.3
    xdotool mouseup 1
}
drag_face
if ! poll geometry_is "$((x + 60)) $((y + 30)) $w $h" && geometry_is "$x $y $w $h"; then
    echo "the window manager missed the drag; once more"
    drag_face
fi
poll geometry_is "$((x + 60)) $((y + 30)) $w $h" || fail "move by the face: $(last_geometry)"
read -r x y w h < <(last_geometry)
echo "after move: $x $y $w $h"

# Resize by the right border.
xdotool mousemove $((x + w - 2)) $((y + h / 2)) mousedown 1
sleep 0.3
for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $((x + w - 2 + step * 10)) $((y + h / 2)); sleep 0.05; done
sleep 0.3
xdotool mouseup 1
resized() {
    local rx ry rw rh
    read -r rx ry rw rh < <(last_geometry)
    [ "$rx" -eq "$x" ] && [ "$ry" -eq "$y" ] && [ "$rh" -eq "$h" ] && [ "$rw" -ge $((w + 70)) ] &&
        [ "$rw" -le $((w + 90)) ]
}
poll resized || fail "resize by the border: $(last_geometry)"
read -r x y w h < <(last_geometry)
echo "after resize: $x $y $w $h"

# A click on the slider's track (300 pixels from x = 24, thumb 24 pixels
# long, range 0..100) 200 pixels along centres the thumb there:
# 100 * (200 - 12) / (300 - 24) = 68.
xdotool mousemove $((x + 24 + 200)) $((y + 142 + 7)) click 1
wait_for '^slider 68$' || fail "slider track click"

# The first button.
xdotool mousemove $((x + 24 + 50)) $((y + 86 + 10)) click 1
wait_for '^click 播放$' || fail "button click"

# Type into the entry. Its click comes before the keys on the same
# connection, so the keys reach it once the frame has the input focus.
xdotool mousemove $((x + 60)) $((y + 58)) click 1
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$frame_id" ]; }
poll focused || fail "the frame has no input focus: $(xdotool getwindowfocus 2>&1)"
xdotool key End
xdotool type --delay 20 'Lumisto'
xdotool key Return
wait_for '^enter 歌词 Lumisto$' || fail "Enter in the entry"

# Chooses item $2 of the menu that the action $1 opens; $3 is the expected
# lparam. Between hovering and clicking, $4 (if given) runs with the menu
# open and the item highlighted.
choose() {
    local before
    before=$(count_lines '^menu ')
    eval "$1"
    poll more_lines '^menu ' "$before" || fail "menu did not open ($1)"
    local mx my mw mh ih
    read -r _ mx my mw mh ih < <(grep '^menu ' "$state" | tail -1)
    echo "menu: $mx $my $mw $mh, items $ih high"
    local iy=$((my + 20 + $2 * ih + ih / 2))
    xdotool mousemove $((mx + 40)) "$iy"
    sleep 0.05
    xdotool mousemove $((mx + 41)) "$iy"
    [ $# -ge 4 ] && $4
    xdotool click 1
    wait_for "^selection 0x0000040A 0x554E454D $3\$" || fail "menu selection $3"
}

# Screenshot of the blended screen once two grabs in a row agree.
# LUMISTO_SCREENSHOT_DIR=docs/screenshots keeps it; otherwise it goes with
# the scratch folder.
shots=${LUMISTO_SCREENSHOT_DIR:-$work}
mkdir -p "$shots"
screenshot() {
    import -window root "$work/a.png" 2>/dev/null || fail "screenshot"
    stable() {
        import -window root "$work/b.png" 2>/dev/null || return 1
        cmp -s "$work/a.png" "$work/b.png" && return 0
        mv "$work/b.png" "$work/a.png"
        return 1
    }
    poll stable || fail "the screen never settled"
    cp "$work/a.png" "$shots/toolkit_frame.png"
}

# A right click on the face opens the menu at the pointer; the second item
# is "设置 / 选项", command 102 of menu 7.
choose "xdotool mousemove $((x + 330)) $((y + 40)) click 3" 1 0x00070066 screenshot
# The options button opens it under itself; "歌词 Lyrics" is command 103.
choose "xdotool mousemove $((x + 136 + 60)) $((y + 86 + 10)) click 1" 3 0x00070067
has_line '^click 设置 / 选项$' || fail "the options button"

# xwd re-reads a 32-bit window's own pixels unblended: the premultiplied
# canvas with its alpha byte.
xwd_alpha() {  # file x y
    local -a hdr
    read -r -a hdr < <(od -An -tu4 --endian=big -N 80 "$1" | tr -s ' \n' ' ')
    local header=${hdr[0]} depth=${hdr[3]} order=${hdr[7]} bpl=${hdr[12]} ncolors=${hdr[19]}
    [ "$depth" -eq 32 ] || { echo "depth $depth"; return; }
    local offset=$((header + ncolors * 12 + $3 * bpl + $2 * 4))
    local -a px
    read -r -a px < <(od -An -tu1 -j "$offset" -N 4 "$1")
    if [ "$order" -eq 0 ]; then echo "${px[3]}"; else echo "${px[0]}"; fi
}
if command -v xwd > /dev/null; then
    xwd -id "$glow_id" -silent > "$work/glow.xwd" || fail "xwd"
    centre=$(xwd_alpha "$work/glow.xwd" 80 80)
    edge=$(xwd_alpha "$work/glow.xwd" 80 20)
    corner=$(xwd_alpha "$work/glow.xwd" 1 1)
    echo "layered window alpha: centre $centre, edge $edge, corner $corner"
    [ "$centre" = 255 ] && [ "$corner" = 0 ] && [ "$edge" -gt 0 ] && [ "$edge" -lt 255 ] ||
        fail "layered window alpha"
fi

# Close by the close button.
xdotool mousemove $((x + w - 18)) $((y + 7)) click 1
wait_for '^closed' || fail "close button"
wait "$demo_pid"
status=$?
[ "$status" -eq 0 ] || fail "demo exit status $status"
echo "toolkit demo: all steps passed"
