// foobar2000's binary FPL: the format is not documented, so the reader looks
// for every "file://" URL followed by a zero byte and takes the UTF-8 text
// in between as a path.
#include <cstring>
#include <vector>

#include "io/file_reader.h"
#include "io/unicode.h"
#include "library/playlist_readers.h"

namespace {

constexpr std::size_t kMaxPathUnits = 4096;

bool isFileScheme(const std::uint8_t* bytes) {
    static constexpr char kScheme[] = "file://";
    for (std::size_t i = 0; i < 7; ++i) {
        std::uint8_t c = bytes[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<std::uint8_t>(c - 'A' + 'a');
        }
        if (c != static_cast<std::uint8_t>(kScheme[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

int readFplPlaylist(const std::string& path, const PlaylistEntrySink& add) {
    FileReader reader;
    if (!reader.open(path)) {
        return -2;
    }
    const std::int64_t size = reader.size();
    if (size >= kMaxFplBytes) {
        return -1;
    }
    if (size <= 0) {
        return -2;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    if (reader.read(data.data(), data.size()) != data.size()) {
        return -2;
    }
    bool found = false;
    FirstPosition result;
    const std::size_t end = data.size();
    for (std::size_t i = 0; i + 8 <= end; ++i) {
        if (!isFileScheme(&data[i])) {
            continue;
        }
        const std::uint8_t* start = &data[i + 7];
        const void* zero = std::memchr(start, 0, end - (i + 7));
        if (zero == nullptr) {
            // No later occurrence can have a zero after it either.
            break;
        }
        const std::size_t length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - start);
        std::u16string units = utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(start), length));
        if (units.size() > kMaxPathUnits) {
            units.resize(kMaxPathUnits);
        }
        found = true;
        result.offer(add(utf16ToUtf8(units), std::nullopt, 0));
        i += 7 + length;  // the loop's increment steps over the zero byte
    }
    return found ? result.result() : -2;
}
