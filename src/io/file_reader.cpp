/*
 * Gives parsers one byte stream over either a disk file or a registered memory block, with text
 * decoding built on top. Opening looks in the memory table first and sets either m_memory or
 * m_file; every later call branches on which one is set. The number, string and line readers all
 * go through read or readByte, so they behave alike on both sources. An overlong 8-bit line sets a
 * flag that stops further line reading until a seek, close or open clears it.
 */
#include "io/file_reader.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "io/memory_files.h"
#include "io/regular_file.h"
#include "io/unicode.h"
#include "io/ansi_text.h"

namespace {

constexpr std::size_t kMaxAnsiName = 4096;
// No 8-bit code page needs more than four bytes for one UTF-16 unit, so a
// byte line longer than this cannot convert within the line limit.
constexpr std::size_t kMaxLineBytes = FileReader::kMaxLineUnits * 4;

}  // namespace

TextEncoding detectEncoding(std::string_view utf8Name) {
    FileReader reader;
    if (!reader.open(utf8Name)) {
        return TextEncoding::Ansi;
    }
    std::uint8_t mark[3] = {};
    const std::size_t n = reader.read(mark, sizeof mark);
    // The count is checked before the bytes, so a file shorter than a mark falls through to Ansi.
    // A two-byte file FF FE is still Utf16LE.
    if (n >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
        return TextEncoding::Utf8;
    }
    if (n >= 2 && mark[0] == 0xFF && mark[1] == 0xFE) {
        return TextEncoding::Utf16LE;
    }
    if (n >= 2 && mark[0] == 0xFE && mark[1] == 0xFF) {
        return TextEncoding::Utf16BE;
    }
    return TextEncoding::Ansi;
}

FileReader::~FileReader() {
    close();
}

// The member defaults already describe a closed reader, so the close() inside the assignment finds
// nothing to release.
FileReader::FileReader(FileReader&& other) noexcept {
    *this = std::move(other);
}

FileReader& FileReader::operator=(FileReader&& other) noexcept {
    if (this != &other) {
        close();
        // Emptying the other reader leaves the FILE with one owner; otherwise both destructors
        // would close it.
        m_file = std::exchange(other.m_file, nullptr);
        m_memory = std::exchange(other.m_memory, nullptr);
        m_memorySize = std::exchange(other.m_memorySize, 0);
        m_position = std::exchange(other.m_position, 0);
        m_textEnded = std::exchange(other.m_textEnded, false);
    }
    return *this;
}

bool FileReader::open(std::string_view utf8Name) {
    close();
    if (utf8Name.empty()) {
        return false;
    }
    if (const auto block = findMemoryFile(utf8Name)) {
        // An empty block still opens; it simply has no data.
        static const std::uint8_t kEmpty = 0;
        // A non-null m_memory is what marks a memory view, so a block without data needs some
        // address to point at. Its size of 0 keeps that byte from being read.
        m_memory = block->data() != nullptr ? block->data() : &kEmpty;
        m_memorySize = block->data() != nullptr ? block->size() : 0;
        m_position = 0;
        return true;
    }
    // Folders, named pipes and devices other than disks are refused before
    // anything reads from them.
    m_file = openRegularFile(std::string(utf8Name));
    return m_file != nullptr;
}

bool FileReader::openAnsi(std::string_view ansiName) {
    if (ansiName.size() > kMaxAnsiName) {
        // open() closes the previous source even when it fails, and this early exit keeps to the
        // same rule.
        close();
        return false;
    }
    return open(decodeAnsiText(ansiName));
}

void FileReader::close() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_memory = nullptr;
    m_memorySize = 0;
    m_position = 0;
    m_textEnded = false;
}

std::int64_t FileReader::size() const {
    if (m_memory != nullptr) {
        return static_cast<std::int64_t>(m_memorySize);
    }
    if (m_file == nullptr) {
        return 0;
    }
    struct stat info {};
    if (fstat(fileno(m_file), &info) != 0) {
        return 0;
    }
    return static_cast<std::int64_t>(info.st_size);
}

std::int64_t FileReader::tell() const {
    if (m_memory != nullptr) {
        return static_cast<std::int64_t>(m_position);
    }
    if (m_file == nullptr) {
        return 0;
    }
    return static_cast<std::int64_t>(ftello(m_file));
}

bool FileReader::seek(std::int64_t offset, SeekOrigin origin) {
    // Cleared before the target is checked, so even a refused seek lets readLine go on after an
    // overlong line.
    m_textEnded = false;
    if (m_memory != nullptr) {
        std::int64_t base = 0;
        if (origin == SeekOrigin::Current) {
            base = static_cast<std::int64_t>(m_position);
        } else if (origin == SeekOrigin::End) {
            base = static_cast<std::int64_t>(m_memorySize);
        }
        // Overflow-safe: both operands are far below 2^62 for real blocks.
        if (offset > INT64_MAX / 2 || offset < INT64_MIN / 2) {
            return false;
        }
        const std::int64_t target = base + offset;
        // In a block of 10 bytes the valid targets are 0 to 9: End with offset -1 gives 9, End
        // with offset 0 is refused. An empty block refuses every seek.
        if (target < 0 || target >= static_cast<std::int64_t>(m_memorySize)) {
            return false;
        }
        m_position = static_cast<std::size_t>(target);
        return true;
    }
    if (m_file == nullptr) {
        return false;
    }
    const int whence = origin == SeekOrigin::Start ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
    return fseeko(m_file, static_cast<off_t>(offset), whence) == 0;
}

std::size_t FileReader::read(void* buffer, std::size_t n) {
    if (m_memory != nullptr) {
        // Cannot wrap around: seek stays below the size and the readers stop at it, so m_position
        // never passes m_memorySize.
        const std::size_t left = m_memorySize - m_position;
        const std::size_t count = n < left ? n : left;
        if (count > 0) {
            std::memcpy(buffer, m_memory + m_position, count);
        }
        m_position += count;
        return count;
    }
    if (m_file == nullptr || n == 0) {
        return 0;
    }
    // A short count can mean the end of the file or a read error; callers see no difference.
    return std::fread(buffer, 1, n, m_file);
}

bool FileReader::readByte(std::uint8_t& byte) {
    if (m_memory != nullptr) {
        if (m_position >= m_memorySize) {
            return false;
        }
        byte = m_memory[m_position++];
        return true;
    }
    if (m_file == nullptr) {
        return false;
    }
    // Kept as int so that the byte FF stays distinct from EOF.
    const int c = std::getc(m_file);
    if (c == EOF) {
        return false;
    }
    byte = static_cast<std::uint8_t>(c);
    return true;
}

bool FileReader::readU16BE(std::uint16_t& value) {
    std::uint8_t b[2];
    // On a short read the value is left alone, but the bytes that were read stay consumed.
    if (read(b, 2) != 2) {
        return false;
    }
    value = static_cast<std::uint16_t>((b[0] << 8) | b[1]);
    return true;
}

bool FileReader::readU32BE(std::uint32_t& value) {
    std::uint8_t b[4];
    if (read(b, 4) != 4) {
        return false;
    }
    // The casts come before the shifts because a byte promotes to signed int, where a first byte
    // of 80 or more (hex) shifted by 24 would not fit.
    value = (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
            (static_cast<std::uint32_t>(b[2]) << 8) | b[3];
    return true;
}

bool FileReader::readAnsiZ(std::string& out, std::size_t max) {
    out.clear();
    // When max is reached, a zero that follows is not consumed: with max 3 and the bytes "abc" and
    // zero, the zero is the next byte read. After a false return, out holds what came before the
    // end.
    for (std::size_t i = 0; i < max; ++i) {
        std::uint8_t byte = 0;
        if (!readByte(byte)) {
            return false;
        }
        if (byte == 0) {
            return true;
        }
        out.push_back(static_cast<char>(byte));
    }
    return true;
}

bool FileReader::readUtf16Z(std::u16string& out, std::size_t max) {
    out.clear();
    std::uint8_t mark[2];
    // The mark does not count towards max, and it stays consumed when it is refused.
    if (read(mark, 2) != 2) {
        return false;
    }
    bool bigEndian = false;
    if (mark[0] == 0xFE && mark[1] == 0xFF) {
        bigEndian = true;
    } else if (!(mark[0] == 0xFF && mark[1] == 0xFE)) {
        return false;
    }
    for (std::size_t i = 0; i < max; ++i) {
        std::uint8_t b[2];
        if (read(b, 2) != 2) {
            return false;
        }
        // The bytes 41 00 give U+0041 in little-endian order and U+4100 in big-endian order.
        const auto unit = static_cast<char16_t>(bigEndian ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]);
        if (unit == 0) {
            return true;
        }
        out.push_back(unit);
    }
    return true;
}

// The bytes are skipped without being compared, so call this at the start of the data, with the
// encoding detectEncoding gave for the same file.
void FileReader::skipMark(TextEncoding encoding) {
    std::uint8_t mark[3];
    if (encoding == TextEncoding::Utf8) {
        read(mark, 3);
    } else if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
        read(mark, 2);
    }
}

void FileReader::unread(std::size_t n) {
    if (m_memory != nullptr) {
        m_position -= n;
    } else if (m_file != nullptr) {
        // A seek rather than ungetc, which guarantees only one byte of pushback, while the UTF-16
        // reader may return two. The seek also clears the end-of-file state.
        std::fseek(m_file, -static_cast<long>(n), SEEK_CUR);
    }
}

// A line ends at LF, at CR, or at the pair CR LF: files from old Macs end
// their lines with CR alone, and reading CR as nothing would join a whole
// file into one line.
bool FileReader::readLine(std::string& line, TextEncoding encoding) {
    line.clear();
    if (m_textEnded) {
        return false;
    }
    if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
        const auto unitOf = [encoding](const std::uint8_t* b) {
            return static_cast<char16_t>(encoding == TextEncoding::Utf16BE ? (b[0] << 8) | b[1] : (b[1] << 8) | b[0]);
        };
        std::u16string units;
        std::uint8_t b[2];
        while (read(b, 2) == 2) {
            const char16_t unit = unitOf(b);
            if (unit == u'\r' || unit == u'\n') {
                if (unit == u'\r') {
                    // A CR needs a look at the next unit. Anything but LF starts the next line and
                    // is put back, even a single odd byte at the end, which is why the count
                    // actually read is returned and not always 2.
                    const std::size_t got = read(b, 2);
                    if (got != 2 || unitOf(b) != u'\n') {
                        unread(got);
                    }
                }
                line = utf16ToUtf8(units);
                return true;
            }
            units.push_back(unit);
        }
        line = utf16ToUtf8(units);
        // A last line without a line end still counts if it has units. A lone trailing byte is
        // dropped.
        return !units.empty();
    }

    std::string bytes;
    bool ended = false;
    std::uint8_t byte = 0;
    while (readByte(byte)) {
        if (byte == '\r' || byte == '\n') {
            std::uint8_t next = 0;
            // If the data ends right after CR there is nothing to put back, and the line still
            // counts as ended.
            if (byte == '\r' && readByte(next) && next != '\n') {
                unread(1);
            }
            ended = true;
            break;
        }
        // Tested before the byte is stored, so 32768 bytes (8192 * 4) are accepted and one more
        // stops the reading. This bounds memory when a file has no line ends.
        if (bytes.size() >= kMaxLineBytes) {
            m_textEnded = true;
            return false;
        }
        bytes.push_back(static_cast<char>(byte));
    }
    // An empty line has ended set and returns true with empty text; only the real end of the data
    // gives false here.
    if (!ended && bytes.empty()) {
        return false;
    }
    std::string converted = encoding == TextEncoding::Utf8 ? utf16ToUtf8(utf8ToUtf16(bytes)) : decodeAnsiText(bytes);
    // The byte limit alone is not enough: 9000 ASCII letters in UTF-8 pass it but make 9000 units,
    // more than 8192.
    if (utf16Length(converted) > kMaxLineUnits) {
        m_textEnded = true;
        return false;
    }
    line = std::move(converted);
    return true;
}

// The span points into the registered block, so it is valid only while that block is kept alive.
std::span<const std::uint8_t> FileReader::memoryView() const {
    if (m_memory == nullptr) {
        return {};
    }
    return {m_memory, m_memorySize};
}
