// The index of stored lists from outside, through the XML service: whatever
// it says, the tree keeps its root and names only files inside the playlist
// folder.
#include "fuzz_target.h"

#include <cstdint>
#include <string>

#include "core/i18n.h"
#include "io/memory_files.h"
#include "library/list_index.h"

namespace {

bool insideFolder(const std::string& name) {
    return name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScopedMemoryFile file(data, size, "/fuzz/Manage.lst");
    ListIndex index;
    index.loadFile("/fuzz/Manage.lst");
    const auto& entries = index.entries();
    if (entries.empty() || entries[0].text != tr("Media Library") || entries[0].level != 0) {
        __builtin_trap();
    }
    for (std::size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].level < 1 || (!entries[i].file.empty() && !insideFolder(entries[i].file))) {
            __builtin_trap();
        }
    }
    if ((!index.playing().empty() && !insideFolder(index.playing())) ||
        (!index.editing().empty() && !insideFolder(index.editing()))) {
        __builtin_trap();
    }
    return 0;
}
