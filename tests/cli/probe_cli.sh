#!/usr/bin/env bash
# Runs the lumisto executable as a user would and checks what it prints.
set -euo pipefail
lumisto=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

printf '\xff\xfeh\x00i\x00\r\x00\n\x00x\x00' > "$work/utf16.txt"
out=$("$lumisto" probe text "$work/utf16.txt")
[ "$(echo "$out" | tr -d ' \n')" = '{"encoding":3,"lines":["hi","x"]}' ] || fail "probe text: $out"

printf '\xd6\xd0\xce\xc4\n' > "$work/gbk.txt"
out=$("$lumisto" probe text "$work/gbk.txt" --set ansi_code_page=auto)
echo "$out" | grep -q '"中文"' || fail "probe text gbk: $out"

printf '<?xml version="1.0" encoding="GBK"?><ttp><a x="1" y="\xd6\xd0"/><a z=""/></ttp>' > "$work/t.xml"
out=$("$lumisto" probe xml "$work/t.xml" ttp/a)
[ "$(echo "$out" | tr -d ' \n')" = '{"nodes":[{"attributes":[["x","1"],["y","中"]],"name":"a"},{"attributes":[["z",""]],"name":"a"}]}' ] \
    || fail "probe xml: $out"

out=$("$lumisto" probe lookup-url "Hello, World!" "" "" --mac 000000000000)
[ "$(echo "$out" | tr -d ' \n')" = '{"url":"http://HOST/api/?ti=%48%65%6c%6c%6f%20%57%6f%72%6c%64&ar=&al=&mac=000000000000&key=81118a8d03cd5faeeaf8182956107760&ver=1.0&lan=zh-cn&log="}' ] \
    || fail "probe lookup-url: $out"
out=$("$lumisto" probe lookup-url a b c --set music_info_host=lyrics.example)
echo "$out" | grep -q '"http://lyrics.example/api/?ti=%61&ar=%62&al=%63&mac=[0-9a-f]\{12\}&key=[0-9a-f]\{32\}&ver=1.0&lan=zh-cn&log="' \
    || fail "probe lookup-url host: $out"

out=$("$lumisto" probe candidates "$2/tests/musicinfo/fixtures/response_gbk.xml" "月亮代表我的心" "邓丽君" "经典老歌")
echo "$out" | grep -q '"automatic": 0' || fail "probe candidates: $out"
[ "$(echo "$out" | grep -c '"lrc_url"')" -eq 2 ] || fail "probe candidates count: $out"
out=$("$lumisto" probe tags "$2/tests/fixtures/tags/v23_latin1.mp3")
echo "$out" | tr -d ' \n' | grep -q '"album":"FixtureSongs","artist":"TheTesters","media_type":1,"pictures":\[{"description":"Front","mime_type":"image/jpeg","picture_type":3,' \
    || fail "probe tags: $out"

out=$("$lumisto" probe tags "$2/tests/fixtures/tags/v24_utf8.mp3")
echo "$out" | tr -d ' \n' | grep -q '"lyrics":{"kind":"uslt","lines":2,"timed":true}' || fail "probe tags lyrics: $out"
echo "$out" | tr -d ' \n' | grep -q '"source":"id3v2.4","title":"晨光UTF-8"' || fail "probe tags source: $out"
out=$("$lumisto" probe tags "$2/tests/fixtures/tags/v23_utf16.mp3")
echo "$out" | grep -q '"lyrics"' && fail "probe tags: a lyric where there is none: $out"

# lumisto render of each format that plays through the generic pipeline:
# 16-bit 48 kHz audio of the file's length.
for case in tone.opus:1.0 tone.m4a:1.0 tone.aac:1.04 tone.mka:1.0 tone.webm:1.0 tone.wv:1.0 tone.dsf:0.5 \
    tone.oga:1.0; do
    file=${case%%:*}
    seconds=${case##*:}
    "$lumisto" render "$2/tests/fixtures/media/$file" "$work/render.wav" > /dev/null 2>&1 || fail "render $file"
    channels=$(od -An -tu2 -j22 -N2 "$work/render.wav" | tr -d ' ')
    rate=$(od -An -tu4 -j24 -N4 "$work/render.wav" | tr -d ' ')
    bytes=$(( $(stat -c %s "$work/render.wav") - 44 ))
    [ "$rate" -eq 48000 ] || fail "render $file: rate $rate"
    awk -v b="$bytes" -v c="$channels" -v s="$seconds" 'BEGIN { d = b / (48000 * 2 * c) - s; exit !(d < 0.1 && d > -0.1) }' \
        || fail "render $file: $bytes bytes of $channels channels, not $seconds s"
done

printf '[ti:T]\n[00:02.50]b\n[00:01]a\n[offset:-5]\n' > "$work/a.lrc"
out=$("$lumisto" probe lrc "$work/a.lrc")
[ "$(echo "$out" | tr -d ' \n')" = '{"album":"","artist":"","editor":"","entries":[{"line":1,"text":"a","time":1000},{"line":0,"text":"b","time":2500}],"lines":["b","a"],"offset":-5,"title":"T"}' ] \
    || fail "probe lrc: $out"
# Word times: the lead before the first word tag is sung from the line's time.
printf '[00:01]Hi <00:01.50>you<00:02>\n[00:02]x\n' > "$work/words.lrc"
out=$("$lumisto" probe lrc "$work/words.lrc")
[ "$(echo "$out" | tr -d ' \n')" = '{"album":"","artist":"","editor":"","entries":[{"line":0,"text":"Hiyou","time":1000,"words":[{"text":"Hi","time":1000},{"text":"you","time":1500},{"text":"","time":2000}]},{"line":1,"text":"x","time":2000}],"lines":["Hiyou","x"],"offset":0,"title":""}' ] \
    || fail "probe lrc words: $out"
# probe image: the RLE example, hashed over little-endian 0xAARRGGBB words from the top row.
printf 'RLE\xf1\x04\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00\x02\x41\x10\x20\x30\x80\x20\x40\x60\xff\xc1\x00\x00\xff\xff\xff' > "$work/example.bin"
expected=$(printf '\0\0\0\0\0\0\0\0\0\0\0\0\x10\x20\x30\x80\x20\x40\x60\xff\x00\x00\xff\xff\x00\x00\xff\xff\0\0\0\0' | sha256sum | cut -d' ' -f1)
out=$("$lumisto" probe image "$work/example.bin")
[ "$(echo "$out" | tr -d ' \n')" = "{\"format\":\"rle\",\"has_alpha\":true,\"height\":2,\"sha256\":\"$expected\",\"width\":4}" ] \
    || fail "probe image rle: $out"
cp "$work/example.bin" "$work/example.jpeg"
out=$("$lumisto" probe image "$work/example.jpeg")
echo "$out" | grep -q '"format": "rle"' || fail "probe image by content: $out"
printf '\x89PNG\r\n\x1a\n' > "$work/a.png"
set +e
"$lumisto" probe image "$work/a.png" > /dev/null 2>&1; status=$?
set -e
[ $status -eq 2 ] || fail "probe image png: status $status"

set +e
"$lumisto" probe text "$work/missing.txt" > "$work/stdout" 2> "$work/stderr"; status=$?
set -e
[ $status -eq 2 ] || fail "missing file: status $status"
[ ! -s "$work/stdout" ] || fail "missing file printed to stdout"
[ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "missing file: not one line on stderr"

set +e
"$lumisto" probe text "$work/utf16.txt" --set no_such=1 2> /dev/null; status=$?
set -e
[ $status -eq 2 ] || fail "bad --set: status $status"
src=$2
out=$("$lumisto" probe wave "$src/tests/fixtures/streams/mono.mp3")
echo "$out" | tr -d ' \n' | grep -q '"block_align":2,"bytes_per_second":44100,"channels":1,"data_bytes":44100' \
    || fail "probe wave mp3: $out"
out=$("$lumisto" probe wave "$src/tests/fixtures/streams/tone24.ape")
echo "$out" | tr -d ' \n' | grep -q '"bits_per_sample":24,"block_align":6' || fail "probe wave ape: $out"
set +e
"$lumisto" probe wave "$src/tests/fixtures/streams/tone24.tta" > /dev/null 2>&1; status=$?
set -e
[ $status -eq 2 ] || fail "probe wave of a 24-bit TTA file: status $status"
# probe leq: the values in dB, null where the file leaves a value as it was.
printf '<lumisto_eq preamp="250" gain01="-1200" gain02="1e3" gain05="-350"/>' > "$work/a.leq"
out=$("$lumisto" probe leq "$work/a.leq")
[ "$(echo "$out" | tr -d ' \n')" = '{"root":true,"values":[2.5,-12.0,null,null,null,-3.5,null,null,null,null,null]}' ] \
    || fail "probe leq: $out"
printf '<other preamp="250"/>' > "$work/b.leq"
out=$("$lumisto" probe leq "$work/b.leq")
echo "$out" | tr -d ' \n' | grep -q '"root":false' || fail "probe leq of another root: $out"
set +e
"$lumisto" probe leq "$work/missing.leq" 2> /dev/null; status=$?
set -e
[ $status -eq 2 ] || fail "probe leq of a missing file: status $status"
echo "probe_cli: all checks passed"
