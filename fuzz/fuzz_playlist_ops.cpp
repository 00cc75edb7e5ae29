// Sequences of list operations: the order must stay a permutation of the
// stored items, focus and anchor must stay valid, removing the marked items
// at once must equal removing them one by one from the end, and the path
// index must answer what a scan from the top answers. A list view beside
// them takes presses, moves, releases, keys, wheel turns and ticks at any
// offsets (outside the list too, on an empty list, with the playing item
// removed) and must keep its positions and scroll offsets valid.
#include "fuzz_target.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "library/playlist.h"
#include "player/playlist_view.h"
#include "toolkit/window_messages.h"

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

// One input event for the view from two bytes.
void driveView(PlaylistView& view, int op, int argument, int& serial) {
    const int y = argument * 7;
    const int x = (argument & 0x7F) * 2 - 20;
    static constexpr int kKeys[] = {kVkPrior,  kVkNext,  kVkHome,   kVkEnd,    kVkUp, kVkDown,
                                    kVkReturn, kVkSpace, kVkEscape, kVkDelete, 'A'};
    switch (op) {
    case 0: {
        MediaItem item;
        item.path = "/v/" + std::to_string(serial) + ".mp3";
        item.time = static_cast<std::uint32_t>(argument & 0x7F);
        view.append(item);
        break;
    }
    case 1:
        view.mousePress(x, y, (argument & 1) != 0 ? kMkControl : ((argument & 2) != 0 ? kMkShift : 0));
        break;
    case 2:
        view.mouseMove(x, y, kMkLButton);
        break;
    case 3:
        view.mouseRelease(x, y);
        break;
    case 4:
        view.key(kKeys[static_cast<unsigned>(argument & 0xFF) % std::size(kKeys)],
                 (argument & 0x40) != 0 ? kMkControl : 0);
        break;
    case 5:
        view.wheel(argument * 40);
        break;
    case 6:
        view.makeCurrent(argument % 8);
        break;
    default:
        if ((argument & 3) == 0) {
            view.removeAll();
        } else if ((argument & 3) == 1) {
            view.setListSize(argument & 0x7F, (argument & 0x7F) * 3);
        } else {
            view.tick();
        }
        break;
    }
}

void checkView(PlaylistView& view) {
    check(view);
    const auto validOrNone = [&view](int p) { return p == -1 || view.isValid(p); };
    if (!validOrNone(view.pressed_row) || !validOrNone(view.drag_reference) ||
        view.currentPosition() != view.playingPosition() || view.scroll_target < 0 ||
        view.scroll_target > view.maxScroll()) {
        __builtin_trap();
    }
    const int first = view.firstVisible();
    const int last = view.lastVisible();
    if ((first < 0) != (last < 0) || !validOrNone(first) || !validOrNone(last) || first > last) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Playlist list;
    Playlist twin;
    PlaylistView view;
    view.setListSize(200, 300);
    int serial = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const int argument = static_cast<std::int8_t>(data[i + 1]);
        if (data[i] >= 0x80) {
            driveView(view, data[i] % 8, argument, serial);
            ++serial;
            checkView(view);
            continue;
        }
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
