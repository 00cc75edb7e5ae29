#!/bin/bash
# The real lumisto under Xvfb with openbox and picom, once in English and
# once in Chinese (--set language=..., on a plain C locale): the pointer
# rests on the time text while a track plays and the floating help appears
# below it, sized for the text of the language. Keeps a screenshot of the
# main window with its help for each language (player_help_en.png,
# player_help_zh.png in LUMISTO_SCREENSHOT_DIR when set).
# Usage: player_languages.sh LUMISTO_BINARY SOURCE_DIR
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
    tail -20 "$work/player.log" 2> /dev/null
    exit 1
}
wait_until() {  # SECONDS COMMAND...: polls every 0.1 s
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
    return 1
}

export HOME=$work/home XDG_RUNTIME_DIR=$work/run LUMISTO_DATA_DIR=$work/data
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C
start_x || fail "Xvfb or openbox did not start"
shots=${LUMISTO_SCREENSHOT_DIR:-$work}
mkdir -p "$shots"
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/tone.wav" synth 20 sine 440 vol 0.5
flac -s -f -o "$work/Morning Light.flac" "$work/tone.wav" || fail "fixture"

# The visible windows as "id x y width height" lines.
windows() {
    for id in $(xdotool search --onlyvisible --name Lumisto 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2> /dev/null)" && echo "$id $X $Y $WIDTH $HEIGHT"
    done
}
main_window() { windows | awk '$5 == 68 { print; exit }'; }
# The floating help: a low window whose corner lies at the pointer + (10, 20).
help_window() { windows | awk -v x="$1" -v y="$2" '$5 < 40 && $2 == x + 10 && $3 == y + 20 { print; exit }'; }

help_widths=()
for language in en zh_CN; do
    "$lumisto" --set language=$language --set audio_sink=fake --set lyrics_sources= --set repeat=2 "$work/Morning Light.flac" \
        > "$work/player.log" 2>&1 &
    player_pid=$!
    found=""
    for _ in $(seq 100); do
        found=$(main_window)
        [ -n "$found" ] && break
        sleep 0.1
    done
    [ -n "$found" ] || fail "$language: no main window"
    read -r _ wx wy ww _ <<< "$found"
    # The time text ends at x 79 in the bottom row; it is drawn once the track plays.
    px=$((wx + 72)) py=$((wy + 54))
    xdotool mousemove $((wx + 150)) $((wy + 30))
    sleep 1.5
    xdotool mousemove $px $py
    found=""
    for _ in $(seq 30); do
        found=$(help_window $px $py)
        [ -n "$found" ] && break
        sleep 0.1
    done
    [ -n "$found" ] || fail "$language: no floating help at $px,$py: $(windows)"
    read -r _ _ _ hw _ <<< "$found"
    help_widths+=("$hw")
    sleep 0.3  # the compositor blends the new window
    import -window root -crop "$((ww + 40))x$((68 + 80))+$((wx - 20))+$((wy - 20))" +repage \
        "$shots/player_help_${language%_CN}.png" 2> /dev/null || fail "$language: screenshot"
    kill -TERM "$player_pid"
    wait "$player_pid"
    status=$?
    player_pid=""
    [ "$status" -eq 0 ] || fail "$language: exit status $status"
done
echo "help widths: en ${help_widths[0]}, zh_CN ${help_widths[1]}"
# "Elapsed / remaining time" is wider than "当前时间 / 剩余时间".
[ "${help_widths[0]}" -gt "${help_widths[1]}" ] || fail "the help did not change with the language"
echo "player languages: all steps passed"
