#pragma once

#include <string>
#include <string_view>
#include <vector>

// The local files named by a "text/uri-list" (what file managers put on the
// clipboard and into drags): one URI a line, lines ended by CR LF or a bare
// LF, lines beginning with "#" are comments. A line counts when it is a
// "file:" URI (scheme in any case) of this machine: no host, an empty host,
// "localhost" or `hostName` (compared without regard to ASCII case), and an
// absolute path. Percent escapes become the bytes they name, whatever the
// encoding (a GBK file name arrives as "%C4%E3..."), so the paths are the
// file system's own bytes. A "?" or "#" ends the path (query and fragment
// name no file). Relative URIs, other schemes and hosts, "%00" and broken
// escapes make the line count for nothing. Pure; safe on any thread.
std::vector<std::string> parseUriList(std::string_view text, std::string_view hostName);
