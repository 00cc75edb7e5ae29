#pragma once

// The shared body of the tag-reader fuzz targets: the input becomes a memory
// file of the reader's format, read with pictures and lyrics asked for; no
// picture or lyric may be larger than the input that holds it.
#include <cstdint>
#include <string_view>

#include "io/memory_files.h"
#include "library/media_item.h"
#include "library/tag_reader.h"
#include "platform/ansi_codec.h"

inline int fuzzTagReader(const std::uint8_t* data, std::size_t size, std::string_view name) {
    setAnsiCodePage("auto");
    ScopedMemoryFile file(data, size, name);
    const TagInfo tags = readFileTagsWith(name, mediaTypeOf(name), TagWants{true, true});
    for (const TagPicture& picture : tags.pictures) {
        if (picture.data.size() > size) {
            __builtin_trap();
        }
    }
    if (tags.lyric && tags.lyric->text.size() > 3 * size) {
        __builtin_trap();
    }
    return 0;
}
