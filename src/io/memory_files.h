#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// A process-wide table of named memory blocks that FileReader opens as if they
// were files (a picture from a tag, a database blob, built-in artwork). The
// table does not copy or own the data: whoever registers a block keeps it alive
// until it unregisters it. Names are told apart by their 32-bit FNV-1a hash
// over the name's UTF-16LE bytes, so two names with equal hashes are one entry.
// Every operation takes the table's lock; any thread may call them.

// FNV-1a (offset basis 2166136261, prime 16777619) over the UTF-16LE bytes of
// a UTF-8 name, without a terminator.
std::uint32_t memoryFileKey(std::string_view utf8Name);

// Registers `data` under a UTF-8 name, replacing an entry with the same key.
// An empty name fails.
bool registerMemoryFile(const void* data, std::size_t size, std::string_view utf8Name);
// The same with a name in the ANSI code page (at most 4096 characters).
bool registerMemoryFileAnsi(const void* data, std::size_t size, std::string_view ansiName);

// Removes the entry with the name's key; false when there is none.
bool unregisterMemoryFile(std::string_view utf8Name);
bool unregisterMemoryFileAnsi(std::string_view ansiName);

// The block registered under the name, if any.
std::optional<std::span<const std::uint8_t>> findMemoryFile(std::string_view utf8Name);

// Keeps a block registered for the lifetime of the guard.
class ScopedMemoryFile {
public:
    ScopedMemoryFile(const void* data, std::size_t size, std::string_view utf8Name);
    ~ScopedMemoryFile();
    ScopedMemoryFile(const ScopedMemoryFile&) = delete;
    ScopedMemoryFile& operator=(const ScopedMemoryFile&) = delete;
    bool registered() const { return m_registered; }

private:
    std::uint32_t m_key;
    bool m_registered;
};
