#include "library/vorbis_comment_tag.h"

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <string>

#include "io/file_reader.h"
#include "io/unicode.h"

namespace {

constexpr std::size_t kMaxKeyEnd = 255;
constexpr std::size_t kMaxValueUnits = 4096;

bool sameAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') {
            x = static_cast<char>(x - 'a' + 'A');
        }
        if (y >= 'a' && y <= 'z') {
            y = static_cast<char>(y - 'a' + 'A');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

std::string commentValue(std::string_view utf8) {
    std::u16string units = utf8ToUtf16(utf8);
    if (units.size() > kMaxValueUnits) {
        units.resize(kMaxValueUnits);
        // Never keep half of a surrogate pair.
        if (units.back() >= 0xD800 && units.back() <= 0xDBFF) {
            units.pop_back();
        }
    }
    return utf16ToUtf8(units);
}

// libvorbisfile reads through these, without a seek function, so it takes the
// stream as unseekable and reads only the three header packets (and never
// scans the file for further bitstreams).
std::size_t readCallback(void* buffer, std::size_t size, std::size_t count, void* source) {
    if (size == 0) {
        return 0;
    }
    return static_cast<FileReader*>(source)->read(buffer, size * count) / size;
}

}  // namespace

void applyVorbisComment(std::string_view comment, TagInfo& tags) {
    const std::size_t equals = comment.find('=');
    if (equals == std::string_view::npos || equals < 1 || equals > kMaxKeyEnd) {
        return;
    }
    const std::string_view key = comment.substr(0, equals);
    std::optional<std::string>* field = nullptr;
    if (sameAsciiCase(key, "TITLE")) {
        field = &tags.title;
    } else if (sameAsciiCase(key, "ARTIST")) {
        field = &tags.artist;
    } else if (sameAsciiCase(key, "ALBUM")) {
        field = &tags.album;
    } else {
        return;
    }
    *field = commentValue(comment.substr(equals + 1));
}

void readVorbisCommentTag(FileReader& reader, TagInfo& tags) {
    const ov_callbacks callbacks = {readCallback, nullptr, nullptr, nullptr};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        return;  // libvorbisfile has already released what it took
    }
    if (const vorbis_comment* comments = ov_comment(&file, -1)) {
        for (int i = 0; i < comments->comments; ++i) {
            if (comments->user_comments[i] == nullptr || comments->comment_lengths[i] < 0) {
                continue;
            }
            applyVorbisComment(
                std::string_view(comments->user_comments[i], static_cast<std::size_t>(comments->comment_lengths[i])),
                tags);
        }
    }
    ov_clear(&file);
}
