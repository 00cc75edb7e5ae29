#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "musicinfo/candidate_choice.h"

// The requests Lumisto sends to LRCLIB, the open database of lyrics:
//   BASE/api/get?track_name=T&artist_name=A[&album_name=L]&duration=D
//   BASE/api/search?track_name=T[&artist_name=A]
// with every value percent-encoded as UTF-8 and D the track's length in
// whole seconds. The exact match needs title, artist and length; the search
// (asked when the exact match is not found, or cannot be asked) the title.

// Where the requests go, from the `lrclib_host` setting: a host with an
// optional port ("lrclib.net", "lyrics.example:8443") or the same after
// "https://" is spoken to over https; "http://127.0.0.1:PORT" (a server on
// this machine, for tests) over http. Nothing for any other text: another
// scheme, plain http to another host, a path, a query or a user name.
struct LrclibEndpoint {
    std::string base;       // "https://lrclib.net"
    std::string protocols;  // the one scheme transfers and redirects may use
};
std::optional<LrclibEndpoint> lrclibEndpoint(std::string_view host);

// Every byte but the unreserved ASCII characters (letters, digits, "-", ".",
// "_", "~") as "%" and two upper-case hexadecimal digits (RFC 3986).
std::string percentEncodeValue(std::string_view utf8);

// The exact-match request, or nothing when the query lacks its title, artist
// or length; an empty album is left out.
std::optional<std::string> lrclibGetUrl(const std::string& base, const LookupQuery& query);
// The search, or nothing without a title; an empty artist is left out.
std::optional<std::string> lrclibSearchUrl(const std::string& base, const LookupQuery& query);

// "Lumisto/VERSION (+https://lumisto.org/)": LRCLIB asks its clients to say
// who they are.
const std::string& lumistoUserAgent();
