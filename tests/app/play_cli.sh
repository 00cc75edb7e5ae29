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

out=$(timeout 120 "$lumisto" play --json --set audio_sink=fake --set lyrics_sources= "$work/list.m3u" < /dev/null 2> "$work/first.err") \
    || fail "first run: exit $?: $out $(cat "$work/first.err")"
echo "$out" | grep -q '"event":"track".*"index":1.*"title":"First"' || fail "first track: $out"
echo "$out" | grep -q "\"event\":\"skipped\",\"path\":\"$work/missing.flac\"" || fail "skipped line: $out"
echo "$out" | grep -q '"event":"track".*"index":3.*"title":"Third"' || fail "third track: $out"
[ "$(echo "$out" | tail -n 1)" = '{"event":"end"}' ] || fail "no end: $out"
# The override was for this run only.
grep -q 'audio_sink="auto"' "$work/data/LUMISTO.CFG" || fail "override saved: $(cat "$work/data/LUMISTO.CFG")"

# With repeat 1 the list starts again; stop once the first track comes back.
set +e
timeout 120 "$lumisto" play --json --repeat 1 --set audio_sink=fake --set lyrics_sources= "$work/list.m3u" < /dev/null > "$work/repeat.log" &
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
timeout 60 "$lumisto" play --repeat 1 --set audio_sink=fake --set lyrics_sources= "$work/list.m3u" < /dev/null > "$work/first.log" &
first=$!
# Wait until the first one plays (it holds the lock from before its first
# line); probing the lock itself could take it just when the player tries.
for _ in $(seq 600); do
    [ -s "$work/first.log" ] && break
    sleep 0.05
done
set +e
mkdir -m 700 "$work/other-session"
XDG_RUNTIME_DIR=$work/other-session timeout 60 "$lumisto" play --repeat 0 --set audio_sink=fake --set lyrics_sources= "$work/list.m3u" \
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
out=$(timeout 120 "$lumisto" play --repeat 0 --set audio_sink=fake --set lyrics_sources= "$work/song.flac" < /dev/null 2> "$work/lyric.err") \
    || fail "lyric run: exit $?: $out $(cat "$work/lyric.err")"
echo "$out" | grep -q '0:00 / 0:02  song  | first line' || fail "lyric line: $out"
echo "$out" | grep -q '0:01 / 0:02  song  | second line' || fail "second lyric line: $out"
# Without any display the player plays in the terminal (a build without
# windows does the same anyway).
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 120 "$lumisto" --set audio_sink=fake --set lyrics_sources= \
    --set language=en "$work/song.flac" < /dev/null 2> /dev/null) || fail "no display: exit $?: $out"
echo "$out" | grep -q '^play 1/1: song' || fail "no display: $out"
# The terminal speaks the chosen language even on a plain C locale.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C \
    timeout 120 "$lumisto" play --repeat 0 --set audio_sink=fake --set lyrics_sources= --set language=zh_CN "$work/song.flac" \
    < /dev/null 2> /dev/null) || fail "zh_CN: exit $?: $out"
echo "$out" | grep -q '^播放 1/1: song' || fail "zh_CN: $out"
echo "$out" | grep -q '^列表播放完毕$' || fail "zh_CN end: $out"

# Damaged streams (four header bytes each: the decoder opens and delivers
# nothing) and named pipes, in a folder and on the command line, are skipped
# at once, and the list goes on to the track after them.
streams=$top/tests/fixtures/streams
cp "$streams/tone.flac" "$work/stall.flac"
printf '\xff\xff\xff\xff' | dd of="$work/stall.flac" bs=1 seek=18 conv=notrunc status=none
cp "$streams/tone.ape" "$work/stall.ape"
printf '\xff\xff\xff\xff' | dd of="$work/stall.ape" bs=1 seek=12 conv=notrunc status=none
mkdir "$work/pipes"
mkfifo "$work/pipes/x.mp3" "$work/pipe.flac"
started=$(date +%s%N)
timeout 60 "$lumisto" play --json --set audio_sink=fake --set lyrics_sources= "$work/stall.flac" "$work/stall.ape" "$work/pipes" \
    "$work/pipe.flac" "$streams/mono.mp3" < /dev/null 2> "$work/stall.err" |
    while IFS= read -r line; do echo "$((($(date +%s%N) - started) / 1000000)) $line"; done > "$work/stall.log" ||
    fail "damaged streams: $(cat "$work/stall.log" "$work/stall.err")"
for skipped in "$work/stall.flac" "$work/stall.ape" "$work/pipes/x.mp3" "$work/pipe.flac"; do
    grep -q "\"event\":\"skipped\",\"path\":\"$skipped\"" "$work/stall.log" || fail "not skipped: $skipped: $(cat "$work/stall.log")"
done
reached=$(grep '"event":"track"' "$work/stall.log" | head -n 1 | cut -d' ' -f1)
[ -n "$reached" ] && [ "$reached" -lt 5000 ] || fail "the track after them came after ${reached:-never} ms"
echo "the track after two damaged streams and two pipes began after $reached ms"
for damaged in "$work/stall.flac" "$work/stall.ape"; do
    set +e
    "$lumisto" render "$damaged" "$work/out.wav" 2> /dev/null; status=$?
    set -e
    [ $status -eq 2 ] || fail "render of $damaged: exit $status"
    # Whatever it left says what it holds: no header claiming audio that is not there.
    if [ -s "$work/out.wav" ]; then
        size=$(stat -c %s "$work/out.wav")
        data=$(od -An -t u4 -j 40 -N 4 "$work/out.wav" | tr -d ' ')
        [ "$data" -eq $((size - 44)) ] || fail "render of $damaged: header says $data bytes in a $size-byte file"
    fi
done

# Titles, names and lyric lines reach the terminal without their control
# characters.
esc=$(printf '\033')
bel=$(printf '\007')
cp "$streams/mono.mp3" "$work/esc${esc}]0;owned${bel}.mp3"
printf '[00:00.00]\033]2;x\007 sung\n' > "$work/esc${esc}]0;owned${bel}.lrc"
out=$(timeout 60 "$lumisto" play --set audio_sink=fake --set lyrics_sources= "$work/esc${esc}]0;owned${bel}.mp3" < /dev/null 2> /dev/null) ||
    fail "escapes: exit $?"
case $out in *"$esc"* | *"$bel"*) fail "control characters reached the terminal: $(echo "$out" | od -c | head)" ;; esac
echo "$out" | grep -qF 'esc?]0;owned?  | ?]2;x? sung' || fail "escapes: $out"

echo "play_cli: all checks passed"
