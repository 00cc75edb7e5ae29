// MP3 files from outside through the ID3 version 1, APE and ID3 version 2
// (2.2, 2.3, 2.4) readers, with pictures asked for, and once more with
// lyrics asked for too.
#include "fuzz_target.h"

#include <cstdint>

#include "io/memory_files.h"
#include "library/media_item.h"
#include "library/tag_reader.h"
#include "platform/ansi_codec.h"

namespace {

class Sink : public TagPictureSink {
public:
    bool wantsPictures() override { return true; }
    void pictureReady(const TagPicture& picture) override { bytes += picture.data.size(); }
    std::size_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    setAnsiCodePage("auto");
    ScopedMemoryFile file(data, size, "FUZZ.MP3");
    Sink sink;
    readFileTags("FUZZ.MP3", kMediaTypeMp3, &sink);
    readFileTagsWith("FUZZ.MP3", kMediaTypeMp3, TagWants{true, true});
    return 0;
}
