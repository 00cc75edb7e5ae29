# Sourced by the end-to-end scripts: a private X display with a window
# manager and a compositor, a private PulseAudio server with a null sink,
# all stopped by `session_cleanup`, and the helpers the scripts share.
# Needs `work` (a scratch folder) set.

session_pids=()
session_cleanup() {
    for pid in "${session_pids[@]}"; do kill "$pid" 2> /dev/null; done
    wait 2> /dev/null
}

# start_x: Xvfb with Composite on a display it picks itself (so parallel
# runs never share one), openbox, picom when installed (unless
# X_COMPOSITOR=0). Returns 1 when
# either does not come up within 10 s.
start_x() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 +extension Composite -nolisten tcp 3> "$work/display" \
        > "$work/xvfb.log" 2>&1 &
    session_pids+=($!)
    local _
    for _ in $(seq 200); do grep -q '^[0-9]' "$work/display" 2> /dev/null && break; sleep 0.05; done
    grep -q '^[0-9]' "$work/display" 2> /dev/null || return 1
    export DISPLAY=:$(head -1 "$work/display")
    openbox > "$work/openbox.log" 2>&1 &
    session_pids+=($!)
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' || return 1
    if [ "${X_COMPOSITOR:-1}" != 0 ] && command -v picom > /dev/null; then
        picom --config /dev/null --backend xrender > "$work/picom.log" 2>&1 &
        session_pids+=($!)
    fi
    unset QT_QPA_PLATFORM
}

# start_pulse: a PulseAudio server of our own (in $XDG_RUNTIME_DIR) playing
# into a null sink "lumnull", kept awake by a low-latency stream unless
# PULSE_KEEP_AWAKE=0 (that stream sets the sink's latency for every client).
# Returns 1 when PulseAudio is not installed.
start_pulse() {
    command -v pulseaudio > /dev/null || return 1
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
        --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=lumnull rate=48000 channels=2" \
        --load="module-always-sink" > "$work/pulse.log" 2>&1 &
    session_pids+=($!)
    for _ in $(seq 200); do pactl info > /dev/null 2>&1 && break; sleep 0.05; done
    pactl info > /dev/null 2>&1 || return 1
    pactl set-default-sink lumnull
    if [ "${PULSE_KEEP_AWAKE:-1}" != 0 ]; then
        pacat --raw --latency-msec=20 < /dev/zero > /dev/null 2>&1 &
        session_pids+=($!)
    fi
}

# record_monitor FILE: records the null sink's output as raw 16-bit stereo.
record_monitor() {
    parecord --device=lumnull.monitor --raw --format=s16le --rate=48000 --channels=2 "$1" &
    session_pids+=($!)
    recorder_pid=$!
}

# peak_of FILE [SKIP_BYTES]: the largest absolute 16-bit sample.
peak_of() {
    od -An -v -td2 -w2 -j "${2:-0}" "$1" | awk 'BEGIN { m = 0 } { v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m }'
}

# wait_until SECONDS COMMAND...: runs the command every 0.1 s until it
# succeeds; 1 when it never did.
wait_until() {
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    return 1
}

# The player as a remote control sees it (MPRIS through playerctl).
mpris() { playerctl --player=lumisto "$@" 2> /dev/null; }
status_is() { [ "$(mpris status)" = "$1" ]; }
title_is() { [ "$(mpris metadata xesam:title)" = "$1" ]; }
