/*
 * Finds the cover pictures in a folder by trying a fixed list of file names. Each name is first
 * opened as spelled, and only when that fails is it looked up in a folder listing without regard
 * to case.
 */
#include "library/cover_names.h"

#include <array>
#include <optional>

#include "library/folder_entries.h"

namespace {

// The order here is the order of the results. No two names differ by case alone.
constexpr std::array<std::string_view, 14> kNames = {
    "folder.jpg", "folder.gif", "folder.bmp", "cover.jpg",  "cover.jpeg", "cover.png",   "front.jpg",
    "front.jpeg", "front.png",  "album.jpg",  "album.jpeg", "album.png",  "Folder.jpeg", "Folder.png",
};

}  // namespace

std::span<const std::string_view> coverPictureNames() {
    return kNames;
}

std::vector<std::string> coverPictureFiles(const std::string& folder, const FolderEntries* listing) {
    std::vector<std::string> found;
    std::optional<FolderEntries> listed;
    for (std::string_view name : kNames) {
        // Plain joining, so `folder` has to end with its separator.
        const std::string path = folder + std::string(name);
        if (canOpenFile(path)) {
            found.push_back(path);
            continue;
        }
        // A listing of another folder is of no use. The folder is then listed here, at most once
        // and only when needed, and `listing` points to that result for the remaining names.
        if (listing == nullptr || listing->folder() != folder) {
            if (!listed) {
                listed = FolderEntries::list(folder);
                if (!listed) {
                    return found;
                }
            }
            listing = &*listed;
        }
        if (std::optional<std::string> other = openableIgnoringCase(path, listing)) {
            found.push_back(std::move(*other));
        }
    }
    return found;
}
