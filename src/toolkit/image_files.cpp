/*
 * Loads pictures into a CImage32 by file extension, by MIME type with a check of the data as
 * fallback, or by an explicit format code with a target size. BMP, GIF, JPEG and PNG share one
 * path: read the bytes, probe the picture's size, choose the output size, create the image, then
 * decode straight into its rows. PSD and RLE hand the bytes to their own decoders and, when a
 * fitted size is wanted, are resized afterwards. The target is emptied before any work begins, so
 * an early return cannot leave an old picture behind.
 */
#include "toolkit/image_files.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/file_reader.h"
#include "platform/image_decoder.h"
#include "toolkit/picture_probe.h"
#include "toolkit/psd_format.h"
#include "toolkit/rle_format.h"

namespace {

// The bytes of a file: a memory file is read in place, a disk file is read
// whole into `storage`.
std::optional<std::span<const std::uint8_t>> readAll(std::string_view name, std::vector<std::uint8_t>& storage) {
    // The returned span points either into the memory file or into `storage`, so the caller must
    // keep `storage` alive and unchanged while it uses the span.
    FileReader reader;
    if (!reader.open(name)) {
        return std::nullopt;
    }
    if (reader.isMemory()) {
        return reader.memoryView();
    }
    const std::int64_t size = reader.size();
    // Must come before the cast, which would turn a negative size into an enormous allocation.
    if (size < 0) {
        return std::nullopt;
    }
    storage.resize(static_cast<std::size_t>(size));
    // A short read counts as failure, so no decoder sees a partly filled buffer. An empty file
    // passes as an empty span and is left to the probe or decoder to judge.
    if (reader.read(storage.data(), storage.size()) != storage.size()) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(storage);
}

using Probe = std::optional<PictureSize> (*)(std::span<const std::uint8_t>);

// Decodes at the size `sizeFor` gives for the picture's own size.
template <typename SizeFor>
bool loadPicture(CImage32& target, std::string_view name, Probe probe, PictureKind kind, SizeFor sizeFor) {
    target.Destroy();
    std::vector<std::uint8_t> storage;
    const auto data = readAll(name, storage);
    if (!data) {
        return false;
    }
    const std::optional<PictureSize> probed = probe(*data);
    if (!probed || probed->width < 1 || probed->height < 1) {
        return false;
    }
    // `sizeFor` only sees sizes of at least 1 x 1, because failed or degenerate probes have
    // already returned.
    const PictureSize size = sizeFor(*probed);
    // The decoder writes through the row table, so the image must exist first, and the same call
    // serves either row order in memory. A decode that fails may have written some rows, hence the
    // Destroy.
    if (!target.CreateImage(size.width, size.height, false) ||
        !decodePicture(*data, kind, size.width, size.height, target.rows)) {
        target.Destroy();
        return false;
    }
    return true;
}

bool loadPicture(CImage32& target, std::string_view name, Probe probe, PictureKind kind) {
    return loadPicture(target, name, probe, kind, fitPictureSize);
}

using Decoder = bool (*)(std::span<const std::uint8_t>, CImage32&);

// There is no probe or size choice here: the decoder receives the raw bytes and the emptied
// target, and its verdict is passed on.
bool loadOwnFormat(CImage32& target, std::string_view name, Decoder decode) {
    target.Destroy();
    std::vector<std::uint8_t> storage;
    const auto data = readAll(name, storage);
    return data && decode(*data, target);
}

// The size of a picture of `size` in a w x h box: exactly the box, or its
// own proportions with the longer side filling the box.
PictureSize fittedSize(PictureSize size, int w, int h, bool keepAspect) {
    // A size without extent has no proportions to keep and would lead to a division by zero below.
    if (!keepAspect || size.width < 1 || size.height < 1) {
        return {w, h};
    }
    // Compares the two scales by cross-multiplying, in 64 bits and without fractions. For 400 x
    // 300 in a 100 x 100 box, byWidth is 30000 and byHeight 40000, so the width fills the box and
    // the height is (30000 + 200) / 400 = 75. Adding half the divisor rounds to nearest, and the
    // minimum of 1 keeps very thin pictures alive: 1000 x 1 in the same box would otherwise get
    // height 0.
    const std::int64_t byWidth = static_cast<std::int64_t>(size.height) * w;  // height at full width, x width
    const std::int64_t byHeight = static_cast<std::int64_t>(size.width) * h;
    if (byWidth <= byHeight) {
        return {w, static_cast<int>(std::max<std::int64_t>(1, (byWidth + size.width / 2) / size.width))};
    }
    return {static_cast<int>(std::max<std::int64_t>(1, (byHeight + size.height / 2) / size.height)), h};
}

bool decodeFitted(CImage32& target, std::string_view name, Probe probe, PictureKind kind, int w, int h,
                  bool keepAspect) {
    return loadPicture(target, name, probe, kind, [&](PictureSize size) { return fittedSize(size, w, h, keepAspect); });
}

// Changes only a to z and ignores the locale, so the bytes of a UTF-8 name pass through untouched.
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// In this and the next three loaders the probe and the picture kind must name the same format,
// since the size from one is used to decode with the other.
bool LoadBmp(CImage32& target, std::string_view name) {
    return loadPicture(target, name, probeBmpSize, PictureKind::Bmp);
}

bool LoadGif(CImage32& target, std::string_view name) {
    return loadPicture(target, name, probeGifSize, PictureKind::Gif);
}

bool LoadJpg(CImage32& target, std::string_view name) {
    return loadPicture(target, name, probeJpgSize, PictureKind::Jpeg);
}

bool LoadPng(CImage32& target, std::string_view name) {
    return loadPicture(target, name, probePngSize, PictureKind::Png);
}

bool LoadPsd(CImage32& target, std::string_view name) {
    return loadOwnFormat(target, name, decodePsd);
}

bool LoadRle(CImage32& target, std::string_view name) {
    return loadOwnFormat(target, name, decodeRle);
}

bool LoadImageFile(CImage32& target, std::string_view name) {
    // Needed here although the loaders empty the target themselves, because several paths below
    // return without reaching one.
    target.Destroy();
    // The search covers the whole path, so a dot in a folder name can be the one found: "a.b/c"
    // yields "B/C", which matches no loader.
    const std::size_t dot = name.rfind('.');
    if (name.empty() || dot == std::string_view::npos || dot == 0) {
        return false;
    }
    std::string extension;
    for (const char c : name.substr(dot + 1)) {
        extension += upperAscii(c);
    }
    using Loader = bool (*)(CImage32&, std::string_view);
    static constexpr std::pair<const char*, Loader> kLoaders[] = {
        {"BMP", LoadBmp}, {"GIF", LoadGif}, {"JPG", LoadJpg}, {"PNG", LoadPng}, {"PSD", LoadPsd}, {"RLE", LoadRle},
    };
    // The extension alone decides. If the chosen loader fails, the file's content is not examined
    // for another format.
    for (const auto& [ext, loader] : kLoaders) {
        if (extension == ext) {
            return loader(target, name);
        }
    }
    return false;
}

int DetectImageFormat(std::string_view name) {
    FileReader reader;
    std::uint16_t magic = 0;
    // A file shorter than two bytes fails the read and is reported as unknown, just like one that
    // cannot be opened.
    if (!reader.open(name) || !reader.readU16BE(magic)) {
        return kImageFormatUnknown;
    }
    // The first byte of the file is the high half of the value, so "BM" (42 4D) arrives as 0x424D.
    switch (magic) {
    case 0x424D:
        return kImageFormatBmp;
    case 0x4749:
        return kImageFormatGif;
    case 0xFFD8:
        return kImageFormatJpeg;
    case 0x8950:
        return kImageFormatPng;
    case 0x3842:
        return kImageFormatPsd;
    case 0x524C:
        return kImageFormatRle;
    default:
        return kImageFormatUnknown;
    }
}

int ImageFormatOfMimeType(std::string_view mimeType) {
    static constexpr std::pair<const char*, int> kByMime[] = {
        {"image/jpeg", kImageFormatJpeg}, {"image/jpg", kImageFormatJpeg}, {"image/gif", kImageFormatGif},
        {"image/bmp", kImageFormatBmp},   {"image/png", kImageFormatPng},
    };
    // The whole string must match after lowering, so a type with parameters or surrounding spaces
    // is unknown.
    std::string mime;
    for (const char c : mimeType) {
        mime += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (const auto& [type, code] : kByMime) {
        if (mime == type) {
            return code;
        }
    }
    return kImageFormatUnknown;
}

bool LoadTagPicture(CImage32& target, std::string_view name, std::string_view mimeType) {
    using Loader = bool (*)(CImage32&, std::string_view);
    static constexpr std::pair<int, Loader> kLoaders[] = {
        {kImageFormatBmp, LoadBmp}, {kImageFormatGif, LoadGif}, {kImageFormatJpeg, LoadJpg},
        {kImageFormatPng, LoadPng}, {kImageFormatPsd, LoadPsd}, {kImageFormatRle, LoadRle},
    };
    // An unknown code is not in the table and yields false, so the result of DetectImageFormat can
    // be passed in unchecked.
    const auto load = [&](int format) {
        for (const auto& [code, loader] : kLoaders) {
            if (format == code) {
                return loader(target, name);
            }
        }
        return false;
    };
    const int named = ImageFormatOfMimeType(mimeType);
    // The data is inspected only when the named loader was missing or failed. A PNG labelled
    // "image/jpeg" that LoadJpg rejects is then found by its first bytes and given to LoadPng,
    // which starts from an emptied target again.
    if ((named != kImageFormatUnknown && load(named)) || load(DetectImageFormat(name))) {
        return true;
    }
    // If neither source named a format, no loader has run and the target would still hold its
    // previous picture.
    target.Destroy();
    return false;
}

bool LoadImageFitted(CImage32& target, std::string_view name, int format, int w, int h, bool keepAspect) {
    target.Destroy();
    // The product is formed in 64 bits so that it cannot overflow. Checking the box is enough, as
    // fittedSize never returns more than the box in either direction.
    if (w < 1 || h < 1 || static_cast<std::int64_t>(w) * h > kMaxImagePixels) {
        return false;
    }
    switch (format) {
    case kImageFormatBmp:
        return decodeFitted(target, name, probeBmpSize, PictureKind::Bmp, w, h, keepAspect);
    case kImageFormatGif:
        return decodeFitted(target, name, probeGifSize, PictureKind::Gif, w, h, keepAspect);
    case kImageFormatJpeg:
        return decodeFitted(target, name, probeJpgSize, PictureKind::Jpeg, w, h, keepAspect);
    case kImageFormatPng:
        return decodeFitted(target, name, probePngSize, PictureKind::Png, w, h, keepAspect);
    case kImageFormatPsd:
    case kImageFormatRle: {
        if (!(format == kImageFormatPsd ? LoadPsd(target, name) : LoadRle(target, name))) {
            return false;
        }
        const PictureSize size = fittedSize({target.width, target.height}, w, h, keepAspect);
        // The order matters: Resize works on images without alpha and leaves the alpha bytes 0, so
        // the flag is cleared before it and the bytes are set to 255 after it.
        target.hasAlpha = false;
        target.Resize(size.width, size.height);
        target.SetAlpha(0xFF);
        // Resize returns nothing, so an empty image is the only sign that it failed.
        return !target.empty();
    }
    default:
        return false;
    }
}
