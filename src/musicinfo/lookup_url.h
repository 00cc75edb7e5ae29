#pragma once

#include <string>
#include <string_view>

// The request the online lookup sends to the lyrics service:
//   http://HOST/api/?ti=E(title)&ar=E(artist)&al=E(album)&mac=M&key=K&ver=1.0&lan=zh-cn&log=
// where N(v) is v without punctuation (every printable ASCII character that
// is neither letter, digit nor space, and 17 full-width and CJK marks), E(v)
// writes every byte of UTF-8 N(v) as "%xx" (letters and digits too), M is the
// adapter address as twelve hex digits and K the MD5 digest of
// N(title) N(artist) N(album) M.

// True for the 49 characters that the request leaves out.
bool isLookupPunctuation(char32_t c);

// N(v), limited to 4095 bytes (cut at a character boundary).
std::string removeLookupPunctuation(std::string_view utf8);
// Every byte as "%" and two lowercase hexadecimal digits.
std::string percentEncodeBytes(std::string_view bytes);

std::string lookupKey(std::string_view title, std::string_view artist, std::string_view album, std::string_view mac);
std::string buildLookupUrl(std::string_view host, std::string_view title, std::string_view artist,
                           std::string_view album, std::string_view mac);

// This machine's adapter address, read once per run.
const std::string& lookupMacAddress();
