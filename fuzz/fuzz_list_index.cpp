// The index of stored lists from outside, through the XML service, and then
// the tree operations the list manager runs on it, chosen by the same bytes:
// whatever it says, the tree keeps its root, stays well formed (levels one
// deeper at most, only categories holding entries), names only files inside
// the playlist folder, each once, and moves never lose or double an entry.
#include "fuzz_target.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "core/i18n.h"
#include "io/memory_files.h"
#include "library/list_index.h"

namespace {

bool insideFolder(const std::string& name) {
    return name.find('/') == std::string::npos && name != "." && name != ".." && name != "Manage.lst";
}

void check(const ListIndex& index) {
    const ListTree& entries = index.entries();
    static const std::string rootText = ListIndex().entries()[0].text;
    if (entries.empty() || entries[0].text != rootText || entries[0].level != 0) {
        __builtin_trap();
    }
    ListTree repaired = entries;
    repairLevels(repaired);
    std::set<std::string> files;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const ListEntry& entry = entries[i];
        if (entry.level < 1 || repaired[i].level != entry.level) {
            __builtin_trap();
        }
        if (!entry.file.empty() && (!insideFolder(entry.file) || !files.insert(entry.file).second)) {
            __builtin_trap();
        }
    }
}

std::multiset<std::string> textsOf(const ListIndex& index) {
    std::multiset<std::string> texts;
    for (const ListEntry& entry : index.entries()) {
        texts.insert(entry.text + "\n" + entry.file);
    }
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ScopedMemoryFile file(data, size, "/fuzz/Manage.lst");
    ListIndex index;
    index.loadFile("/fuzz/Manage.lst");
    if ((!index.playing().empty() && !insideFolder(index.playing())) ||
        (!index.editing().empty() && !insideFolder(index.editing()))) {
        __builtin_trap();
    }
    check(index);

    // Every three bytes are one operation: what, on which entry, onto which.
    int made = 0;
    for (std::size_t i = 0; i + 2 < size && i < 3 * 64; i += 3) {
        const int count = static_cast<int>(index.entries().size());
        const int a = data[i + 1] % (count + 1);
        const int b = data[i + 2] % (count + 1);
        switch (data[i] % 4) {
        case 0: {
            const bool category = (data[i] & 4) != 0;
            const std::string name = category ? std::string() : "F" + std::to_string(made++) + ".fuzz";
            if (!name.empty() && index.findEntry(name) >= 0) {
                break;  // the index named it already
            }
            const bool parentOk = a < count && index.entries()[static_cast<std::size_t>(a)].isCategory();
            const int at = index.insertEntry(a, {"new", name, 0});
            if ((at >= 0) != parentOk ||
                index.entries().size() != static_cast<std::size_t>(count + (parentOk ? 1 : 0)) ||
                (at >= 0 && index.entries()[static_cast<std::size_t>(at)].file != name)) {
                __builtin_trap();
            }
            break;
        }
        case 1: {
            const std::multiset<std::string> before = textsOf(index);
            const bool allowed = a > 0 && a < count && b < count && !isInSubtree(index.entries(), a, b);
            const std::vector<int> mapping = index.moveEntry(a, b);
            if (mapping.empty() == allowed || textsOf(index) != before) {
                __builtin_trap();
            }
            break;
        }
        case 2: {
            const std::size_t before = index.entries().size();
            const int end = subtreeEnd(index.entries(), a);
            std::vector<int> mapping;
            const ListTree removed = index.removeEntry(a, mapping);
            const std::size_t expected = a > 0 && a < count ? static_cast<std::size_t>(end - a) : 0;
            if (removed.size() != expected || index.entries().size() + removed.size() != before ||
                std::count(mapping.begin(), mapping.end(), -1) != static_cast<long>(removed.size())) {
                __builtin_trap();
            }
            break;
        }
        default:
            index.renameEntry(a, std::string(data[i + 2] % 64, 'x'));
            break;
        }
        check(index);
    }
    return 0;
}
