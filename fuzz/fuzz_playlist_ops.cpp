// Sequences of list operations: the order must stay a permutation of the
// stored items, focus and anchor must stay valid, removing the marked items
// at once must equal removing them one by one from the end, and the path
// index must answer what a scan from the top answers.
#include "fuzz_target.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "library/playlist.h"

namespace {

void check(const Playlist& list) {
    std::vector<std::int32_t> order = list.order();
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != static_cast<std::int32_t>(i)) {
            __builtin_trap();
        }
    }
    if (order.size() != list.items().size() || list.focus < -1 || list.focus >= list.count() || list.anchor < -1 ||
        list.anchor >= list.count()) {
        __builtin_trap();
    }
}

bool same(const Playlist& a, const Playlist& b) {
    if (a.order() != b.order() || a.focus != b.focus || a.anchor != b.anchor) {
        return false;
    }
    for (std::size_t i = 0; i < a.items().size(); ++i) {
        if (a.items()[i].path != b.items()[i].path) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Playlist list;
    Playlist twin;
    int serial = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const int argument = static_cast<std::int8_t>(data[i + 1]);
        for (Playlist* target : {&list, &twin}) {
            switch (data[i] % 8) {
            case 0: {
                MediaItem item;
                // Paths come back with other starts, as the tracks of a sheet do.
                item.path = "/m/" + std::to_string(serial % 48) + ".mp3";
                item.time_begin = argument;
                target->findOrAdd(item);
                break;
            }
            case 1:
                target->toggleMark(argument);
                break;
            case 2:
                target->markRange(argument, argument / 3);
                break;
            case 3:
                target->removeAt(argument);
                break;
            case 4:
                target->moveMarked(argument);
                break;
            case 5:
                target->markOnly(argument);
                target->focus = std::clamp(argument, -1, target->count() - 1);
                break;
            case 6:
                target->setPlaying(argument);
                break;
            default:
                if (target == &list) {
                    list.removeMarked();
                } else {
                    for (int p = twin.count() - 1; p >= 0; --p) {
                        if (twin.itemAt(p).marked) {
                            twin.removeAt(p);
                        }
                    }
                }
                break;
            }
        }
        // The path index must agree with a plain scan.
        const std::string probe = "/m/" + std::to_string(argument & 0x3F) + ".mp3";
        int scanned = -1;
        for (int p = 0; p < list.count() && scanned < 0; ++p) {
            scanned = list.itemAt(p).path == probe ? p : -1;
        }
        if (list.findPath(probe) != scanned) {
            __builtin_trap();
        }
        int scannedTrack = -1;
        for (int p = 0; p < list.count() && scannedTrack < 0; ++p) {
            const MediaItem& item = list.itemAt(p);
            scannedTrack = item.path == probe && item.time_begin == argument ? p : -1;
        }
        if (list.find(probe, argument) != scannedTrack) {
            __builtin_trap();
        }
        ++serial;
        check(list);
        if (!same(list, twin)) {
            __builtin_trap();
        }
    }
    return 0;
}
