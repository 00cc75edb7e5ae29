// Outside drops: every path parseUriList gives must be absolute and free of
// NUL bytes, whatever the bytes of the list.
#include "fuzz_target.h"

#include <string>
#include <string_view>

#include "io/uri_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& path : parseUriList(text, "studio")) {
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
            __builtin_trap();
        }
    }
    return 0;
}
