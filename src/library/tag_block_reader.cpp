/*
 * Serves the small reads of a tag parser from one cached 4096-byte block, and fetches the last 160
 * bytes of a file on their own. Seeking only moves a logical position; the file is touched when a
 * read finds that position outside the cached block. The integer and string helpers go through
 * read(), so they share its position and block. Before each fetch read() seeks to an absolute
 * offset, so it does not depend on where other code left the FileReader.
 */
#include "library/tag_block_reader.h"

#include <cstring>

TagTail readTagTail(FileReader& reader) {
    TagTail tail;
    if (reader.seek(-static_cast<std::int64_t>(TagTail::kSize), SeekOrigin::End)) {
        tail.count = reader.read(tail.bytes, TagTail::kSize);
        // Having read up to the end, the file position is the file's length.
        tail.fileSize = reader.tell();
    } else if (reader.seek(0, SeekOrigin::Start)) {
        // A file shorter than the tail.
        tail.count = reader.read(tail.bytes, TagTail::kSize);
        tail.fileSize = static_cast<std::int64_t>(tail.count);
    }
    return tail;
}

TagBlockReader::TagBlockReader(FileReader& reader) : m_reader(reader) {}

bool TagBlockReader::seekTo(std::int64_t target) {
    if (target < 0) {
        return false;
    }
    m_position = target;
    return true;
}

std::size_t TagBlockReader::read(void* buffer, std::size_t n) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const std::int64_t blockEnd = m_blockStart + static_cast<std::int64_t>(m_blockLength);
        if (m_position >= m_blockStart && m_position < blockEnd) {
            // With the block at 0 and the position at 4090, a 10-byte read takes 6 bytes here,
            // then loads the block at 4096 for the other 4.
            const std::size_t available = static_cast<std::size_t>(blockEnd - m_position);
            const std::size_t count = n - done < available ? n - done : available;
            std::memcpy(out + done, m_block + (m_position - m_blockStart), count);
            done += count;
            m_position += static_cast<std::int64_t>(count);
            continue;
        }
        if (!m_reader.seek(m_position, SeekOrigin::Start)) {
            break;
        }
        // The cached block and its bounds stay as they are, so a later seek back into it still
        // needs no file access.
        if (n - done >= kBlockSize) {
            // Large reads (picture data) go straight to the caller.
            const std::size_t count = m_reader.read(out + done, n - done);
            done += count;
            m_position += static_cast<std::int64_t>(count);
            break;
        }
        m_blockStart = m_position;
        m_blockLength = m_reader.read(m_block, kBlockSize);
        // End of file. An empty block contains no position, so the next read asks the file again.
        if (m_blockLength == 0) {
            break;
        }
    }
    return done;
}

bool TagBlockReader::readU32BE(std::uint32_t& value) {
    std::uint8_t b[4];
    if (read(b, 4) != 4) {
        return false;
    }
    value = (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
            (static_cast<std::uint32_t>(b[2]) << 8) | b[3];
    return true;
}

// The terminator is consumed but not stored. After max bytes without one the result is still true;
// a file that ends first gives false and leaves the partial text in out.
bool TagBlockReader::readAnsiZ(std::string& out, std::size_t max) {
    out.clear();
    for (std::size_t i = 0; i < max; ++i) {
        std::uint8_t byte = 0;
        if (read(&byte, 1) != 1) {
            return false;
        }
        if (byte == 0) {
            return true;
        }
        out.push_back(static_cast<char>(byte));
    }
    return true;
}

bool TagBlockReader::readUtf16Z(std::u16string& out, std::size_t max) {
    out.clear();
    std::uint8_t mark[2];
    if (read(mark, 2) != 2) {
        return false;
    }
    // A byte order mark is required; without one the read fails with two bytes already consumed.
    // It does not count towards max, which is in 16-bit units.
    const bool bigEndian = mark[0] == 0xFE && mark[1] == 0xFF;
    if (!bigEndian && !(mark[0] == 0xFF && mark[1] == 0xFE)) {
        return false;
    }
    for (std::size_t i = 0; i < max; ++i) {
        std::uint8_t b[2];
        if (read(b, 2) != 2) {
            return false;
        }
        const auto unit = static_cast<char16_t>(bigEndian ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]);
        if (unit == 0) {
            return true;
        }
        out.push_back(unit);
    }
    return true;
}
