#!/bin/bash
# Runs the settings windows' X test (SettingsUnderX.Run) on a private Xvfb.
# Usage: help_under_x.sh TEST_PROGRAM
set -u
program=$1
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

display=120
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo > /dev/null 2>&1 || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }

LUMISTO_SETTINGS_UNDER_X=1 QT_QPA_PLATFORM=xcb "$program" --gtest_filter=SettingsUnderX.Run
