#!/bin/bash
# The selection dialog as a user meets it, under Xvfb with openbox: a lyrics
# service on 127.0.0.1 answers a FLAC file's lookup with two candidates;
# with the automatic choice off the dialog opens over the playing player;
# SIGTERM while it is open ends the player normally with nothing stored;
# at the next start a double click on the second row chooses it, and its
# lyric is the one stored and the one `lumisto play` then shows.
# Usage: selection_desktop.sh LUMISTO_BINARY SOURCE_DIR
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
    [ -n "${service_pid:-}" ] && kill "$service_pid" 2> /dev/null
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    tail -20 "$work/player.log" 2> /dev/null
    tail -5 "$work/service.log" 2> /dev/null
    [ -n "${shots:-}" ] && import -window root "$shots/selection_failure.png" 2> /dev/null
    exit 1
}

export HOME=$work/home XDG_RUNTIME_DIR=$work/run LUMISTO_DATA_DIR=$work/data
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
start_x || fail "Xvfb or openbox did not start"
shots=${LUMISTO_SCREENSHOT_DIR:-$work}
mkdir -p "$shots"

# The lyrics service: two candidates for any query, each with its lyric.
python3 - "$work/port" > "$work/service.log" 2>&1 << 'EOF' &
import http.server, sys

ANSWER = """<?xml version="1.0" encoding="UTF-8"?>
<lumisto>
  <music title="Morning Light" id="11" lang="English" genre="Pop" album="First Album" al_id="21"
         artist="The Testers" ar_id="31">
    <lrc url="http://{host}/lrc/get?lrcID=aaa111" length="64" lang="English" update="2026-11-02" editor="Ann"/>
  </music>
  <music title="Morning Light (Live)" id="12" lang="English" genre="Rock" album="Live &amp; Loud" al_id="22"
         artist="The Testers" ar_id="31">
    <lrc url="http://{host}/lrc/get?lrcID=bbb222" length="71" lang="English" update="2026-12-01" editor="Bo"/>
  </music>
</lumisto>
"""
LYRICS = {"aaa111": "[00:00.00]the first candidate sings\n[00:40.00]first, later\n",
          "bbb222": "[00:00.00]the second candidate sings\n[00:40.00]second, later\n"}

class Service(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        host = self.headers.get("Host", "")
        if self.path.startswith("/api/"):
            body = ANSWER.format(host=host).encode()
        elif self.path.startswith("/lrc/get?lrcID="):
            body = LYRICS.get(self.path.split("=", 1)[1], "").encode()
        else:
            body = b""
        self.send_response(200 if body else 404)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        print("served", self.path, flush=True)

server = http.server.HTTPServer(("127.0.0.1", 0), Service)
with open(sys.argv[1], "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
EOF
service_pid=$!
wait_until 10 test -s "$work/port" || fail "the lyrics service did not start"
host=127.0.0.1:$(cat "$work/port")

# A minute of tone with tags the lookup asks for.
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/tone.wav" synth 60 sine 440 vol 0.5 || fail "tone"
flac -s -f -o "$work/Morning Light.flac" "$work/tone.wav" &&
    metaflac --set-tag=TITLE="Morning Light" --set-tag=ARTIST="The Testers" "$work/Morning Light.flac" ||
    fail "the FLAC fixture"

settings=(--set audio_sink=fake --set "music_info_host=$host" --set auto_select_download_music_info=false)
start_player() {
    "$lumisto" "${settings[@]}" "$work/Morning Light.flac" >> "$work/player.log" 2>&1 &
    player_pid=$!
}
stop_player() {
    kill -TERM "$player_pid"
    wait "$player_pid"
    status=$?
    player_pid=""
    [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM $1"
}

# The dialog's window, by its title and size (xdotool's own name search does
# not match this title under every locale).
dialog_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2> /dev/null); do
        [ "$(xdotool getwindowname "$id" 2> /dev/null)" = '选择歌曲信息' ] || continue
        eval "$(xdotool getwindowgeometry --shell "$id")"
        [ "$WIDTH" -eq 560 ] && [ "$HEIGHT" -eq 280 ] && echo "$id" && return 0
    done
    return 1
}
stored_hash() {
    python3 - "$LUMISTO_DATA_DIR/lu_music.inf" << 'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
row = db.execute("SELECT lrc_hash FROM lrc JOIN musicTrack ON mt_lrcID = lrc_ID").fetchone()
print(row[0] if row else "")
EOF
}

# A shutdown while the dialog is open cancels it: nothing is stored.
start_player
wait_until 20 dialog_window > /dev/null || fail "no selection dialog"
stop_player "with the dialog open"
[ -z "$(stored_hash)" ] || fail "a cancelled dialog stored $(stored_hash)"
echo "SIGTERM with the dialog open: exit 0, nothing stored"

# The next start asks again.
start_player
wait_until 20 dialog_window > /dev/null || fail "no selection dialog after the restart"
dialog_id=$(dialog_window)
eval "$(xdotool getwindowgeometry --shell "$dialog_id")"
dx=$X dy=$Y
echo "selection dialog at $dx,$dy"
grep -q 'served /api/' "$work/service.log" || fail "the service was not asked"

# The second row (rows are 19 high below a 19-pixel header, the list at
# (5, 23)) under the pointer for the screenshot, then chosen by a double click.
xdotool mousemove $((dx + 65)) $((dy + 23 + 19 + 19 + 9))
sleep 1
import -window root -crop "560x280+$dx+$dy" +repage "$shots/selection_dialog.png" 2> /dev/null ||
    fail "screenshot"
xdotool click --repeat 2 --delay 80 1
wait_until 5 bash -c "! xdotool search --onlyvisible --name '.' 2> /dev/null | grep -qx '$dialog_id'" ||
    fail "the dialog did not close on the double click"

hash_is() { [ "$(stored_hash)" = "$1" ]; }
wait_until 10 hash_is bbb222 || fail "the second candidate's lyric is not stored (hash '$(stored_hash)')"
grep -q 'served /lrc/get?lrcID=bbb222' "$work/service.log" || fail "the second lyric was not downloaded"
grep -q 'lrcID=aaa111' "$work/service.log" && fail "the first lyric was downloaded too"
echo "stored the second candidate's lyric"

stop_player "after the choice"

# The lyric of the track is now the chosen one.
out=$(timeout 30 "$lumisto" play --json --set audio_sink=fake "$work/Morning Light.flac" < /dev/null 2>&1 &
    pid=$!
    sleep 4
    kill -TERM $pid 2> /dev/null
    wait $pid)
echo "$out" | grep -q '"lyric":"the second candidate sings"' || fail "lumisto play shows another lyric: $out"
echo "selection desktop: all steps passed"
