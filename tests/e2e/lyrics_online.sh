#!/bin/bash
# Lyrics that arrive online, as a first-run user gets them: an LRCLIB of our
# own on 127.0.0.1 knows a song whose MP3 carries only its title and artist
# (no lyric in its tags, no LRC file). The windowed lumisto under Xvfb with
# openbox, in mini mode, looks it up and stores it, and its lyric strip shows
# the lines (mini_bar_lrclib.png in LUMISTO_SCREENSHOT_DIR when set), and
# out of mini mode the video window's lyric panel shows them
# (lyric_panel_lrclib.png); the
# terminal player shows the synchronised lines within 2 s of the start; and
# after a restart with the server gone the lines come from the database.
# Usage: lyrics_online.sh LUMISTO_BINARY SOURCE_DIR
set -u
lumisto=$1
cd "$2" || exit 1
work=$(mktemp -d)
. tests/e2e/x_session.sh
cleanup() {
    [ -n "${player_pid:-}" ] && kill "$player_pid" 2> /dev/null
    [ -n "${server_pid:-}" ] && kill "$server_pid" 2> /dev/null
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    tail -20 "$work/player.log" 2> /dev/null
    cat "$work/requests.log" 2> /dev/null
    exit 1
}

export HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_x || fail "Xvfb or openbox did not start"

ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=4" -ac 2 -id3v2_version 3 \
    -metadata title="夜曲" -metadata artist="Rose & Thorn" -metadata album="Night Songs" "$work/Nocturne.mp3" ||
    fail "fixture"

# The server: the exact match for the nocturne, 404 for anything else (as
# LRCLIB answers); every request and its agent name go to requests.log.
python3 - "$work" << 'PY' > "$work/server.log" 2>&1 &
import http.server, json, os, sys, urllib.parse
work = sys.argv[1]
record = {"id": 7001, "trackName": "夜曲", "artistName": "Rose & Thorn", "albumName": "Night Songs",
          "duration": 4.0, "instrumental": False, "plainLyrics": "Moonlight on the water\nA song without a name",
          "syncedLyrics": "[00:00.30]Moonlight on the water\n[00:01.30]A song without a name\n[00:02.30]And morning comes\n"}
class Lrclib(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        with open(os.path.join(work, "requests.log"), "a") as log:
            log.write(self.path + "\t" + self.headers.get("User-Agent", "") + "\n")
        known = url.path == "/api/get" and query.get("track_name") == ["夜曲"] and \
            query.get("artist_name") == ["Rose & Thorn"] and query.get("duration") == ["4"]
        body = json.dumps(record).encode() if known else b'{"code":404,"name":"TrackNotFound"}'
        self.send_response(200 if known else 404)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Lrclib)
with open(os.path.join(work, "port.tmp"), "w") as f:
    f.write(str(server.server_port))
os.rename(os.path.join(work, "port.tmp"), os.path.join(work, "port"))
server.serve_forever()
PY
server_pid=$!
wait_until 10 test -s "$work/port" || fail "the server did not start"
host=http://127.0.0.1:$(cat "$work/port")

# The stored lyric of a data folder ("" while there is none).
stored_lyric() {
    python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
row = db.execute("SELECT lrc_hash, lrc_data FROM lrc, musicTrack WHERE mt_lrcID = lrc_ID").fetchone()
print(row[0] + " " + row[1].splitlines()[0] if row else "")' "$1/lu_music.inf" 2> /dev/null
}
has_lyric() { [ -n "$(stored_lyric "$1")" ]; }

# 1. The windowed player on a first run: the lookup stores the lyric.
export LUMISTO_DATA_DIR=$work/desktop
started=$(date +%s%N)
# The automatic choice: with it off, the selection dialog would wait for the
# user (its own test covers that).
"$lumisto" --set lrclib_host="$host" --set audio_sink=fake --set repeat=2 --set minibar.on=true \
    --set auto_select_download_music_info=1 \
    "$work/Nocturne.mp3" > "$work/player.log" 2>&1 &
player_pid=$!
wait_until 10 has_lyric "$LUMISTO_DATA_DIR" || fail "the windowed player stored no lyric"
stored_after_ms=$((($(date +%s%N) - started) / 1000000))
[ "$(stored_lyric "$LUMISTO_DATA_DIR")" = "lrclib:7001 [00:00.30]Moonlight on the water" ] ||
    fail "stored: $(stored_lyric "$LUMISTO_DATA_DIR")"
grep -q "^/api/get?track_name=%E5%A4%9C%E6%9B%B2&artist_name=Rose%20%26%20Thorn&album_name=Night%20Songs&duration=4	Lumisto/" \
    "$work/requests.log" || fail "the request"
# The mini bar's lyric strip shows the lines (a screenshot is kept in
# LUMISTO_SCREENSHOT_DIR when that is set).
bar=""
for _ in $(seq 50); do
    for id in $(xdotool search --onlyvisible --name '^Lumisto$' 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2> /dev/null)" && [ "$HEIGHT" -eq 24 ] &&
            bar="$X $Y $WIDTH" && break
    done
    [ -n "$bar" ] && break
    sleep 0.1
done
[ -n "$bar" ] || fail "no mini bar"
read -r bx by bw <<< "$bar"
sleep 1
if [ -n "${LUMISTO_SCREENSHOT_DIR:-}" ]; then
    mkdir -p "$LUMISTO_SCREENSHOT_DIR"
    import -window root -crop "$((bw + 20))x44+$((bx - 10))+$((by - 10))" +repage \
        "$LUMISTO_SCREENSHOT_DIR/mini_bar_lrclib.png" 2> /dev/null
fi
kill -TERM $player_pid
wait $player_pid
player_pid=""

# 1b. Not in mini mode, on another first run: the video window's lyric
# panel shows the lines soon after the start (the time is printed; it is
# bounded loosely here, as CI machines are loaded).
export LUMISTO_DATA_DIR=$work/panel
started=$(date +%s%N)
"$lumisto" --set lrclib_host="$host" --set audio_sink=fake --set repeat=2 \
    --set auto_select_download_music_info=1 \
    "$work/Nocturne.mp3" > "$work/player.log" 2>&1 &
player_pid=$!
# The video window: as wide as the main window (68 high) and 280 high.
video=""
for _ in $(seq 50); do
    mw=""
    for id in $(xdotool search --onlyvisible --name '^Lumisto$' 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2> /dev/null)" && [ "$HEIGHT" -eq 68 ] && mw=$WIDTH
    done
    for id in $(xdotool search --onlyvisible --name '^Lumisto$' 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2> /dev/null)" && [ -n "$mw" ] && [ "$WIDTH" -eq "$mw" ] &&
            [ "$HEIGHT" -eq 280 ] && video="$X $Y $WIDTH" && break
    done
    [ -n "$video" ] && break
    sleep 0.1
done
[ -n "$video" ] || fail "no video window"
read -r vx vy vw <<< "$video"
# The lyric area is black until lines are drawn. While a new cover enters
# it may stand over the area's middle, as the largest square the video area
# holds; to the right of that square only the lyrics draw (the current
# line's bar spans the panel).
panel_lit() {
    local x0=$(((vw - 8 - 230) / 2 + 4 + 230 + 2)) peak
    peak=$(import -window root -crop "$((vw - 6 - x0))x230+$((vx + x0))+$((vy + 20))" +repage -colorspace Gray \
        -format '%[fx:maxima]' info: 2> /dev/null)
    python3 -c "import sys; sys.exit(0 if float(sys.argv[1] or 0) > 0.08 else 1)" "${peak:-0}"
}
wait_until 6 panel_lit || fail "the lyric panel shows no line"
panel_ms=$((($(date +%s%N) - started) / 1000000))
echo "the lyric panel shows the lines ${panel_ms} ms after the start"
[ "$(stored_lyric "$LUMISTO_DATA_DIR")" = "lrclib:7001 [00:00.30]Moonlight on the water" ] ||
    fail "panel run stored: $(stored_lyric "$LUMISTO_DATA_DIR")"
if [ -n "${LUMISTO_SCREENSHOT_DIR:-}" ]; then
    sleep 3  # the cover at rest
    import -window root -crop "${vw}x348+$vx+$vy" +repage "$LUMISTO_SCREENSHOT_DIR/lyric_panel_lrclib.png" 2> /dev/null
fi
kill -TERM $player_pid
wait $player_pid
player_pid=""

# 2. The terminal player on a first run: the lines within 2 s of the start.
export LUMISTO_DATA_DIR=$work/play
out=$(timeout 60 "$lumisto" play --json --set lrclib_host="$host" --set audio_sink=fake "$work/Nocturne.mp3" \
    < /dev/null 2> "$work/player.log") || fail "play: exit $?: $out"
echo "$out" | grep -q '"event":"position".*"lyric":"Moonlight on the water".*"time":[01],' ||
    echo "$out" | grep -q '"event":"position".*"lyric":"A song without a name".*"time":[12],' ||
    fail "no synced line within 2 s: $out"
echo "$out" | grep -q '"lyric":"And morning comes"' || fail "the last line: $out"
first_lyric_time=$(echo "$out" | grep -m1 '"event":"position".*"lyric"' | sed 's/.*"time":\([0-9]*\).*/\1/')

# 3. The server gone, the windowed player's data folder: the lines come
# from the database.
kill $server_pid
wait $server_pid 2> /dev/null
server_pid=""
export LUMISTO_DATA_DIR=$work/desktop
out=$(timeout 60 "$lumisto" play --json --set lrclib_host="$host" --set audio_sink=fake "$work/Nocturne.mp3" \
    < /dev/null 2> "$work/player.log") || fail "restart: exit $?: $out"
echo "$out" | grep -q '"lyric":"Moonlight on the water"' || fail "after the restart: $out"
echo "$out" | grep -q '"lyric":"And morning comes"' || fail "after the restart, the last line: $out"
echo "PASS: the windowed player stored $(stored_lyric "$LUMISTO_DATA_DIR") ${stored_after_ms} ms after its start;" \
    "the terminal player showed the first line at second ${first_lyric_time}"
