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
echo "probe_cli: all checks passed"
