#!/bin/bash
# The windowed player quitting (SIGTERM) in the middle of its background
# work, on Qt's offscreen platform under a private D-Bus session, with a
# lyrics service of the test's own on 127.0.0.1:
# - while the lookup's download waits on a server that never answers;
# - while store threads download pictures and write the music-information
#   database, at a different moment in each round.
# Each time it must exit at once with status 0, and what it leaves must be
# whole: the databases pass SQLite's integrity check, every stored picture
# has all its bytes, the configuration and the lists load, nothing is set
# aside as damaged; the next start removes the downloads left half-done.
# The time from the signal to the exit is printed (bench/quit_latency.sh
# measures it); this test only bounds it loosely.
# Usage: desktop_quit.sh LUMISTO_BINARY SOURCE_DIR
set -u
if [ -z "${LUMISTO_E2E_IN_DBUS:-}" ]; then
    LUMISTO_E2E_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$1
top=$2
work=$(mktemp -d)
. "$top/tests/e2e/x_session.sh"
service_pid=""
cleanup() {
    [ -n "${pid:-}" ] && kill -KILL "$pid" 2> /dev/null
    [ -n "$service_pid" ] && kill "$service_pid" 2> /dev/null
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    tail -5 "$work/player.log" 2> /dev/null | sed 's/^/    /'
    exit 1
}
export HOME=$work/home XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen LUMISTO_DATA_DIR=$work/data
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/music" && chmod 700 "$XDG_RUNTIME_DIR"
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/long.wav" synth 60 sine 440 vol 0.3
flac -s -f -o "$work/long.flac" "$work/long.wav" || fail "fixture"

# service MODE ARGS...: the lyrics service; sets $port.
service() {
    [ -n "$service_pid" ] && kill "$service_pid" 2> /dev/null && wait "$service_pid" 2> /dev/null
    python3 "$top/tests/app/lyrics_service.py" "$@" > "$work/service.log" &
    service_pid=$!
    wait_until 10 test -s "$work/service.log" || fail "the lyrics service did not start"
    port=$(head -1 "$work/service.log")
}
# start SONG: the player with the song, looking it up at the service.
# It runs in a folder of its own, which must stay empty: threads still
# storing at the exit once formed their database paths from strings already
# destroyed and created files of garbage names there.
start() {
    mkdir -p "$work/cwd"
    (cd "$work/cwd" && exec "$lumisto" --set audio_sink=fake --set "music_info_host=127.0.0.1:$port" \
        --set auto_select_download_music_info=1 "$1") > "$work/player.log" 2>&1 &
    pid=$!
}
# quit: SIGTERM; prints the milliseconds to the exit, fails on a status
# other than 0 or when it takes more than 2 s.
quit() {
    local started=$(date +%s%N)
    kill -TERM "$pid"
    wait "$pid"
    local code=$? ms=$((($(date +%s%N) - started) / 1000000))
    pid=""
    [ "$code" -eq 0 ] || fail "$1: exit status $code"
    [ "$ms" -le 2000 ] || fail "$1: $ms ms from SIGTERM to the exit"
    echo "$1: exit $ms ms after SIGTERM"
}
whole() {  # WHAT: what the run left is whole
    local db
    for db in lu_music.inf lu_music.usr; do
        [ "$(sqlite3 "$LUMISTO_DATA_DIR/$db" 'PRAGMA integrity_check' 2>&1)" = ok ] || fail "$1: $db is damaged"
    done
    "$lumisto" probe xml "$LUMISTO_DATA_DIR/LUMISTO.CFG" lumisto/audio > /dev/null || fail "$1: LUMISTO.CFG"
    "$lumisto" probe xml "$LUMISTO_DATA_DIR/PlayList/Manage.lst" lumisto_list_manage > /dev/null || fail "$1: Manage.lst"
    for list in "$LUMISTO_DATA_DIR"/PlayList/*.lpl; do
        "$lumisto" probe playlist "$list" > /dev/null || fail "$1: $(basename "$list") does not load"
    done
    [ -z "$(ls -A "$work/cwd" 2> /dev/null)" ] || fail "$1: files in the working folder: $(ls -A "$work/cwd" | od -c | head -3)"
    ! ls "$LUMISTO_DATA_DIR" "$LUMISTO_DATA_DIR/PlayList" 2> /dev/null | grep -q '\.bad-' ||
        fail "$1: a file was found damaged"
    for picture in "$LUMISTO_DATA_DIR"/Pictures/MusicAlbum/*; do
        [ -e "$picture" ] || continue
        [ "$(stat -c %s "$picture")" -eq "$picture_size" ] || fail "$1: $(basename "$picture") is not whole"
    done
}

# A server that takes the connection and says nothing.
service silent
picture_size=0
cp "$work/long.flac" "$work/music/Quit Test.flac"
start "$work/music/Quit Test.flac"
wait_until 20 grep -q accepted "$work/service.log" || fail "no lookup reached the silent server"
quit "download hanging on a silent server"
whole "silent server"

# Store threads at work: every round a new track, a new answer with 24
# pictures, and the quit at another moment of the store.
picture_size=98304
service store 24 "$picture_size"
for round in 1 2 3 4 5 6; do
    cp "$work/long.flac" "$work/music/Quit Test $round.flac"
    seen=$(wc -l < "$work/service.log")
    start "$work/music/Quit Test $round.flac"
    wait_until 20 bash -c "tail -n +$((seen + 1)) '$work/service.log' | grep -q '^/pic/'" ||
        fail "round $round: no picture was asked for"
    sleep "0.$(printf '%03d' $((round * 70)))"
    quit "round $round, store threads writing"
    whole "round $round"
done
stored=$(sqlite3 "$LUMISTO_DATA_DIR/lu_music.inf" 'SELECT count(*) FROM picture')
echo "pictures stored over the rounds: $stored"

# The next start clears what the quits left in Temp.
kill "$service_pid" && wait "$service_pid" 2> /dev/null
service_pid=""
"$lumisto" --set audio_sink=fake > "$work/player.log" 2>&1 &
pid=$!
wait_until 20 bash -c '[ -n "$(playerctl --player=lumisto status 2> /dev/null)" ]' || fail "the last start"
quit "the last start"
[ -z "$(ls "$LUMISTO_DATA_DIR/Temp")" ] || fail "Temp still holds $(ls "$LUMISTO_DATA_DIR/Temp")"
whole "the last start"
echo "quitting in the middle of downloads and stores: all cases passed"
