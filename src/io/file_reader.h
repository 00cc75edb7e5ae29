#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

// How a text file is encoded, told by its byte-order mark.
enum class TextEncoding : int {
    Ansi = 1,     // no mark (also the answer when the file cannot be opened)
    Utf8 = 2,     // EF BB BF
    Utf16LE = 3,  // FF FE
    Utf16BE = 4,  // FE FF
};

// Opens the name like FileReader::open (memory files first) and looks at its mark.
TextEncoding detectEncoding(std::string_view utf8Name);

enum class SeekOrigin { Start, Current, End };

// The one reader every parser uses: a disk file opened read-only, or a block
// registered in MemoryFiles under the same name (which wins over a disk file).
// A memory view reads the registered block in place, without copying it.
// Belongs to one thread at a time. Names are UTF-8 paths.
class FileReader {
public:
    // Longest line, in UTF-16 units, that readLine returns from 8-bit text.
    static constexpr std::size_t kMaxLineUnits = 8192;

    FileReader() = default;
    ~FileReader();
    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&& other) noexcept;
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Closes what was open, then opens the memory block registered under the
    // name or else the disk file. An empty name fails.
    bool open(std::string_view utf8Name);
    // The name is in the ANSI code page (at most 4096 characters).
    bool openAnsi(std::string_view ansiName);
    void close();

    bool isOpen() const { return m_file != nullptr || m_memory != nullptr; }
    bool isMemory() const { return m_memory != nullptr; }

    // Length in bytes; the position is kept.
    std::int64_t size() const;
    std::int64_t tell() const;
    // Disk: the system's seek (which may go past the end). Memory: the target
    // must satisfy 0 <= target < size, otherwise false and the position stays.
    bool seek(std::int64_t offset, SeekOrigin origin);

    // Copies up to n bytes and advances; returns the count copied.
    std::size_t read(void* buffer, std::size_t n);
    bool readU16BE(std::uint16_t& value);
    bool readU32BE(std::uint32_t& value);
    // Bytes up to and including a zero byte, at most `max` bytes (the zero is
    // not stored). True when a zero was read or `max` reached, false at the end
    // of the data.
    bool readAnsiZ(std::string& out, std::size_t max);
    // A 2-byte mark (FF FE little-endian, FE FF big-endian), then characters up
    // to a zero character or `max` characters. Another mark gives false, as
    // does the end of the data before a zero or `max`.
    bool readUtf16Z(std::u16string& out, std::size_t max);

    // Skips the byte-order mark of `encoding` (3 bytes for UTF-8, 2 for UTF-16).
    void skipMark(TextEncoding encoding);

    // Reads one line as UTF-8. A line ends at LF, CR or CR LF (one end). 8-bit
    // lines are converted from UTF-8 or the ANSI code page; one that would
    // exceed kMaxLineUnits ends the reading as if the data had ended. True
    // when a line end ended the line or something was stored before the end
    // of the data; false at the end.
    bool readLine(std::string& line, TextEncoding encoding);

    // The whole block of a memory view (empty for a disk file).
    std::span<const std::uint8_t> memoryView() const;

private:
    bool readByte(std::uint8_t& byte);
    // Steps back over the last n bytes read (n of them were read just now).
    void unread(std::size_t n);

    std::FILE* m_file = nullptr;
    const std::uint8_t* m_memory = nullptr;
    std::size_t m_memorySize = 0;
    std::size_t m_position = 0;  // memory views only
    bool m_textEnded = false;
};
