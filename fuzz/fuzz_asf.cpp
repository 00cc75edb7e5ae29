// WMA/ASF files from outside through the ASF header walk, with pictures
// asked for ("WM/Picture" values are parsed as the memory file "ASFPIC").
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
    ScopedMemoryFile file(data, size, "FUZZ.WMA");
    Sink sink;
    readFileTags("FUZZ.WMA", kMediaTypeWma, &sink);
    return 0;
}
