// FLAC files from outside through the picture-block walk: every picture
// handed over must lie inside the file.
#include "fuzz_target.h"

#include <cstdint>

#include "io/memory_files.h"
#include "library/tag_reader.h"

namespace {

class Sink : public TagPictureSink {
public:
    bool wantsPictures() override { return true; }
    void pictureReady(const TagPicture& picture) override { bytes += picture.data.size(); }
    std::size_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScopedMemoryFile file(data, size, "FUZZ.FLAC");
    Sink sink;
    readFileTags("FUZZ.FLAC", 0, &sink);
    if (sink.bytes > size) {
        __builtin_trap();
    }
    return 0;
}
