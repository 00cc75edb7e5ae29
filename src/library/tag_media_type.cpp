/*
 * Maps the extension of a path to a media type code through a small table; extensions not listed
 * there give kMediaTypeOther.
 */
#include "library/tag_media_type.h"

#include <cstddef>

namespace {

// ext must be in lower case, since only the letters of the path are folded. The size test also
// keeps the index of the dot in range: "mp3" is too short to match, while ".mp3" and "a.MP3"
// match.
bool endsWithExtension(std::string_view path, std::string_view ext) {
    if (path.size() <= ext.size() || path[path.size() - ext.size() - 1] != '.') {
        return false;
    }
    const std::string_view tail = path.substr(path.size() - ext.size());
    for (std::size_t i = 0; i < ext.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != ext[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

int tagMediaTypeOf(std::string_view path) {
    struct Row {
        std::string_view extension;
        int code;
    };
    static constexpr Row kRows[] = {
        {"mp3", kMediaTypeMp3}, {"mpg", kMediaTypeMpeg},  {"mpeg", kMediaTypeMpeg}, {"ogg", kMediaTypeOgg},
        {"wav", kMediaTypeWav}, {"asf", kMediaTypeAsf},   {"avi", kMediaTypeAvi},   {"wma", kMediaTypeWma},
        {"wmv", kMediaTypeWmv}, {"swf", kMediaTypeFlash}, {"flv", kMediaTypeFlash},
    };
    for (const Row& row : kRows) {
        if (endsWithExtension(path, row.extension)) {
            return row.code;
        }
    }
    return kMediaTypeOther;
}
