/*
 * Keeps a process-wide list of memory blocks that can be looked up by name. Names are reduced to a
 * 32-bit key, and the ANSI variants first convert to UTF-8 so that both kinds of name reach the
 * same key. Changes are made under the table's mutex, and an atomic copy of the entry count lets
 * lookups leave early while the list is empty.
 */
#include "io/memory_files.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "io/unicode.h"
#include "io/ansi_text.h"

namespace {

constexpr std::size_t kMaxAnsiName = 4096;

struct Entry {
    std::uint32_t key;
    std::size_t size;
    const std::uint8_t* data;
};

struct Table {
    std::mutex lock;
    std::vector<Entry> entries;
    // The number of entries, readable without the lock: most lookups happen
    // while nothing is registered (every file a playlist names is first
    // looked for here), and they then need neither the name's key nor the lock.
    std::atomic<std::size_t> count{0};
};

Table& table() {
    static Table t;
    return t;
}

bool registerKey(std::uint32_t key, const void* data, std::size_t size) {
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Removing the old entry first keeps keys unique, which lets unregisterKey and findMemoryFile
    // stop at the first match.
    std::erase_if(t.entries, [key](const Entry& e) { return e.key == key; });
    t.entries.push_back({key, size, static_cast<const std::uint8_t*>(data)});
    // Stored while the lock is still held, so the count follows the order of the changes; the
    // release pairs with the acquire in findMemoryFile.
    t.count.store(t.entries.size(), std::memory_order_release);
    return true;
}

bool unregisterKey(std::uint32_t key) {
    Table& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = std::find_if(t.entries.begin(), t.entries.end(), [key](const Entry& e) { return e.key == key; });
    if (it == t.entries.end()) {
        return false;
    }
    t.entries.erase(it);
    t.count.store(t.entries.size(), std::memory_order_release);
    return true;
}

// ANSI names convert like every other 8-bit text; overlong ones fail.
bool ansiNameToUtf8(std::string_view ansiName, std::string& utf8) {
    if (ansiName.empty() || ansiName.size() > kMaxAnsiName) {
        return false;
    }
    utf8 = decodeAnsiText(ansiName);
    // The limit applies twice: to the bytes before converting, and here to the UTF-16 units of the
    // result.
    return utf16Length(utf8) <= kMaxAnsiName;
}

}  // namespace

std::uint32_t memoryFileKey(std::string_view utf8Name) {
    std::uint32_t hash = 2166136261u;
    for (const char16_t unit : utf8ToUtf16(utf8Name)) {
        // Each unit is hashed low byte first, so the key is the same on any byte order. An empty
        // name would give the start value itself, but the register, unregister and find functions
        // refuse empty names.
        hash = (hash ^ static_cast<std::uint8_t>(unit & 0xFF)) * 16777619u;
        hash = (hash ^ static_cast<std::uint8_t>(unit >> 8)) * 16777619u;
    }
    return hash;
}

bool registerMemoryFile(const void* data, std::size_t size, std::string_view utf8Name) {
    if (utf8Name.empty()) {
        return false;
    }
    return registerKey(memoryFileKey(utf8Name), data, size);
}

bool registerMemoryFileAnsi(const void* data, std::size_t size, std::string_view ansiName) {
    std::string name;
    return ansiNameToUtf8(ansiName, name) && registerMemoryFile(data, size, name);
}

bool unregisterMemoryFile(std::string_view utf8Name) {
    return !utf8Name.empty() && unregisterKey(memoryFileKey(utf8Name));
}

bool unregisterMemoryFileAnsi(std::string_view ansiName) {
    std::string name;
    return ansiNameToUtf8(ansiName, name) && unregisterMemoryFile(name);
}

std::optional<std::span<const std::uint8_t>> findMemoryFile(std::string_view utf8Name) {
    Table& t = table();
    if (utf8Name.empty() || t.count.load(std::memory_order_acquire) == 0) {
        return std::nullopt;
    }
    const std::uint32_t key = memoryFileKey(utf8Name);
    // The lock covers the search only. The bytes are read after it is released, so a block must
    // stay alive until its readers have finished, not just until this returns.
    std::lock_guard<std::mutex> guard(t.lock);
    for (const Entry& e : t.entries) {
        if (e.key == key) {
            return std::span<const std::uint8_t>(e.data, e.size);
        }
    }
    return std::nullopt;
}

// The key is stored instead of the name, so the text behind utf8Name need not outlive the
// constructor.
ScopedMemoryFile::ScopedMemoryFile(const void* data, std::size_t size, std::string_view utf8Name)
    : m_key(memoryFileKey(utf8Name)), m_registered(registerMemoryFile(data, size, utf8Name)) {}

ScopedMemoryFile::~ScopedMemoryFile() {
    // A guard whose registration failed must not remove an entry it did not add.
    if (m_registered) {
        unregisterKey(m_key);
    }
}
