#!/bin/bash
# Drives the toolkit demo under Xvfb with openbox and picom: drag by the
# face, resize by the border, type into the entry, screenshot, read the
# layered window's own pixels, close by the close button.
# Usage: toolkit_demo.sh DEMO_PROGRAM SOURCE_DIR
set -u
demo=$1
cd "$2" || exit 1
work=$(mktemp -d)
state=$work/state
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$state" 2>/dev/null; exit 1; }

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1024x768x24 +extension Composite -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.05; done
openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
if command -v picom > /dev/null; then
    picom --config /dev/null --backend xrender > "$work/picom.log" 2>&1 &
    pids+=($!)
fi
sleep 0.5
# The desktop behind the windows: a plain colour, so blending shows.
xsetroot -solid '#306040' 2>/dev/null

unset QT_QPA_PLATFORM
LUMISTO_TOOLKIT_DEMO=$state QT_QPA_PLATFORM=xcb "$demo" --gtest_filter=ToolkitDemo.Run > "$work/demo.log" 2>&1 &
demo_pid=$!
pids+=($demo_pid)

wait_for() {  # pattern
    for _ in $(seq 200); do
        grep -q -- "$1" "$state" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}
last_geometry() { grep '^geometry' "$state" | tail -1 | cut -d' ' -f2-; }

wait_for '^ready' || { cat "$work/demo.log"; fail "demo did not start"; }
read -r _ frame_id glow_id < <(grep '^ready' "$state")
sleep 0.5
read -r x y w h < <(last_geometry)
echo "start: $x $y $w $h"

# Drag by the face.
xdotool mousemove $((x + 300)) $((y + 150)) mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove $((x + 300 + step * 10)) $((y + 150 + step * 5)); sleep 0.05; done
xdotool mouseup 1
sleep 0.5
read -r x2 y2 w2 h2 < <(last_geometry)
echo "after move: $x2 $y2 $w2 $h2"
[ "$x2" -eq $((x + 60)) ] && [ "$y2" -eq $((y + 30)) ] || fail "move by the face: $x2,$y2"

# Resize by the right border.
xdotool mousemove $((x2 + w2 - 2)) $((y2 + h2 / 2)) mousedown 1
for step in 1 2 3 4 5 6 7 8; do xdotool mousemove $((x2 + w2 - 2 + step * 10)) $((y2 + h2 / 2)); sleep 0.05; done
xdotool mouseup 1
sleep 0.5
read -r x3 y3 w3 h3 < <(last_geometry)
echo "after resize: $x3 $y3 $w3 $h3"
[ "$w3" -ge $((w2 + 70)) ] && [ "$w3" -le $((w2 + 90)) ] && [ "$x3" -eq "$x2" ] || fail "resize by the border: $w3"

# Type into the entry.
xdotool mousemove $((x3 + 60)) $((y3 + 58)) click 1
sleep 0.2
xdotool key End
xdotool type --delay 20 'Lumisto'
xdotool key Return
wait_for '^enter 歌词 Lumisto' || fail "Enter in the entry"

# Screenshot of the blended screen; the layered window's own pixels.
# LUMISTO_SCREENSHOT_DIR=docs/screenshots keeps it; otherwise it goes with
# the scratch folder.
shots=${LUMISTO_SCREENSHOT_DIR:-$work}
mkdir -p "$shots"
sleep 0.5
import -window root "$shots/toolkit_frame.png" 2>/dev/null || fail "screenshot"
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
xdotool mousemove $((x3 + w3 - 18)) $((y3 + 7)) click 1
wait_for '^closed' || fail "close button"
wait "$demo_pid"
status=$?
[ "$status" -eq 0 ] || { cat "$work/demo.log"; fail "demo exit status $status"; }
echo "toolkit demo: all steps passed"
