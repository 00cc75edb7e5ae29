/*
 * Builds the address of one request to the lyrics service. Title, artist and album are stripped of
 * punctuation and used twice, percent-encoded in the query and as plain bytes in the digest, so
 * both uses have to strip alike and take the same adapter address.
 */
#include "musicinfo/lookup_url.h"

#include <cstdio>

#include "io/unicode.h"
#include "musicinfo/md5.h"
#include "platform/mac_address.h"

namespace {

constexpr std::size_t kFieldLimit = 4095;

constexpr char16_t kWideMarks[] = {0xFF3B, 0xFF3D, 0xFF5B, 0xFF5D, 0xFF08, 0xFF09, 0xFF0E, 0xFF3C, 0xFF0F,
                                   0xFF1F, 0xFF07, 0xFF02, 0xFF0C, 0xFF1B, 0x3002, 0x2026, 0x2014};

}  // namespace

bool isLookupPunctuation(char32_t c) {
    // The range holds 94 characters; without the 62 letters and digits 32 remain, and the 17 wide
    // marks make 49. A space lies below the range and is kept.
    if (c >= 0x21 && c <= 0x7E) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        return !letter && !digit;
    }
    for (const char16_t mark : kWideMarks) {
        if (c == mark) {
            return true;
        }
    }
    return false;
}

std::string removeLookupPunctuation(std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    std::u16string kept;
    for (const char16_t unit : units) {
        // Testing single UTF-16 units is enough: no mark lies in the surrogate range, so pairs are
        // kept whole.
        if (!isLookupPunctuation(unit)) {
            kept.push_back(unit);
        }
    }
    std::string text = utf16ToUtf8(kept);
    if (text.size() > kFieldLimit) {
        std::size_t cut = kFieldLimit;
        // Steps back over continuation bytes (10xxxxxx). If a three-byte character fills bytes
        // 4094 to 4096, the cut moves from 4095 to 4094 and drops it whole.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
    }
    return text;
}

std::string percentEncodeBytes(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    char buffer[4];
    for (const char c : bytes) {
        // The inner cast keeps bytes from 0x80 up from being sign-extended: 0xE4 gives "%e4",
        // which with the final zero just fills the buffer.
        std::snprintf(buffer, sizeof buffer, "%%%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        text += buffer;
    }
    return text;
}

std::string lookupKey(std::string_view title, std::string_view artist, std::string_view album, std::string_view mac) {
    return md5Hex(removeLookupPunctuation(title) + removeLookupPunctuation(artist) + removeLookupPunctuation(album) +
                  std::string(mac));
}

std::string buildLookupUrl(std::string_view host, std::string_view title, std::string_view artist,
                           std::string_view album, std::string_view mac) {
    std::string url = "http://" + std::string(host) + "/api/?";
    url += "ti=" + percentEncodeBytes(removeLookupPunctuation(title));
    url += "&ar=" + percentEncodeBytes(removeLookupPunctuation(artist));
    url += "&al=" + percentEncodeBytes(removeLookupPunctuation(album));
    url += "&mac=" + std::string(mac);
    url += "&key=" + lookupKey(title, artist, album, mac);
    url += "&ver=1.0&lan=zh-cn&log=";
    return url;
}

const std::string& lookupMacAddress() {
    static const std::string address = firstAdapterAddress();
    return address;
}
