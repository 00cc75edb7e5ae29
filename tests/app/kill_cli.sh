#!/usr/bin/env bash
# The terminal player killed with SIGKILL at 50 random moments, half of them
# during the save at shutdown (SIGTERM, then SIGKILL a few milliseconds
# later), on a 20,000-item list: after every kill the configuration, the
# list and both databases load, and each holds what it held before the run
# or what the run wrote, never a mixture or nothing.
set -euo pipefail
lumisto=$1
top=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMISTO_DATA_DIR=$work/data XDG_RUNTIME_DIR=$work
fail() { echo "FAIL: $*" >&2; exit 1; }
data=$LUMISTO_DATA_DIR

awk -v real="$top/tests/fixtures/streams/tone.flac" 'BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<lumisto_playlist playing=\"0\">"
    printf "\t<track path=\"%s\"/>\n", real
    for (i = 1; i < 20000; i++) printf "\t<track path=\"/nowhere/%05d.flac\" title=\"Track %d\"/>\n", i, i
    print "</lumisto_playlist>"
}' > "$work/list.lpl"
list_sum=$(sha256sum < "$work/list.lpl")

volume_in_file() {  # the stored volume, or "none" without a file
    [ -e "$data/LUMISTO.CFG" ] || { echo none; return; }
    "$lumisto" probe xml "$data/LUMISTO.CFG" lumisto/audio | tr -d ' \n' | sed -n 's/.*\["volume","\([0-9]*\)"\].*/\1/p'
}
tables() {  # the tables of a database in order, or "none" without a file
    [ -e "$1" ] || { echo none; return; }
    [ "$(sqlite3 "$1" 'PRAGMA integrity_check')" = ok ] || fail "$1 is damaged after round $round"
    sqlite3 "$1" "SELECT group_concat(name, ',') FROM sqlite_master WHERE type='table'"
}
user_tables=userMusicTrack,userMusicLrcOffset,userMusicRating
info_tables=musicTrack,album,artist,music,lrc,picture

before=none
saved=0
midsave=0
for round in $(seq 1 50); do
    volume=$(((round * 37) % 101))
    "$lumisto" play --volume "$volume" --set audio_sink=fake --set lyrics_sources= "$work/list.lpl" < /dev/null > /dev/null 2>&1 &
    player=$!
    if [ $((round % 2)) -eq 0 ]; then
        sleep "0.$(printf '%03d' $((RANDOM % 900)))"
    else
        sleep "0.$(printf '%03d' $((300 + RANDOM % 500)))"
        kill -TERM $player 2> /dev/null || true
        sleep "0.00$((RANDOM % 10))"
    fi
    kill -KILL $player 2> /dev/null || true
    wait $player 2> /dev/null || true

    after=$(volume_in_file) || fail "round $round: LUMISTO.CFG does not load: $(head -c 300 "$data/LUMISTO.CFG")"
    [ "$after" = "$before" ] || [ "$after" = "$volume" ] ||
        fail "round $round: volume '$after', neither the old '$before' nor the new '$volume'"
    [ "$after" != "$before" ] && saved=$((saved + 1))
    # A save's temporary file shows the kill came in the middle of it.
    [ -n "$(find "$data" -name '*.tmp[0-9]*')" ] && midsave=$((midsave + 1))
    before=$after
    ls "$data"/*.bad-* > /dev/null 2>&1 && fail "round $round: a file was found damaged: $(ls "$data")"
    for db in lu_music.usr lu_music.inf; do
        found=$(tables "$data/$db")
        want=$([ $db = lu_music.usr ] && echo $user_tables || echo $info_tables)
        [ "$found" = none ] || [ "$found" = "" ] || [ "$found" = "$want" ] || fail "round $round: $db holds '$found'"
    done
    [ "$(sha256sum < "$work/list.lpl")" = "$list_sum" ] || fail "round $round: the list changed"
done

# The list still loads whole, and a run that ends normally leaves no
# temporary file of the killed ones behind.
count=$("$lumisto" probe playlist "$work/list.lpl" | grep -c '"path"')
[ "$count" -eq 20000 ] || fail "the list loads with $count items"
"$lumisto" play --volume 5 --set audio_sink=fake --set lyrics_sources= "$work/list.lpl" < /dev/null > /dev/null 2>&1 &
player=$!
sleep 1
kill -TERM $player
wait $player || fail "the last run exited with $?"
[ "$(volume_in_file)" = 5 ] || fail "the last run's volume was not saved"
leftovers=$(find "$data" -name '*.tmp[0-9]*' -o -name '~MUS*')
[ -z "$leftovers" ] || fail "temporary files left: $leftovers"
echo "kill_cli: 50 kills ($midsave during a save, $saved after the run's save), every file whole"
