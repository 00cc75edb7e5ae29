#include "core/catalogue_check.h"

#include <cstdint>

namespace {

constexpr std::uint32_t kMagic = 0x950412DEu;
constexpr std::uint32_t kSwappedMagic = 0xDE120495u;

class Words {
public:
    Words(std::string_view bytes, bool swapped) : m_bytes(bytes), m_swapped(swapped) {}

    // The 32-bit word at `offset`, or nothing when it does not fit.
    bool at(std::uint64_t offset, std::uint32_t& word) const {
        if (offset > m_bytes.size() || m_bytes.size() - offset < 4) {
            return false;
        }
        const auto byte = [this, offset](int i) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[offset + i]));
        };
        word = m_swapped ? byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3)
                         : byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
        return true;
    }

private:
    std::string_view m_bytes;
    bool m_swapped;
};

// A table of `count` (length, offset) pairs at `table`, each naming a
// string that lies in the file with its terminating zero.
bool stringsInside(std::string_view bytes, const Words& words, std::uint32_t count, std::uint32_t table) {
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint32_t length = 0;
        std::uint32_t offset = 0;
        if (!words.at(table + 8 * i, length) || !words.at(table + 8 * i + 4, offset)) {
            return false;
        }
        const std::uint64_t end = static_cast<std::uint64_t>(offset) + length;  // the zero's position
        if (end >= bytes.size() || bytes[end] != '\0') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isSoundCatalogue(std::string_view bytes) {
    std::uint32_t magic = 0;
    if (!Words(bytes, false).at(0, magic) || (magic != kMagic && magic != kSwappedMagic)) {
        return false;
    }
    const Words words(bytes, magic == kSwappedMagic);
    std::uint32_t revision = 0;
    std::uint32_t count = 0;
    std::uint32_t originals = 0;
    std::uint32_t translations = 0;
    std::uint32_t hashSize = 0;
    std::uint32_t hashTable = 0;
    if (!words.at(4, revision) || !words.at(8, count) || !words.at(12, originals) || !words.at(16, translations) ||
        !words.at(20, hashSize) || !words.at(24, hashTable) || revision != 0) {
        return false;
    }
    if (!stringsInside(bytes, words, count, originals) || !stringsInside(bytes, words, count, translations)) {
        return false;
    }
    // Hash entries hold a string's index + 1 (0 is a free slot).
    for (std::uint64_t i = 0; i < hashSize; ++i) {
        std::uint32_t entry = 0;
        if (!words.at(hashTable + 4 * i, entry) || entry > count) {
            return false;
        }
    }
    return true;
}
