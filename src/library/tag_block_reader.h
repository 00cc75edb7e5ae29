#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/file_reader.h"

// Reads a tag's header area through one block buffer over a FileReader, so
// walking many small frame headers costs one read of the disk file instead of
// a seek and a read per header (the C library drops its buffer on every
// seek). Bodies outside the block are still skipped by seeking, never read.
// A seek may go past the end; reads there return nothing.
// The last bytes of a file, where an ID3v1 tag and an APE tag's footer
// before it end, read with one seek and one read for both readers (files are
// tag-read by the thousand while adding, and most have neither).
struct TagTail {
    static constexpr std::size_t kSize = 160;
    std::uint8_t bytes[kSize] = {};
    std::size_t count = 0;  // the file's last `count` bytes (fewer when the file is shorter)
    std::int64_t fileSize = 0;
};
TagTail readTagTail(FileReader& reader);

class TagBlockReader {
public:
    explicit TagBlockReader(FileReader& reader);

    // The file's length (asked of the file once, when first needed).
    std::int64_t size() const {
        if (m_size < 0) {
            m_size = m_reader.size();
        }
        return m_size;
    }
    std::int64_t tell() const { return m_position; }
    // Absolute or relative to the current position; false for a negative target.
    bool seekTo(std::int64_t target);
    bool skip(std::int64_t count) { return seekTo(m_position + count); }

    std::size_t read(void* buffer, std::size_t n);
    bool readU32BE(std::uint32_t& value);
    // As FileReader::readAnsiZ and FileReader::readUtf16Z.
    bool readAnsiZ(std::string& out, std::size_t max);
    bool readUtf16Z(std::u16string& out, std::size_t max);

private:
    static constexpr std::size_t kBlockSize = 4096;

    FileReader& m_reader;
    mutable std::int64_t m_size = -1;
    std::int64_t m_position = 0;
    std::int64_t m_blockStart = 0;
    std::size_t m_blockLength = 0;
    std::uint8_t m_block[kBlockSize];
};
