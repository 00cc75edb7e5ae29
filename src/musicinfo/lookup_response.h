#pragma once

#include <string>
#include <vector>

#include "musicinfo/music_candidate.h"

class XmlDocument;

// The candidates of a service response: root "lumisto" with "music"
// children; each "music" element gives one candidate per "lrc" child (its
// music, album, artist and picture values with that lyric), or one with an
// empty lyric when it has none. Document order is kept.
std::vector<MusicCandidate> lookupCandidates(const XmlDocument& response);
// The same from a file; none when it cannot be read as XML.
std::vector<MusicCandidate> loadLookupCandidates(const std::string& path);
