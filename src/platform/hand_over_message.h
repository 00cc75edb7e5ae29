#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a second Lumisto hands the first over the local socket: the files of
// its command line, each an absolute path followed by a zero byte. A Linux
// path holds any byte but zero, so newlines and names that are not UTF-8 pass
// as they are. An empty message only asks the first to come to the front.
// Bounded: at most kMaxHandOverPaths paths and kMaxHandOverBytes bytes.
constexpr std::size_t kMaxHandOverPaths = 10000;
constexpr std::size_t kMaxHandOverBytes = 4 * 1024 * 1024;

// The message for `paths`; relative paths, paths holding a zero byte and
// whatever lies beyond the bounds are left out.
std::string encodeHandOver(const std::vector<std::string>& paths);

// Takes a message as it arrives, in pieces of any size.
class HandOverReader {
public:
    // False once the message went over its bounds: what came within them is
    // kept, the rest is refused and the caller stops reading.
    bool feed(std::string_view bytes);
    // The complete paths so far; a last path without its zero byte (a message
    // cut short) is not among them.
    const std::vector<std::string>& paths() const { return m_paths; }
    // Paths left out: relative or empty ones, and one cut by the bounds.
    std::size_t refused() const { return m_refused; }
    bool overBounds() const { return m_overBounds; }

private:
    std::vector<std::string> m_paths;
    std::string m_partial;
    std::size_t m_bytes = 0;
    std::size_t m_refused = 0;
    bool m_overBounds = false;
};
