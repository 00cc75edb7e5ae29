/*
 * Turns frame bodies already held in memory into text, pictures and lyric lines. The picture and
 * lyric decoders peel fields off the front of a shrinking span with takeTerminated, then hand each
 * piece to the converter its encoding calls for. Each field starts where the one before it ended,
 * so the order of the steps is the layout of the frame. The spans are views into the caller's
 * bytes, while the returned values hold copies. Nothing is kept between calls.
 */
#include "library/id3v2_frames.h"

#include <cstring>
#include <string_view>

#include "io/unicode.h"
#include "library/tag_text.h"
#include "platform/ansi_codec.h"

namespace {

bool isWide(std::uint8_t encoding) {
    return encoding == 1 || encoding == 2;
}

// The length of a terminated string at the front of `bytes`: up to its
// zero byte (zero 16-bit unit in the wide encodings), and the bytes the
// terminator takes. Nothing when there is no terminator.
std::optional<std::pair<std::size_t, std::size_t>> terminated(std::uint8_t encoding,
                                                              std::span<const std::uint8_t> bytes) {
    if (isWide(encoding)) {
        // Steps by whole 16-bit units, so two zero bytes that belong to different units do not
        // count: 41 00 00 01 holds no terminator. An odd last byte is not looked at.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            if (bytes[i] == 0 && bytes[i + 1] == 0) {
                return std::make_pair(i, std::size_t{2});
            }
        }
        return std::nullopt;
    }
    const void* zero = std::memchr(bytes.data(), 0, bytes.size());
    if (zero == nullptr) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes.data()),
                          std::size_t{1});
}

// Splits a terminated string off the front of `rest`.
std::optional<std::span<const std::uint8_t>> takeTerminated(std::uint8_t encoding,
                                                            std::span<const std::uint8_t>& rest) {
    const auto found = terminated(encoding, rest);
    if (!found) {
        return std::nullopt;
    }
    // The text is cut before `rest` moves on, and `rest` stays as it was when there is no
    // terminator. From 61 62 00 63 the text is 61 62 and 63 remains.
    const std::span<const std::uint8_t> text = rest.first(found->first);
    rest = rest.subspan(found->first + found->second);
    return text;
}

std::string_view asChars(std::span<const std::uint8_t> bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Text without the line breaks a synchronised lyric puts around its entries.
std::string withoutLineBreaks(std::string text) {
    // Only the ends are trimmed; breaks between words stay. A text of nothing but line breaks
    // becomes empty.
    const std::size_t first = text.find_first_not_of("\r\n");
    if (first == std::string::npos) {
        return std::string();
    }
    const std::size_t last = text.find_last_not_of("\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string id3TextFrameValue(std::uint8_t encoding, const std::uint8_t* bytes, std::size_t size) {
    if (encoding == 0) {
        const void* zero = std::memchr(bytes, 0, size);
        const std::size_t length =
            zero != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes) : size;
        return ansiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), length));
    }
    if (size < 2) {
        return std::string();
    }
    const bool bigEndian = bytes[0] == 0xFE && bytes[1] == 0xFF;
    std::u16string units;
    // Starts behind the two bytes of the mark, which are not part of the text. FF FE 41 00 and FE
    // FF 00 41 both give the unit 0x0041. An odd last byte is dropped.
    for (std::size_t i = 2; i + 1 < size; i += 2) {
        const auto unit =
            static_cast<char16_t>(bigEndian ? (bytes[i] << 8) | bytes[i + 1] : (bytes[i + 1] << 8) | bytes[i]);
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    return utf16ToUtf8(units);
}

std::string id3Text(std::uint8_t encoding, std::span<const std::uint8_t> bytes) {
    // The cut comes before conversion, with the terminator width of the encoding. Text without a
    // terminator runs to the end of the span.
    if (const auto found = terminated(encoding, bytes)) {
        bytes = bytes.first(found->first);
    }
    switch (encoding) {
    case 0:
        return ansiToUtf8(asChars(bytes));
    case 1:
        return utf16WithOptionalMark(bytes, false);
    case 2:
        return utf16FromTag(bytes, true);
    case 3:
        return utf8FromTag(asChars(bytes));
    default:
        // An encoding byte above 3 gives an empty text, not a failure, so a caller cannot tell it
        // from an empty value.
        return std::string();
    }
}

std::string id3TextFrame(std::span<const std::uint8_t> body) {
    if (body.empty()) {
        return std::string();
    }
    return id3Text(body[0], body.subspan(1));
}

std::optional<TagPicture> id3PictureFrame(int version, std::span<const std::uint8_t> body) {
    if (body.empty()) {
        return std::nullopt;
    }
    const std::uint8_t encoding = body[0];
    // From here `rest` holds what is still undecoded; each step below removes one field from its
    // front.
    std::span<const std::uint8_t> rest = body.subspan(1);
    TagPicture picture;
    if (version == 2) {
        if (rest.size() < 3) {
            return std::nullopt;
        }
        std::string format(asChars(rest.first(3)));
        rest = rest.subspan(3);
        for (char& c : format) {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        // "JPG" is lowered first and becomes "image/jpeg", since the subtype is not spelled like
        // the format; "PNG" simply becomes "image/png".
        picture.mime_type = "image/" + (format == "jpg" ? std::string("jpeg") : latin1ToUtf8(format));
    } else {
        // The MIME type ends at a single zero byte whatever the frame's encoding, hence the fixed
        // 0.
        const auto mime = takeTerminated(0, rest);
        if (!mime) {
            return std::nullopt;
        }
        picture.mime_type = latin1ToUtf8(asChars(*mime));
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    picture.picture_type = rest[0];
    rest = rest.subspan(1);
    if (version == 3) {
        // The description is UTF-16 when it starts with a byte-order mark,
        // whatever the encoding byte says, and ANSI otherwise.
        const bool marked =
            rest.size() >= 2 && ((rest[0] == 0xFF && rest[1] == 0xFE) || (rest[0] == 0xFE && rest[1] == 0xFF));
        // The terminator width has to follow the same choice as the conversion. In FF FE 41 00 00
        // 00 a one-byte search would stop after 41 and leave the remaining zeros at the front of
        // the picture data.
        const auto description = takeTerminated(marked ? 1 : 0, rest);
        if (!description) {
            return std::nullopt;
        }
        picture.description = marked ? utf16WithOptionalMark(*description, false) : ansiToUtf8(asChars(*description));
    } else {
        const auto description = takeTerminated(encoding, rest);
        if (!description) {
            return std::nullopt;
        }
        picture.description = id3Text(encoding, *description);
    }
    if (rest.empty()) {
        return std::nullopt;
    }
    // The data has no terminator or length of its own: all that is left of the body belongs to the
    // picture.
    picture.data.assign(rest.begin(), rest.end());
    return picture;
}

std::optional<std::string> id3UnsyncedLyricFrame(std::span<const std::uint8_t> body) {
    // One encoding byte and three language bytes come before the description.
    if (body.size() < 4) {
        return std::nullopt;
    }
    const std::uint8_t encoding = body[0];
    std::span<const std::uint8_t> rest = body.subspan(4);
    // The description is not kept, but its terminator has to be found to know where the lyric
    // starts.
    if (!takeTerminated(encoding, rest)) {
        return std::nullopt;
    }
    return id3Text(encoding, rest);
}

std::optional<std::vector<SyncedLyricLine>> id3SyncedLyricFrame(std::span<const std::uint8_t> body) {
    constexpr std::uint8_t kMilliseconds = 2;
    // Six fixed bytes come first: encoding, three of language, time-stamp format and content type.
    // The size is tested before byte 4 is read.
    if (body.size() < 6 || body[4] != kMilliseconds) {
        return std::nullopt;
    }
    const std::uint8_t encoding = body[0];
    std::span<const std::uint8_t> rest = body.subspan(6);
    if (!takeTerminated(encoding, rest)) {
        return std::nullopt;
    }
    std::vector<SyncedLyricLine> lines;
    while (!rest.empty()) {
        const auto text = takeTerminated(encoding, rest);
        // An incomplete last entry is dropped and the lines before it are kept. Each full pass
        // consumes at least a terminator and four time bytes, so the loop ends.
        if (!text || rest.size() < 4) {
            break;
        }
        const std::uint32_t time = loadU32BE(rest.data());
        rest = rest.subspan(4);
        // Times beyond the signed 32-bit range are held at its maximum; 0x80000000 would otherwise
        // turn negative in the cast.
        lines.push_back({time > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<std::int32_t>(time),
                         withoutLineBreaks(id3Text(encoding, *text))});
    }
    return lines;
}

std::vector<std::uint8_t> id3Resynchronised(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out.push_back(bytes[i]);
        // The FF is already copied, so only the zero after it is stepped over. FF 00 00 becomes FF
        // 00, and an FF at the very end is kept.
        if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0x00) {
            ++i;
        }
    }
    return out;
}
