#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TagBlockReader;

// A run of bytes that a tag parser reads from front to back: a FLAC
// metadata block, an Ogg packet, a block of memory. Parsers read the small
// fields they need and skip the bodies they do not want, so a reader that
// only wants the title never reads a picture. `remaining` is an upper bound
// of what can still be read, which parsers check before they allocate.
class TagByteSource {
public:
    virtual ~TagByteSource() = default;
    virtual std::size_t read(void* buffer, std::size_t n) = 0;
    // False when fewer than n bytes remain.
    virtual bool skip(std::uint64_t n) = 0;
    virtual std::uint64_t remaining() const = 0;

    bool readU32LE(std::uint32_t& value);
    bool readU32BE(std::uint32_t& value);
    // Exactly n bytes into `out`, or false (and nothing allocated) when the
    // source cannot hold that many.
    bool readBytes(std::uint64_t n, std::vector<std::uint8_t>& out);
    bool readText(std::uint64_t n, std::string& out);
};

// A block of memory.
class SpanByteSource final : public TagByteSource {
public:
    explicit SpanByteSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::size_t read(void* buffer, std::size_t n) override;
    bool skip(std::uint64_t n) override;
    std::uint64_t remaining() const override { return m_bytes.size() - m_position; }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

// The bytes of a file from the reader's position up to `end` (an absolute
// offset), limited to the file's length.
class BlockByteSource final : public TagByteSource {
public:
    BlockByteSource(TagBlockReader& reader, std::int64_t end);
    std::size_t read(void* buffer, std::size_t n) override;
    bool skip(std::uint64_t n) override;
    std::uint64_t remaining() const override;

private:
    TagBlockReader& m_reader;
    std::int64_t m_end;
};
