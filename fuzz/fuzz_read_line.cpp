// Text files from outside through the line reader, in every encoding and in
// both ANSI modes (the automatic one and a fixed iconv code page).
#include "fuzz_target.h"

#include <cstdint>
#include <string>

#include "io/file_reader.h"
#include "io/memory_files.h"
#include "platform/ansi_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the encoding and the code page; the rest is the file.
    const int encoding = 1 + (data[0] & 3);
    setAnsiCodePage((data[0] & 4) != 0 ? "BIG5" : "auto");
    ScopedMemoryFile file(data + 1, size - 1, "FUZZ.TXT");
    FileReader reader;
    if (!reader.open("FUZZ.TXT")) {
        return 0;
    }
    const TextEncoding detected = detectEncoding("FUZZ.TXT");
    (void)detected;
    reader.skipMark(static_cast<TextEncoding>(encoding));
    std::string line;
    while (reader.readLine(line, static_cast<TextEncoding>(encoding))) {
    }
    return 0;
}
