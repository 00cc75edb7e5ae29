#!/usr/bin/env bash
# The headless player as a user runs it: a three-track list of short files
# with the fake sound output, a missing file in it, and the repeat mode.
set -euo pipefail
lumisto=$1
top=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMISTO_DATA_DIR=$work/data XDG_RUNTIME_DIR=$work
fail() { echo "FAIL: $*" >&2; exit 1; }

cat > "$work/list.m3u" <<LIST
#EXTM3U
#EXTINF:1,First
$top/tests/fixtures/streams/mono.mp3
#EXTINF:1,Gone
$work/missing.flac
#EXTINF:1,Third
$top/tests/fixtures/media/tone48.flac
LIST

out=$(timeout 120 "$lumisto" play --json --set audio_sink=fake "$work/list.m3u" < /dev/null 2> "$work/first.err") \
    || fail "first run: exit $?: $out $(cat "$work/first.err")"
echo "$out" | grep -q '"event":"track".*"index":1.*"title":"First"' || fail "first track: $out"
echo "$out" | grep -q "\"event\":\"skipped\",\"path\":\"$work/missing.flac\"" || fail "skipped line: $out"
echo "$out" | grep -q '"event":"track".*"index":3.*"title":"Third"' || fail "third track: $out"
[ "$(echo "$out" | tail -n 1)" = '{"event":"end"}' ] || fail "no end: $out"
# The override was for this run only.
grep -q 'audio_sink="auto"' "$work/data/LUMISTO.CFG" || fail "override saved: $(cat "$work/data/LUMISTO.CFG")"

# With repeat 1 the list starts again; stop once the first track comes back.
set +e
timeout 120 "$lumisto" play --json --repeat 1 --set audio_sink=fake "$work/list.m3u" < /dev/null > "$work/repeat.log" &
player=$!
for _ in $(seq 1200); do
    [ "$(grep -c '"index":1,' "$work/repeat.log")" -ge 2 ] && break
    sleep 0.1
done
kill -TERM $player; wait $player; status=$?
set -e
[ "$(grep -c '"event":"track".*"index":1,' "$work/repeat.log")" -ge 2 ] || fail "no wrap: $(cat "$work/repeat.log")"
[ $status -eq 0 ] || fail "SIGTERM exit status $status"
grep -q 'repeat="1"' "$work/data/LUMISTO.CFG" || fail "repeat not saved on SIGTERM"

# A second instance while one runs exits with 255, also from another session
# (another runtime folder): the lock guards the data folder.
timeout 60 "$lumisto" play --repeat 1 --set audio_sink=fake "$work/list.m3u" < /dev/null > "$work/first.log" &
first=$!
# Wait until the first one plays (it holds the lock from before its first
# line); probing the lock itself could take it just when the player tries.
for _ in $(seq 600); do
    [ -s "$work/first.log" ] && break
    sleep 0.05
done
set +e
mkdir -m 700 "$work/other-session"
XDG_RUNTIME_DIR=$work/other-session timeout 60 "$lumisto" play --repeat 0 --set audio_sink=fake "$work/list.m3u" \
    < /dev/null > /dev/null 2>&1; second=$?
set -e
kill -TERM $first; wait $first || true
[ $second -eq 255 ] || fail "second instance exit status $second"
# A file shorter than a second ends, and shows as lasting one.
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/half.wav" synth 0.5 sine 440
flac -s -f -o "$work/half.flac" "$work/half.wav"
out=$(timeout 60 "$lumisto" play --json --repeat 0 --set audio_sink=fake "$work/half.flac" < /dev/null 2> "$work/half.err") \
    || fail "half-second file: exit $?: $out $(cat "$work/half.err")"
echo "$out" | grep -q '"event":"track".*"length":1,' || fail "half-second length: $out"
[ "$(echo "$out" | tail -n 1)" = '{"event":"end"}' ] || fail "half-second file did not end: $out"
# A track with an LRC file beside it shows its lyric lines.
cp "$top/tests/fixtures/streams/tone.flac" "$work/song.flac"
printf '[00:00.00]first line\n[00:01.00]second line\n' > "$work/song.lrc"
out=$(timeout 120 "$lumisto" play --repeat 0 --set audio_sink=fake "$work/song.flac" < /dev/null 2> "$work/lyric.err") \
    || fail "lyric run: exit $?: $out $(cat "$work/lyric.err")"
echo "$out" | grep -q '0:00 / 0:02  song  | first line' || fail "lyric line: $out"
echo "$out" | grep -q '0:01 / 0:02  song  | second line' || fail "second lyric line: $out"
# Without any display the player plays in the terminal (a build without
# windows does the same anyway).
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 "$lumisto" --set audio_sink=fake \
    "$work/song.flac" < /dev/null 2> /dev/null) || fail "no display: exit $?: $out"
echo "$out" | grep -q '^play 1/1: song' || fail "no display: $out"

echo "play_cli: all checks passed"
