// Vorbis comments from outside: with the first byte even, the rest is an Ogg
// file read through libvorbisfile; odd, the rest is a list of comments
// separated by line feeds, applied one by one.
#include "fuzz_target.h"

#include <cstdint>
#include <string_view>

#include "io/memory_files.h"
#include "library/media_item.h"
#include "library/tag_reader.h"
#include "library/vorbis_comment_tag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        ScopedMemoryFile file(data + 1, size - 1, "FUZZ.OGG");
        readFileTags("FUZZ.OGG", kMediaTypeOgg, nullptr);
        return 0;
    }
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    TagInfo tags;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        applyVorbisComment(rest.substr(0, end), tags);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return 0;
}
