/*
 * Keeps a constant table from file extension to MIME type names and hands it out in two shapes:
 * the rows as they stand, and one flat list without repeats. The type names lie in small constexpr
 * arrays, and each row holds a span into one of them or an empty span, so extensions of the same
 * kind share one array. Nothing changes at run time, so both functions can be called in any order
 * and from any thread.
 */
#include "platform/media_mime_types.h"

#include <algorithm>
#include <array>

namespace {

using namespace std::string_view_literals;

// The order inside an array counts: playableMimeTypes() keeps the first sighting of a name, so
// moving entries here or rows in the table reorders its result.
constexpr std::array kAvi = {"video/x-msvideo"sv, "video/avi"sv, "video/vnd.avi"sv, "video/msvideo"sv};
constexpr std::array kMpegVideo = {"video/mpeg"sv, "video/x-mpeg"sv};
// The first name is also in kMpegVideo. Such overlaps are allowed, since the flat list drops the
// second sighting while each row stays complete by itself.
constexpr std::array kVob = {"video/mpeg"sv, "video/x-ms-vob"sv};
constexpr std::array kQuickTime = {"video/quicktime"sv};
constexpr std::array kRealMedia = {"application/vnd.rn-realmedia"sv, "audio/x-pn-realaudio"sv,
                                   "audio/vnd.rn-realaudio"sv};
constexpr std::array kRealMediaVbr = {"application/vnd.rn-realmedia-vbr"sv};
constexpr std::array kAsf = {"video/x-ms-asf"sv, "application/vnd.ms-asf"sv};
constexpr std::array kWma = {"audio/x-ms-wma"sv};
constexpr std::array kWmv = {"video/x-ms-wmv"sv};
constexpr std::array kAiff = {"audio/x-aiff"sv, "audio/aiff"sv};
constexpr std::array kAifc = {"audio/x-aifc"sv, "audio/x-aiff"sv};
constexpr std::array kBasic = {"audio/basic"sv};
constexpr std::array kFlac = {"audio/flac"sv, "audio/x-flac"sv};
constexpr std::array kMidi = {"audio/midi"sv, "audio/x-midi"sv};
constexpr std::array kMpegAudio = {"audio/mpeg"sv, "audio/mp3"sv, "audio/x-mp3"sv, "audio/x-mpeg"sv};
constexpr std::array kMp2 = {"audio/mp2"sv, "audio/x-mp2"sv, "audio/mpeg"sv};
constexpr std::array kApe = {"audio/x-ape"sv, "audio/ape"sv};
constexpr std::array kTta = {"audio/x-tta"sv, "audio/tta"sv};
constexpr std::array kOgg = {"audio/ogg"sv, "audio/x-vorbis+ogg"sv, "audio/vorbis"sv, "audio/x-vorbis"sv,
                             "application/ogg"sv};
constexpr std::array kWav = {"audio/x-wav"sv, "audio/wav"sv, "audio/vnd.wave"sv};
constexpr std::array kM3u = {"audio/x-mpegurl"sv, "audio/mpegurl"sv, "application/vnd.apple.mpegurl"sv};
constexpr std::array kPls = {"audio/x-scpls"sv};
constexpr std::array kAsx = {"audio/x-ms-asx"sv, "video/x-ms-asf-plugin"sv};
constexpr std::array kWpl = {"application/vnd.ms-wpl"sv};
constexpr std::array kCue = {"application/x-cue"sv};
constexpr std::array kOpus = {"audio/x-opus+ogg"sv, "audio/ogg"sv, "audio/opus"sv};
constexpr std::array kOga = {"audio/ogg"sv, "audio/x-vorbis+ogg"sv, "audio/x-flac+ogg"sv};
constexpr std::array kM4a = {"audio/mp4"sv, "audio/x-m4a"sv, "audio/m4a"sv};
constexpr std::array kM4b = {"audio/x-m4b"sv};
constexpr std::array kMp4 = {"video/mp4"sv};
constexpr std::array kAac = {"audio/aac"sv, "audio/x-aac"sv};
constexpr std::array kMka = {"audio/x-matroska"sv};
constexpr std::array kMkv = {"video/x-matroska"sv};
constexpr std::array kWebm = {"video/webm"sv, "audio/webm"sv};
constexpr std::array kWavPack = {"audio/x-wavpack"sv};
constexpr std::array kDsf = {"audio/x-dsf"sv};
constexpr std::array kXspf = {"application/xspf+xml"sv, "application/x-xspf+xml"sv};
// Declared by the player's own MIME package (installed with the program).
constexpr std::array kLumistoPlaylist = {"application/x-lumisto-playlist"sv};

// The size is written out and must follow the rows: one row too many does not compile, but one too
// few compiles and leaves a last row with an empty extension and no types.
const std::array<ExtensionMimeTypes, 55> kTable = {{
    {"avi", kAvi},
    {"vob", kVob},
    {"m1v", kMpegVideo},
    {"mpg", kMpegVideo},
    {"mpeg", kMpegVideo},
    {"mov", kQuickTime},
    {"qt", kQuickTime},
    {"rm", kRealMedia},
    {"rmvb", kRealMediaVbr},
    {"dat", {}},
    {"asf", kAsf},
    {"wma", kWma},
    {"wmv", kWmv},
    {"aif", kAiff},
    {"aifc", kAifc},
    {"aiff", kAiff},
    {"snd", kBasic},
    {"au", kBasic},
    {"fla", kFlac},
    {"flac", kFlac},
    {"rmi", kMidi},
    {"mid", kMidi},
    {"midi", kMidi},
    {"mp1", kMpegAudio},
    {"mp2", kMp2},
    {"mp3", kMpegAudio},
    {"mpa", kMpegAudio},
    {"mp3pro", kMpegAudio},
    {"ape", kApe},
    {"mac", kApe},
    {"tta", kTta},
    {"ogg", kOgg},
    {"wav", kWav},
    {"opus", kOpus},
    {"oga", kOga},
    {"m4a", kM4a},
    {"m4b", kM4b},
    {"mp4", kMp4},
    {"aac", kAac},
    {"mka", kMka},
    {"mkv", kMkv},
    {"webm", kWebm},
    {"wv", kWavPack},
    {"dsf", kDsf},
    {"cue", kCue},
    {"lpl", kLumistoPlaylist},
    {"asx", kAsx},
    {"fpl", {}},
    {"m3u", kM3u},
    {"m3u8", kM3u},
    {"pls", kPls},
    {"ttbl", {}},
    {"ttpl", {}},
    {"wpl", kWpl},
    {"xspf", kXspf},
}};

}  // namespace

// The span points into the static table, so callers may keep it for the life of the program
// without copying.
std::span<const ExtensionMimeTypes> extensionMimeTypes() {
    return kTable;
}

// Walks the rows in order and appends names not yet in the result. The avi row gives four names,
// the vob row adds video/mpeg and video/x-ms-vob, and the m1v row then adds just video/x-mpeg,
// because video/mpeg is already there. Rows with an empty span add nothing.
std::vector<std::string> playableMimeTypes() {
    std::vector<std::string> result;
    for (const ExtensionMimeTypes& row : kTable) {
        for (std::string_view type : row.mimeTypes) {
            // A linear search keeps the table order, which a sorted set would lose; with a few
            // dozen names its cost does not matter.
            if (std::find(result.begin(), result.end(), type) == result.end()) {
                result.emplace_back(type);
            }
        }
    }
    return result;
}
