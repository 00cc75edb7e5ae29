/*
 * Gives tag parsers bounded front-to-back reading over a block of memory or a stretch of a file.
 * The integer and container helpers rest on the virtual read() and remaining(), so they work alike
 * on both. The file variant has no position of its own: it uses that of the shared TagBlockReader,
 * so moving that reader moves the source too.
 */
#include "library/tag_byte_source.h"

#include <algorithm>
#include <cstring>

#include "library/tag_block_reader.h"
#include "library/tag_text.h"

bool TagByteSource::readU32LE(std::uint32_t& value) {
    std::uint8_t b[4];
    if (read(b, 4) != 4) {
        return false;
    }
    value = loadU32LE(b);
    return true;
}

bool TagByteSource::readU32BE(std::uint32_t& value) {
    std::uint8_t b[4];
    if (read(b, 4) != 4) {
        return false;
    }
    value = loadU32BE(b);
    return true;
}

namespace {

// Fills a byte container with exactly n bytes of the source, or leaves it
// empty when the source cannot hold that many.
template <typename Container>
bool readInto(TagByteSource& source, std::uint64_t n, Container& out) {
    // A damaged length field can claim gigabytes, so it is checked before the resize allocates
    // them.
    if (n > source.remaining()) {
        return false;
    }
    out.resize(static_cast<std::size_t>(n));
    if (source.read(out.data(), out.size()) != out.size()) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

bool TagByteSource::readBytes(std::uint64_t n, std::vector<std::uint8_t>& out) {
    return readInto(*this, n, out);
}

bool TagByteSource::readText(std::uint64_t n, std::string& out) {
    return readInto(*this, n, out);
}

std::size_t SpanByteSource::read(void* buffer, std::size_t n) {
    // m_position never passes the size, so the subtraction cannot wrap.
    const std::size_t count = std::min(n, m_bytes.size() - m_position);
    if (count > 0) {
        std::memcpy(buffer, m_bytes.data() + m_position, count);
    }
    m_position += count;
    return count;
}

bool SpanByteSource::skip(std::uint64_t n) {
    if (n > remaining()) {
        // A skip that is too long uses up the source, so later reads return nothing.
        m_position = m_bytes.size();
        return false;
    }
    m_position += static_cast<std::size_t>(n);
    return true;
}

BlockByteSource::BlockByteSource(TagBlockReader& reader, std::int64_t end)
    : m_reader(reader), m_end(std::min(end, reader.size())) {}

std::size_t BlockByteSource::read(void* buffer, std::size_t n) {
    return m_reader.read(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(n, remaining())));
}

bool BlockByteSource::skip(std::uint64_t n) {
    if (n > remaining()) {
        m_reader.seekTo(m_end);
        return false;
    }
    return m_reader.skip(static_cast<std::int64_t>(n));
}

std::uint64_t BlockByteSource::remaining() const {
    // The shared reader may stand past m_end; the negative difference then counts as 0 instead of
    // wrapping to a huge unsigned value.
    const std::int64_t left = m_end - m_reader.tell();
    return left > 0 ? static_cast<std::uint64_t>(left) : 0;
}
