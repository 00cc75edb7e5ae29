#pragma once

#include <string>
#include <vector>

// The "text/uri-list" form of local files (RFC 2483): one "file://" URI a
// line, each line ended by CR LF. Every byte of a path other than the
// unreserved characters of RFC 3986 and "/" is written as "%XX" (upper-case
// hexadecimal), so spaces, "#", "%", UTF-8 and bytes that are not UTF-8 all
// come back unchanged from any decoder. A path is given once however often
// it is named (the tracks of one CUE sheet share their audio file), in the
// order of its first mention; paths that are not absolute ("C:\...", URLs,
// empty) name no local file and are left out.
std::string formatUriList(const std::vector<std::string>& paths);

// The same files as plain text: the paths themselves, one a line, each line
// ended by a line feed, with the same choice of paths as formatUriList.
std::string formatPathList(const std::vector<std::string>& paths);
