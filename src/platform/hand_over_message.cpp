/*
 * Builds and takes apart a message of zero-terminated absolute paths. The reader accepts pieces
 * cut anywhere: a path split between two feeds waits in m_partial until its zero byte comes. Both
 * sides apply the same limits, so a message built here does not put the reader over its bounds.
 */
#include "platform/hand_over_message.h"

#include <algorithm>

std::string encodeHandOver(const std::vector<std::string>& paths) {
    std::string message;
    std::size_t count = 0;
    for (const std::string& path : paths) {
        if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos) {
            continue;
        }
        // The extra 1 is the zero byte. The first path that does not fit ends the list, even if a
        // shorter one follows.
        if (count == kMaxHandOverPaths || message.size() + path.size() + 1 > kMaxHandOverBytes) {
            break;
        }
        message += path;
        message += '\0';
        ++count;
    }
    return message;
}

bool HandOverReader::feed(std::string_view bytes) {
    if (m_overBounds) {
        return false;
    }
    // Cannot wrap below zero, since m_bytes grows only by pieces already cut to this room.
    const std::size_t room = kMaxHandOverBytes - m_bytes;
    const bool cut = bytes.size() > room;
    bytes = bytes.substr(0, std::min(bytes.size(), room));
    m_bytes += bytes.size();
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\0');
        if (end == std::string_view::npos) {
            m_partial.append(bytes);
            break;
        }
        m_partial.append(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
        if (m_partial.empty() || m_partial[0] != '/') {
            ++m_refused;
        } else if (m_paths.size() == kMaxHandOverPaths) {
            ++m_refused;
            m_overBounds = true;
            m_partial.clear();
            return false;
        } else {
            m_paths.push_back(std::move(m_partial));
        }
        m_partial.clear();
    }
    if (cut) {
        m_overBounds = true;
        if (!m_partial.empty()) {
            ++m_refused;
            m_partial.clear();
        }
        return false;
    }
    return true;
}
