#!/bin/bash
# The windowed player started and shut down (SIGTERM) as a user would, on
# Qt's offscreen platform with a 1024 x 768 screen, one data folder per
# case, under a private D-Bus session (whether it plays is what MPRIS says):
# - a first run from an empty and from a missing data folder, on a normal
#   and on a small screen: the six folders, the default settings, the
#   untitled list "未命名播放列表" as the playing list, every shown window
#   inside the screen, and at exit the configuration, the index, its list,
#   the position files and "lumisto.leq", with nothing in DIAG.LOG but the
#   offscreen platform's notes;
# - a data folder that cannot be created: it plays and writes nothing;
# - damaged or odd files in the data folder: it starts, plays, and keeps
#   what it could not read (or could not write) as it was;
# - command lines with missing files and folders and 10,000 arguments;
# - two starts 0 to 50 ms apart: one runs, the other exits with 255; a
#   later start's file plays in the running player.
# Usage: desktop_start.sh LUMISTO_BINARY SOURCE_DIR
set -u
if [ -z "${LUMISTO_E2E_IN_DBUS:-}" ]; then
    LUMISTO_E2E_IN_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi
lumisto=$1
top=$2
work=$(mktemp -d)
. "$top/tests/e2e/x_session.sh"
cleanup() {
    [ -n "${pid:-}" ] && kill -KILL "$pid" 2> /dev/null
    session_cleanup
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    tail -5 "$work/player.log" 2> /dev/null | sed 's/^/    /'
    failures=$((failures + 1))
}

export HOME=$work/home XDG_RUNTIME_DIR=$work/run LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/music" && chmod 700 "$XDG_RUNTIME_DIR"
screen() {  # WIDTH HEIGHT: the offscreen platform's one screen
    printf '{"screens": [{"name": "s", "x": 0, "y": 0, "width": %d, "height": %d, "logicalDpi": 96, "dpr": 1}]}\n' \
        "$1" "$2" > "$work/screen.json"
    screen_w=$1 screen_h=$2
    export QT_QPA_PLATFORM=offscreen:configfile=$work/screen.json
}
screen 1024 768
sox -D -n -r 44100 -b 16 -c 2 -t wavpcm "$work/long.wav" synth 60 sine 440 vol 0.3
song=$work/music/long.flac
flac -s -f -o "$song" "$work/long.wav" || { echo "FAIL: fixture"; exit 1; }

# start DATA ARGS...: the player on that data folder; returns once MPRIS
# answers (1 when it never does).
start() {
    export LUMISTO_DATA_DIR=$1
    shift
    "$lumisto" --set audio_sink=fake "$@" > "$work/player.log" 2>&1 &
    pid=$!
    wait_until 30 bash -c '[ -n "$(playerctl --player=lumisto status 2> /dev/null)" ]'
}
# stop: SIGTERM, and the exit status must be 0.
stop() {
    kill -TERM "$pid"
    wait "$pid"
    local code=$?
    pid=""
    [ "$code" -eq 0 ] || fail "$case: exit status $code after SIGTERM"
}
plays() {  # the song opened over MPRIS plays
    mpris open "file://$song"
    wait_until 10 status_is Playing || fail "$case: not playing (MPRIS status '$(mpris status)')"
}
attr() {  # FILE ELEMENT ATTRIBUTE: the attribute's value as saved
    grep -o "<$2 [^>]*" "$1" 2> /dev/null | grep -o " $3=\"[^\"]*\"" | head -1 | sed 's/^[^"]*"//; s/"$//'
}
tree_sum() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum) 2> /dev/null; }

# --- First run -------------------------------------------------------------
# Every shown window's saved rectangle lies inside the screen.
windows_on_screen() {
    local file show x y w h names=""
    for file in "$1"/*.lwp; do
        names="$names $(basename "$file" .lwp)"
        show=$(attr "$file" lumisto_window_position show)
        x=$(attr "$file" lumisto_window_position x) y=$(attr "$file" lumisto_window_position y)
        w=$(attr "$file" lumisto_window_position w) h=$(attr "$file" lumisto_window_position h)
        [ "$show" = 0 ] && continue
        [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$screen_w" ] && [ $((y + h)) -le "$screen_h" ] ||
            fail "$case: $(basename "$file") at $x,$y ${w}x$h is not inside the ${screen_w}x$screen_h screen"
    done
    for name in WIN_PLAYER WIN_PLAYLIST WIN_EQ; do
        [[ " $names " == *" $name "* ]] || fail "$case: no $name.lwp (found:$names)"
    done
}
first_run() {  # CASE DATA [W H]
    case=$1
    local data=$2
    screen "${3:-1024}" "${4:-768}"
    start "$data" --set language=zh_CN || fail "$case: MPRIS never answered"
    stop
    for folder in "" Temp PlayList Pictures Pictures/MusicAlbum Pictures/MusicArtist; do
        [ -d "$data/$folder" ] || fail "$case: no folder '$folder'"
    done
    local cfg=$data/LUMISTO.CFG
    local got="$(attr "$cfg" audio volume) $(attr "$cfg" config tool_tips) $(attr "$cfg" config topmost_window)"
    got="$got $(attr "$cfg" config video_window_locked) $(attr "$cfg" theme back_light_color)"
    got="$got $(attr "$cfg" minibar on) $(attr "$cfg" config language)"
    [ "$got" = "75 1 1 1 5 0 auto" ] || fail "$case: volume, tooltips, topmost, attached, back-light, on, language: $got"
    local manage=$data/PlayList/Manage.lst
    local playing=$(attr "$manage" lumisto_list_manage playing)
    [ -n "$playing" ] && [ -f "$data/PlayList/$playing" ] || fail "$case: the playing list '$playing' has no file"
    grep -q "<list text=\"未命名播放列表\" path=\"$playing\"" "$manage" ||
        fail "$case: the playing list is not the untitled one: $(cat "$manage")"
    [ -f "$data/lumisto.leq" ] || fail "$case: no lumisto.leq"
    windows_on_screen "$data"
    # The offscreen platform notes what it cannot do; anything else is news.
    local news=$(grep -v -e 'This plugin does not support' -e 'systemTrayWindowChanged' "$data/DIAG.LOG" 2> /dev/null)
    [ -z "$news" ] || fail "$case: DIAG.LOG: $news"
}
mkdir -p "$work/empty"
first_run "first run, empty folder" "$work/empty"
first_run "first run, missing folder" "$work/missing"
first_run "first run, small screen" "$work/small" 640 480
screen 1024 768

# A data folder that cannot be created: a file stands in its place or in
# its parent's. It plays, writes nothing and leaves the file alone.
echo "not a folder" > "$work/plain"
for data in "$work/plain" "$work/plain/data"; do
    case="data folder $data"
    start "$data" "$song" || fail "$case: MPRIS never answered"
    wait_until 10 status_is Playing || fail "$case: the command line's file does not play"
    stop
    [ "$(cat "$work/plain")" = "not a folder" ] || fail "$case: the file changed"
done

# --- Damaged and odd files -------------------------------------------------
# A data folder as a normal run leaves it: the song in the current list.
pristine=$work/pristine
case=pristine
start "$pristine" "$song" && wait_until 10 status_is Playing || fail "the pristine run does not play"
stop
list=$(attr "$pristine/PlayList/Manage.lst" lumisto_list_manage playing)
[ -f "$pristine/PlayList/$list" ] || fail "the pristine run kept no list"

# Each case changes a copy of it, starts (no command line), plays the song
# opened over MPRIS, shuts down and checks what the next start finds.
prepare() {  # NAME: $data becomes a fresh copy of the pristine folder
    case=$1
    data=$work/case-$1
    rm -rf "$data"
    cp -a "$pristine" "$data"
}
run_case() {  # [COMMAND...]: what starts the player (default: start)
    "${@:-start}" "$data" || fail "$case: MPRIS never answered"
    plays
    stop
}
loads() {  # FILE: Lumisto's own XML reader takes the file
    "$lumisto" probe xml "$1" lumisto > /dev/null 2>&1 || "$lumisto" probe xml "$1" lumisto_list_manage > /dev/null 2>&1
}
set_aside() {  # FILE BYTES_FILE: FILE was kept as FILE.bad-1 byte for byte, and written anew
    cmp -s "$1.bad-1" "$2" || fail "$case: $(basename "$1") was not kept as .bad-1"
    loads "$1" || fail "$case: $(basename "$1") was not written anew"
}

prepare cfg-truncated
head -c 200 "$pristine/LUMISTO.CFG" > "$work/bytes" && cp "$work/bytes" "$data/LUMISTO.CFG"
run_case
set_aside "$data/LUMISTO.CFG" "$work/bytes"

prepare cfg-binary
head -c 3000 /dev/urandom > "$work/bytes" && cp "$work/bytes" "$data/LUMISTO.CFG"
run_case
set_aside "$data/LUMISTO.CFG" "$work/bytes"

# 10 MB of elements this version does not know, around values it does.
prepare cfg-10mb
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<lumisto><audio mute="0" volume="33"/>'
    awk 'BEGIN { for (i = 0; i < 230000; i++) printf "<later n=\"%d\" value=\"abcdefghijklmnop\"/>\n", i }'
    echo '<theme window_color="2" back_light_color="3" high_light_color="1"/></lumisto>'
} > "$data/LUMISTO.CFG"
[ "$(stat -c %s "$data/LUMISTO.CFG")" -gt 10000000 ] || fail "$case: the fixture is too small"
run_case
[ "$(attr "$data/LUMISTO.CFG" audio volume) $(attr "$data/LUMISTO.CFG" theme back_light_color)" = "33 3" ] ||
    fail "$case: the values were not read"

# An older version kept two options under "player" and knew none of the
# Linux settings.
prepare cfg-older
printf '<?xml version="1.0"?>\n<lumisto><player shadow="0" random="-1" repeat="2" listman="0" video_window_locked="0" auto_select_download_music_info="1"/><audio mute="0" volume="44"/></lumisto>\n' \
    > "$data/LUMISTO.CFG"
run_case
cfg=$data/LUMISTO.CFG
got="$(attr "$cfg" player shadow) $(attr "$cfg" player random) $(attr "$cfg" player repeat) $(attr "$cfg" audio volume)"
got="$got $(attr "$cfg" config video_window_locked) $(attr "$cfg" config auto_select_download_music_info)"
[ "$got" = "0 -1 2 44 0 1" ] || fail "$case: shadow random repeat volume locked auto-select: $got"

# The index names lists whose files are gone, the playing one among them.
prepare manage-missing-lists
cat > "$data/PlayList/Manage.lst" << EOF
<?xml version="1.0" encoding="UTF-8"?>
<lumisto_list_manage editing="0000GONE.lpl" playing="0000GONE.lpl">
	<list text="Gone" path="0000GONE.lpl" level="1"/>
	<list text="Kept" path="$list" level="1"/>
	<list text="Also gone" path="1111GONE.lpl" level="1"/>
</lumisto_list_manage>
EOF
run_case
for entry in 'text="Gone" path="0000GONE.lpl"' "text=\"Kept\" path=\"$list\"" 'text="Also gone" path="1111GONE.lpl"'; do
    grep -q "$entry" "$data/PlayList/Manage.lst" || fail "$case: the index lost $entry"
done

# The playing list's media are gone: the list keeps them.
prepare media-gone
cp "$song" "$work/gone.flac"
start "$data" "$work/gone.flac" && wait_until 10 status_is Playing || fail "$case: gone.flac does not play"
stop
rm "$work/gone.flac"
gone_list=$(attr "$data/PlayList/Manage.lst" lumisto_list_manage playing)
run_case
grep -q "path=\"$work/gone.flac\"" "$data/PlayList/$gone_list" || fail "$case: the list lost the missing file"

# Window places out of every range.
prepare lwp-out-of-range
lwp() { echo "<?xml version=\"1.0\"?><lumisto_window_position show=\"-1\" $2/>" > "$data/$1.lwp"; }
lwp WIN_PLAYER 'x="-100000" y="99999999999" w="-1" h="2000000000"'
lwp WIN_PLAYLIST 'x="2147483647" y="-2147483648" w="2147483647" h="-5"'
lwp WIN_EQ 'x="2147483600" y="2147483600" w="2147483647" h="2147483647"'
run_case
screen_w=1024 screen_h=768 windows_on_screen "$data"

prepare info-database-is-a-folder
rm -f "$data/lu_music.inf" && mkdir "$data/lu_music.inf"
run_case
[ -d "$data/lu_music.inf" ] || fail "$case: the folder was replaced"
[ "$(sqlite3 "$data/lu_music.usr" 'PRAGMA integrity_check')" = ok ] || fail "$case: lu_music.usr is damaged"

# A read-only data folder: nothing in it changes. Root writes through file
# modes, so for root it is a read-only mount in a namespace of its own.
prepare read-only
before=$(tree_sum "$data")
read_only_start() {
    export LUMISTO_DATA_DIR=$1
    if [ "$(id -u)" -ne 0 ]; then
        chmod -R a-w "$1"
        start "$1"
        return
    fi
    unshare -m bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" "$1" && exec "$2" --set audio_sink=fake' \
        _ "$1" "$lumisto" > "$work/player.log" 2>&1 &
    pid=$!
    wait_until 30 bash -c '[ -n "$(playerctl --player=lumisto status 2> /dev/null)" ]'
}
if [ "$(id -u)" -ne 0 ] || unshare -m true 2> /dev/null; then
    run_case read_only_start
    [ "$(tree_sum "$data")" = "$before" ] || fail "$case: the read-only folder changed"
    chmod -R u+w "$data"
else
    echo "skipped: read-only data folder (root without mount namespaces)"
fi

# --- Command lines ---------------------------------------------------------
# Missing files and folders beside a real folder: the real files join in
# the order a file manager shows them, and the first that opens plays.
case="missing files and folders"
mkdir -p "$work/music/album"
for n in 10 2 1; do cp "$song" "$work/music/album/track $n.flac"; done
start "$work/cmd" /nowhere/a.flac /nowhere/folder/ "$work/music/album" || fail "$case: MPRIS never answered"
wait_until 10 status_is Playing || fail "$case: nothing plays"
[ "$(mpris metadata xesam:url)" = "file://$work/music/album/track%201.flac" ] ||
    fail "$case: playing $(mpris metadata xesam:url)"
stop
cmd_list=$work/cmd/PlayList/$(attr "$work/cmd/PlayList/Manage.lst" lumisto_list_manage playing)
order=$(grep -o 'track [0-9]*\.flac' "$cmd_list" | tr '\n' ,)
[ "$order" = "track 1.flac,track 2.flac,track 10.flac," ] || fail "$case: the folder joined as $order"

# 10,000 arguments, each a name of its own for the same song.
case="10,000 arguments"
mkdir -p "$work/many"
for i in $(seq 1 10000); do ln -s "$song" "$work/many/$i.flac"; done
start "$work/args" "$work"/many/*.flac || fail "$case: MPRIS never answered"
wait_until 30 status_is Playing || fail "$case: nothing plays"
stop
count=$(grep -c '<track ' "$work/args/PlayList/$(attr "$work/args/PlayList/Manage.lst" lumisto_list_manage playing)")
[ "$count" -eq 10000 ] || fail "$case: the list holds $count items"

# --- Two starts ------------------------------------------------------------
case="two starts"
export LUMISTO_DATA_DIR=$work/twice
for gap in 0 0.01 0.03 0.05; do
    "$lumisto" --set audio_sink=fake > "$work/first.log" 2>&1 &
    first=$!
    sleep "$gap"
    "$lumisto" --set audio_sink=fake > "$work/second.log" 2>&1 &
    second=$!
    # The one that lost exits by itself; the other runs until told.
    wait_until 20 bash -c "! kill -0 $first 2> /dev/null || ! kill -0 $second 2> /dev/null" ||
        fail "$case ($gap s apart): both still run"
    codes=""
    for p in $first $second; do
        if kill -0 "$p" 2> /dev/null; then
            kill -TERM "$p"
            wait "$p"
            codes="$codes running:$?"
        else
            wait "$p"
            codes="$codes $?"
        fi
    done
    [[ "$codes" == *" 255"* && "$codes" == *"running:0"* ]] || fail "$case ($gap s apart): exit statuses$codes"
done

# A later start hands its files to the running player, which plays the
# first; a relative name means the later start's folder.
case="a later start with a file"
start "$work/handed" || fail "$case: MPRIS never answered"
(cd "$work/music" && "$lumisto" --set audio_sink=fake long.flac > "$work/second.log" 2>&1)
code=$?
[ "$code" -eq 255 ] || fail "$case: the later start exited with $code"
wait_until 10 status_is Playing || fail "$case: the handed file does not play"
[ "$(mpris metadata xesam:url)" = "file://$song" ] || fail "$case: playing $(mpris metadata xesam:url)"
stop

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "start-up and shutdown: every case passed"
