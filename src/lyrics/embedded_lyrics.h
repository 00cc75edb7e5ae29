#pragma once

#include "library/tag_info.h"
#include "lyrics/lrc_parser.h"

// What a lyric carried inside a media file's tags becomes for the lyric
// model. A text (USLT, a Vorbis LYRICS comment) that holds LRC time tags is
// parsed as LRC; any other text is untimed: its lines as they stand, with
// the empty lines before the first and after the last text line dropped. A
// synchronised lyric's entries are timed lines already. Timed documents
// have their entries sorted as an LRC file's are.
struct EmbeddedLyricText {
    LrcDocument document;  // entries empty when untimed
    bool timed = false;
};

EmbeddedLyricText embeddedLyricText(const EmbeddedLyric& lyric);

// The name probe output and logs use for a lyric's kind: "uslt", "sylt" or
// "vorbis".
const char* embeddedLyricKindName(EmbeddedLyric::Kind kind);
