#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// ID3v2 tags built in memory, for the tests of tag reading and of what is
// made of the tags (cover pictures).
namespace id3 {

inline std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string synchsafe(std::uint32_t v) {
    return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F),
            static_cast<char>((v >> 7) & 0x7F), static_cast<char>(v & 0x7F)};
}

// An ID3v2 frame: identifier, big-endian size, two flag bytes, body.
inline std::string frame(const std::string& id, const std::string& body) {
    return id + be32(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
}

inline std::string textFrame(const std::string& id, const std::string& latin1) {
    return frame(id, std::string(1, '\0') + latin1);
}

// An APIC frame with an ANSI-coded empty description.
inline std::string pictureFrame(const std::string& mimeType, int pictureType, const std::string& data) {
    return frame("APIC", std::string(1, '\0') + mimeType + std::string(1, '\0') + static_cast<char>(pictureType) +
                             std::string(1, '\0') + data);
}

// An ID3v2 tag of the given major version around the frames (plus padding).
inline std::string tag(const std::string& frames, char major = 3, char flags = 0, std::size_t padding = 0) {
    const std::string body = frames + std::string(padding, '\0');
    return std::string("ID3") + major + '\0' + flags + synchsafe(static_cast<std::uint32_t>(body.size())) + body;
}

}  // namespace id3
