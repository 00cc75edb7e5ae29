// TTPlayer's binary playlist, versions 3 and 4. Numbers are unsigned 32-bit
// little-endian; paths are UTF-16LE with a byte length in front. Every length
// comes from the file, so each is bounded before it is used, and any failed
// read or seek ends the file with the entries read so far.
#include <cstdint>
#include <vector>

#include "core/diag_log.h"
#include "io/file_reader.h"
#include "io/unicode.h"
#include "library/playlist_readers.h"

namespace {

constexpr std::uint32_t kMaxPathBytes = 4094;

bool readU32LE(FileReader& reader, std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (reader.read(bytes, 4) != 4) {
        return false;
    }
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

bool skip(FileReader& reader, std::int64_t bytes) {
    return reader.seek(bytes, SeekOrigin::Current);
}

// A length followed by that many bytes to pass over.
bool skipCounted(FileReader& reader) {
    std::uint32_t n = 0;
    return readU32LE(reader, n) && skip(reader, n);
}

// One entry: path length, path, 2 bytes, a counted block, duration in
// milliseconds. False at the end of the list or of the data.
bool readEntry(FileReader& reader, std::string& path, std::uint32_t& milliseconds) {
    std::uint32_t length = 0;
    if (!readU32LE(reader, length) || length >= kMaxPathBytes) {
        return false;
    }
    std::vector<std::uint8_t> bytes(length);
    if (reader.read(bytes.data(), length) != length) {
        return false;
    }
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) {
            break;
        }
        units += unit;
    }
    path = utf16ToUtf8(units);
    return skip(reader, 2) && skipCounted(reader) && readU32LE(reader, milliseconds);
}

// The numbers that follow an entry in version 4, up to the one that is
// exactly 2. False when the data ends first.
bool skipTrailer(FileReader& reader) {
    bool flag = false;
    for (;;) {
        std::uint32_t value = 0;
        if (!readU32LE(reader, value)) {
            return false;
        }
        if ((value & 0xFFFF) == 2) {
            if (value == 2) {
                return !flag || skip(reader, 1);
            }
            std::uint32_t length = 0;
            if (!skip(reader, -2) || !readU32LE(reader, length)) {
                return false;
            }
            if (length < kMaxPathBytes && !skip(reader, length)) {
                return false;
            }
            flag = true;
        } else if (value != 0 && value <= kMaxPathBytes) {
            if (!skip(reader, value)) {
                return false;
            }
        }
    }
}

}  // namespace

int readTtblPlaylist(const std::string& path, const PlaylistEntrySink& add) {
    FileReader reader;
    if (!reader.open(path)) {
        return -2;
    }
    char signature[4];
    std::uint32_t version = 0;
    if (reader.read(signature, 4) != 4 || std::string_view(signature, 4) != "TTBL" || !readU32LE(reader, version)) {
        return -2;
    }
    if (version != 3 && version != 4) {
        logMessage("'%s' version = %d", path.c_str(), static_cast<int>(version));
        return -2;
    }
    FirstPosition result;
    if (!skip(reader, 8)) {
        return result.result();
    }
    for (int i = 0; i < (version == 3 ? 1 : 3); ++i) {
        if (!skipCounted(reader)) {
            return result.result();
        }
    }
    std::string entryPath;
    std::uint32_t milliseconds = 0;
    while (readEntry(reader, entryPath, milliseconds)) {
        result.offer(add(entryPath, std::nullopt, milliseconds / 1000));
        if (version == 4 && !skipTrailer(reader)) {
            break;
        }
    }
    return result.result();
}
