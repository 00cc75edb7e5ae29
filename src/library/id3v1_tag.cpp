/*
 * Takes three text fields from fixed offsets in the last 128 bytes of the tail, once the marker at
 * their front has matched.
 */
#include "library/id3v1_tag.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "library/tag_block_reader.h"
#include "platform/ansi_codec.h"

namespace {

constexpr std::size_t kTagSize = 128;
constexpr std::size_t kFieldSize = 30;

std::string field(const std::uint8_t* bytes) {
    const void* zero = std::memchr(bytes, 0, kFieldSize);
    const std::size_t length =
        zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes) : kFieldSize;
    return ansiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

}  // namespace

void readId3v1Tag(const TagTail& tail, TagInfo& tags) {
    if (tail.count < kTagSize) {
        return;
    }
    // Counts back from the end of the tail: with 200 bytes held, the tag starts at byte 72. The
    // size check above keeps this inside the buffer.
    const std::uint8_t* tag = tail.bytes + tail.count - kTagSize;
    if (std::memcmp(tag, "TAG", 3) != 0) {
        return;
    }
    tags.source = "id3v1";
    tags.title = field(tag + 3);
    tags.artist = field(tag + 33);
    tags.album = field(tag + 63);
}
