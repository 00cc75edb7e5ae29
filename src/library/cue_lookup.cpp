/*
 * Links CUE sheets and audio files in both directions and turns a sheet's tracks into playlist
 * items. Both searches try exact paths first and fall back on a folder listing, either the
 * caller's or one made on the spot. The search from audio to sheet ends by resolving the folder's
 * sheets the other way and comparing each result with the media path. What a sheet resolves to is
 * kept in the listing of its folder, so asking again through the same listing parses nothing.
 */
#include "library/cue_lookup.h"

#include <limits>

#include "io/unicode.h"
#include "library/cue_sheet.h"
#include "library/folder_entries.h"
#include "library/media_item.h"
#include "library/media_length_probe.h"
#include "library/playlist.h"

namespace {

bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// The listing of `folderPath`: the one given when it is that folder, else a
// fresh one kept in `storage`.
const FolderEntries* listingFor(const std::string& folderPath, const FolderEntries* given,
                                std::optional<FolderEntries>& storage) {
    // Folder strings are compared exactly, trailing "/" included. A listing of another folder is
    // ignored rather than searched by mistake.
    if (given != nullptr && given->folder() == folderPath) {
        return given;
    }
    // The result points into the caller's `storage`, so it lasts only as long as that optional
    // does and is not filled again.
    storage = FolderEntries::list(folderPath);
    return storage ? &*storage : nullptr;
}

std::optional<std::string> resolveSheet(const std::string& sheetPath, const FolderEntries* folder) {
    if (!hasExtension(sheetPath, "cue")) {
        return std::nullopt;
    }
    const std::optional<CueSheet> sheet = parseCueSheet(sheetPath);
    if (!sheet) {
        return std::nullopt;
    }
    const std::string sheetFolder = folderOf(sheetPath);
    std::optional<FolderEntries> storage;
    // A FILE value of one or two UTF-16 units is treated like a missing one. The test also
    // guarantees that `value[0]` below exists.
    if (utf16Length(sheet->file) > 2) {
        std::string value = sheet->file;
        // Sheets written on Windows separate folders with a backslash: "CD1\a.ape" becomes
        // "CD1/a.ape", the form the path functions here work with.
        for (char& c : value) {
            if (c == '\\') {
                c = '/';
            }
        }
        // A value starting with "/" or with a drive such as "C:" stands as it is. Other values are
        // relative to the sheet, so "a.ape" in a sheet under "/m/" gives "/m/a.ape".
        const bool unchanged = value[0] == '/' || (value.size() > 1 && value[1] == ':');
        const std::string candidate = unchanged ? value : sheetFolder + value;
        if (isMediaFile(candidate)) {
            // The listing covers a single folder. For "CD1/a.ape" a null goes on, and
            // `openableIgnoringCase` lists that other folder itself if it has to.
            const FolderEntries* listing =
                folderOf(candidate) == sheetFolder ? listingFor(sheetFolder, folder, storage) : nullptr;
            if (std::optional<std::string> found = openableIgnoringCase(candidate, listing)) {
                return found;
            }
        }
    }
    const FolderEntries* listing = listingFor(sheetFolder, folder, storage);
    if (listing == nullptr) {
        return std::nullopt;
    }
    // The dot keeps "album.cue" from taking "album2.flac", while "album.live.flac" still matches.
    const std::string prefix = fileStemOf(sheetPath) + ".";
    for (const FolderEntries::Entry& entry : listing->entries()) {
        if (entry.directory || !startsWithIgnoringAsciiCase(entry.name, prefix) || !isMediaFile(entry.name)) {
            continue;
        }
        std::string candidate = sheetFolder + entry.name;
        if (canOpenFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> resolveCueAudio(const std::string& sheetPath, const FolderEntries* folder) {
    if (folder != nullptr && folder->folder() == folderOf(sheetPath)) {
        const auto cached = folder->resolvedSheets.find(sheetPath);
        if (cached != folder->resolvedSheets.end()) {
            return cached->second;
        }
        std::optional<std::string> resolved = resolveSheet(sheetPath, folder);
        // A failure is stored too, so a sheet without audio is not parsed again. The store happens
        // through a pointer to const, which means that even a lookup changes the listing.
        folder->resolvedSheets.emplace(sheetPath, resolved);
        return resolved;
    }
    return resolveSheet(sheetPath, folder);
}

std::optional<std::string> findCueForMedia(const std::string& mediaPath, const FolderEntries* folder) {
    const std::string mediaFolder = folderOf(mediaPath);
    std::optional<FolderEntries> storage;
    const FolderEntries* listing = nullptr;
    // The exact names first: most files have no sheet, and these two tests
    // need no listing of the folder (a listing at hand answers them without
    // the disk).
    const std::string besideWhole = mediaPath + ".cue";
    // For "/m/a.ape" the two names are "/m/a.ape.cue" and "/m/a.cue".
    const std::string besideStem = mediaFolder + fileStemOf(mediaPath) + ".cue";
    if (canOpenFileIn(besideWhole, folder)) {
        return besideWhole;
    }
    if (!mediaFolder.empty() && canOpenFileIn(besideStem, folder)) {
        return besideStem;
    }
    // An empty folder listing (or one that could not be made) has no sheet
    // under another case either.
    if (mediaFolder.empty() || (listing = listingFor(mediaFolder, folder, storage)) == nullptr ||
        listing->entries().empty()) {
        return std::nullopt;
    }
    for (const std::string& name : {besideWhole, besideStem}) {
        if (std::optional<std::string> found = openableIgnoringCase(name, listing)) {
            return found;
        }
    }
    // The last resort covers sheets named unlike the media file. `cueSheets()` holds positions in
    // `entries()`, not names.
    for (const std::size_t index : listing->cueSheets()) {
        const std::string sheetPath = mediaFolder + listing->entries()[index].name;
        const std::optional<std::string> audio = resolveCueAudio(sheetPath, listing);
        if (audio && equalsIgnoringAsciiCase(*audio, mediaPath)) {
            return sheetPath;
        }
    }
    return std::nullopt;
}

int addCueTracks(Playlist& playlist, const std::string& audioPath, const std::string& sheetPath) {
    if (audioPath.empty()) {
        return -1;
    }
    const std::optional<CueSheet> sheet = parseCueSheet(sheetPath);
    if (!sheet) {
        return -1;
    }
    // The file's length is asked for at most once per sheet.
    std::optional<std::optional<std::int64_t>> fileLength;
    int result = -1;
    for (const CueTrack& track : sheet->tracks) {
        // An item appended for an earlier track is found here as well, so two tracks of one sheet
        // with the same start give one item.
        const int existing = playlist.find(audioPath, track.start);
        if (existing >= 0) {
            if (result < 0) {
                result = existing;
            }
            continue;
        }
        MediaItem item;
        item.path = audioPath;
        // Has to run before the assignments below, which replace whatever it puts into those
        // fields.
        deriveNames(item);
        item.title = track.title;
        item.artist = track.performer;
        item.album = sheet->title;
        item.track_number = track.number;
        item.time_begin = track.start;
        item.time_end = track.end;
        // Hundredths become whole seconds with the rest dropped: 0 to 18030 gives 180.
        item.time = track.start < track.end ? static_cast<std::uint32_t>((track.end - track.start) / 100) : 0;
        // Only a track whose end the sheet does not give (the last one, or
        // times that do not increase) takes the file's end; a track shorter
        // than a second keeps its own end.
        if (track.end <= track.start) {
            // The outer optional tells whether the probe was asked, the inner one whether it had
            // an answer, so a failed probe is not repeated either.
            if (!fileLength) {
                fileLength = mediaLengthProbe().lengthOf(audioPath);
            }
            if (*fileLength) {
                // Dividing by 100000 turns units of 100 ns into hundredths of a second: 2400000000
                // gives 24000, and a last track starting at 18000 then lasts 60 seconds. If the
                // file ends at or before the start, `time` stays 0.
                const std::int64_t end =
                    std::min<std::int64_t>(**fileLength / 100000, std::numeric_limits<std::int32_t>::max());
                item.time_end = static_cast<std::int32_t>(end);
                if (end > track.start) {
                    item.time = static_cast<std::uint32_t>((end - track.start) / 100);
                }
            }
        }
        playlist.append(item);
        if (result < 0) {
            result = playlist.count() - 1;
        }
    }
    return result;
}
