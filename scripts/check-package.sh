#!/usr/bin/env bash
# Checks the Debian package that `make package` made in BUILD:
#   - its files and control fields against what they must be, and that it
#     carries no maintainer scripts (the caches are refreshed by triggers);
#   - lintian, which must report no error and no warning;
#   - with --fresh-root: a fresh Debian root (mmdebstrap --variant=minbase
#     from this machine's configured mirror, inside its own mount namespace)
#     where `apt-get install ./lumisto_*.deb` must find every dependency.
#     Without the recommended packages FLAC plays and a WMA file is skipped
#     with its message; with them the installed program renders an MP3, a
#     FLAC, a WMA and an MPEG-1 fixture, plays one to its end, shows its
#     windows on an X server of this machine (its socket bound into the root)
#     with CJK text, and saves its configuration on SIGTERM; mimeinfo.cache
#     names it for audio/flac and application/x-lumisto-playlist.
# Usage: scripts/check-package.sh [BUILD] [--fresh-root]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build-package}
fresh=0
[ "${2:-}" = --fresh-root ] && fresh=1
deb=$(ls "$build"/lumisto_*_*.deb 2> /dev/null | head -1)
[ -n "$deb" ] || { echo "no package in $build (make package)"; exit 1; }
fail() { echo "check-package: FAIL: $*"; exit 1; }
start=$(date +%s)

# ---- files -------------------------------------------------------------
expected=$(mktemp)
actual=$(mktemp)
{
    echo usr/bin/lumisto
    echo usr/share/applications/lumisto.desktop
    echo usr/share/doc/lumisto/changelog.gz
    echo usr/share/doc/lumisto/copyright
    for icon in resources/icons/lumisto-*.png; do
        size=${icon##*-}
        size=${size%.png}
        echo "usr/share/icons/hicolor/${size}x${size}/apps/lumisto.png"
    done
    echo usr/share/icons/hicolor/scalable/apps/lumisto.svg
    for po in po/*.po; do
        lang=$(basename "$po" .po)
        echo "usr/share/locale/$lang/LC_MESSAGES/lumisto.mo"
    done
    echo usr/share/man/man1/lumisto.1.gz
    echo usr/share/metainfo/org.lumisto.Lumisto.metainfo.xml
    echo usr/share/mime/packages/lumisto.xml
} | sort > "$expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort > "$actual"
if ! diff -u "$expected" "$actual"; then
    fail "the package's files differ from the expected list (- expected, + packaged)"
fi
rm -f "$expected" "$actual"
echo "files: as expected ($(dpkg-deb -c "$deb" | awk '$1 !~ /^d/' | wc -l))"

appstreamcli validate --no-net data/org.lumisto.Lumisto.metainfo.xml > /dev/null || fail "appstreamcli validate"
desktop-file-validate data/lumisto.desktop || fail "desktop-file-validate"
echo "metainfo and desktop entry: valid"

# ---- control fields ----------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = lumisto ] || fail "Package"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
[ "$(field Priority)" = optional ] || fail "Priority"
[ -n "$(field Maintainer)" ] || fail "Maintainer"
[ "$(field Homepage)" = https://lumisto.org/ ] || fail "Homepage"
depends=$(field Depends)
for name in gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio fonts-dejavu-core \
    "fonts-wqy-microhei | fonts-noto-cjk" libqt6widgets6 libgstreamer1.0-0 libsqlite3-0; do
    grep -qF "$name" <<< "$depends" || fail "Depends lacks $name"
done
recommends=$(field Recommends)
for name in gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-alsa \
    qt6-translations-l10n; do
    grep -qF "$name" <<< "$recommends" || fail "Recommends lacks $name"
done
[ "$(field Description | wc -l)" -ge 5 ] || fail "the description is too short"
members=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$members" = "control md5sums " ] || fail "control archive holds '$members' (no maintainer scripts wanted)"
file_type=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/lumisto | file -)
grep -q 'stripped' <<< "$file_type" && ! grep -q 'not stripped' <<< "$file_type" || fail "lumisto is not stripped"
echo "fields: Section sound, Depends and Recommends complete, no maintainer scripts, stripped"

# ---- lintian -----------------------------------------------------------
report=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if grep -qE '^(E|W):' <<< "$report"; then
    echo "$report"
    fail "lintian reports errors or warnings"
fi
echo "lintian: no errors, no warnings"
[ "$fresh" = 1 ] || { echo "check-package: passed in $(( $(date +%s) - start )) s"; exit 0; }

# ---- a fresh Debian root ---------------------------------------------------
# Building the root, mounting into it and chroot need root's rights.
if [ "$(id -u)" != 0 ]; then
    exec sudo -E "$0" "$@"
fi
root=$(mktemp -d /tmp/lumisto-root.XXXXXX)
work=$(mktemp -d)
. tests/e2e/x_session.sh
cleanup() {
    session_cleanup
    rm -rf "$root" "$work"
}
trap cleanup EXIT
sources=/etc/apt/sources.list.d/debian.sources
[ -f "$sources" ] || sources=/etc/apt/sources.list
mmdebstrap --variant=minbase --include=desktop-file-utils,x11-utils,fontconfig --quiet bookworm "$root" \
    "$sources" || fail "mmdebstrap"
cp "$deb" "$root/tmp/lumisto.deb"
mkdir -p "$root/tmp/fx"
cp tests/fixtures/media/tone48.flac tests/fixtures/media/tone.wma tests/fixtures/media/clip.mpg \
    tests/fixtures/streams/tone.mp3 "$root/tmp/fx/"

start_x || fail "Xvfb or openbox did not start"
display=${DISPLAY#:}

# in_root SCRIPT: runs SCRIPT with sh inside the root, in a mount namespace
# of its own (proc, dev and the X socket bound in; all gone when it ends).
in_root() {
    unshare --mount --fork bash -c '
        mount -t proc proc "$0/proc" && mount --rbind /dev "$0/dev" &&
        mkdir -p "$0/tmp/.X11-unix" && mount --bind /tmp/.X11-unix "$0/tmp/.X11-unix" &&
        chroot "$0" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/home LUMISTO_DATA_DIR=/tmp/data \
            XDG_RUNTIME_DIR=/tmp/run DISPLAY=:'"$display"' DEBIAN_FRONTEND=noninteractive sh -ec "$1"' \
        "$root" "$1"
}

in_root 'apt-get update -q > /dev/null && apt-get install -y -q --no-install-recommends /tmp/lumisto.deb > /tmp/install.log' \
    || fail "apt-get install --no-install-recommends ./lumisto.deb"
echo "installed without the recommended packages: every dependency found in Debian"
in_root 'mkdir -p /tmp/run /tmp/home && chmod 700 /tmp/run
    lumisto render /tmp/fx/tone48.flac /tmp/flac.wav
    lumisto play --set audio_sink=fake /tmp/fx/tone.wma /tmp/fx/tone48.flac < /dev/null > /tmp/play.log 2>&1
    grep -q "^skipped: /tmp/fx/tone.wma" /tmp/play.log
    grep -q "^end of the list" /tmp/play.log' || fail "without the recommended packages FLAC must play and WMA be skipped"
echo "without recommends: FLAC plays, WMA is skipped with its message"

in_root 'apt-get install -y -q gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-alsa > /tmp/install2.log' \
    || fail "installing the recommended packages"
in_root 'for f in tone.mp3 tone48.flac tone.wma clip.mpg; do
        lumisto render /tmp/fx/$f /tmp/$f.wav
        [ "$(stat -c %s /tmp/$f.wav)" -gt 1000 ]
    done
    lumisto play --set audio_sink=fake /tmp/fx/tone.mp3 < /dev/null > /tmp/play2.log 2>&1
    grep -q "^end of the list" /tmp/play2.log' || fail "rendering MP3, FLAC, WMA, MPEG-1 or playing to the end"
echo "with recommends: MP3, FLAC, WMA and MPEG-1 render; an MP3 plays to its end"

# The windows, on this machine's X server, in Chinese.
in_root 'fc-match -f "%{family}\n" ":lang=zh-cn"' | grep -qiE 'WenQuanYi|Noto' || fail "no CJK font in the root"
# The player runs in the root until this script has taken its screenshot.
cp tests/fixtures/streams/tone.mp3 "$root/tmp/fx/晴天.mp3"
in_root 'mkdir -p /tmp/run /tmp/home && chmod 700 /tmp/run
    lumisto --set language=zh_CN --set audio_sink=fake /tmp/fx/晴天.mp3 > /tmp/desktop.log 2>&1 &
    pid=$!
    for i in $(seq 100); do xwininfo -root -tree | grep -q "\"Lumisto\"" && break; sleep 0.1; done
    xwininfo -root -tree | grep -q "\"Lumisto\"" && touch /tmp/shown
    for i in $(seq 300); do [ -e /tmp/shot-taken ] && break; sleep 0.1; done
    kill -TERM $pid
    wait $pid || true
    grep -q "<lumisto>" /tmp/data/LUMISTO.CFG' > "$work/desktop.log" 2>&1 &
desktop=$!
for _ in $(seq 150); do [ -e "$root/tmp/shown" ] && break; sleep 0.1; done
[ -e "$root/tmp/shown" ] || fail "the installed program showed no window"
sleep 3
import -window root "$work/package_windows.png" 2> /dev/null || fail "no screenshot"
colours=$(convert "$work/package_windows.png" -format %k info:)
[ "$colours" -gt 50 ] || fail "the screen shows no window ($colours colours)"
if [ -n "${LUMISTO_SCREENSHOT_DIR:-}" ]; then cp "$work/package_windows.png" "$LUMISTO_SCREENSHOT_DIR/" || true; fi
touch "$root/tmp/shot-taken"
wait "$desktop" || fail "the installed program did not save its configuration on SIGTERM"
echo "windows shown on the host's X server, CJK font present, configuration saved on SIGTERM"

for type in audio/flac application/x-lumisto-playlist; do
    grep -q "^$type=.*lumisto.desktop" "$root/usr/share/applications/mimeinfo.cache" \
        || fail "mimeinfo.cache does not name lumisto for $type"
done
echo "mimeinfo.cache names lumisto for audio/flac and application/x-lumisto-playlist"
echo "check-package: passed in $(( $(date +%s) - start )) s"
