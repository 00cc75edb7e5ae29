#pragma once

// The shared body of the tag-reader fuzz targets: the input becomes a memory
// file of the given name and media type and is read with pictures asked for;
// the pictures handed over must lie inside the input.
#include <cstddef>
#include <cstdint>

#include "io/memory_files.h"
#include "library/tag_reader.h"
#include "platform/ansi_codec.h"

inline int fuzzTagReader(const std::uint8_t* data, std::size_t size, const char* name, int mediaType) {
    class Sink : public TagPictureSink {
    public:
        bool wantsPictures() override { return true; }
        void pictureReady(const TagPicture& picture) override { bytes += picture.data.size(); }
        std::size_t bytes = 0;
    };
    setAnsiCodePage("auto");
    ScopedMemoryFile file(data, size, name);
    Sink sink;
    readFileTags(name, mediaType, &sink);
    if (sink.bytes > size) {
        __builtin_trap();
    }
    return 0;
}
