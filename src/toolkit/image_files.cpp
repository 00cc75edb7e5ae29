#include "toolkit/image_files.h"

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
    FileReader reader;
    if (!reader.open(name)) {
        return std::nullopt;
    }
    if (reader.isMemory()) {
        return reader.memoryView();
    }
    const std::int64_t size = reader.size();
    if (size < 0) {
        return std::nullopt;
    }
    storage.resize(static_cast<std::size_t>(size));
    if (reader.read(storage.data(), storage.size()) != storage.size()) {
        return std::nullopt;
    }
    return std::span<const std::uint8_t>(storage);
}

using Probe = std::optional<PictureSize> (*)(std::span<const std::uint8_t>);

bool loadPicture(CImage32& target, std::string_view name, Probe probe, PictureKind kind) {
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
    const PictureSize size = fitPictureSize(*probed);
    if (!target.CreateImage(size.width, size.height, false) ||
        !decodePicture(*data, kind, size.width, size.height, target.rows)) {
        target.Destroy();
        return false;
    }
    return true;
}

using Decoder = bool (*)(std::span<const std::uint8_t>, CImage32&);

bool loadOwnFormat(CImage32& target, std::string_view name, Decoder decode) {
    target.Destroy();
    std::vector<std::uint8_t> storage;
    const auto data = readAll(name, storage);
    return data && decode(*data, target);
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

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
    target.Destroy();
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
    if (!reader.open(name) || !reader.readU16BE(magic)) {
        return kImageFormatUnknown;
    }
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

bool LoadTagPicture(CImage32& target, std::string_view name, std::string_view mimeType) {
    using Loader = bool (*)(CImage32&, std::string_view);
    static constexpr std::pair<const char*, Loader> kByMime[] = {
        {"image/jpeg", LoadJpg}, {"image/jpg", LoadJpg}, {"image/gif", LoadGif},
        {"image/bmp", LoadBmp},  {"image/png", LoadPng},
    };
    std::string mime;
    for (const char c : mimeType) {
        mime += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (const auto& [type, loader] : kByMime) {
        if (mime == type && loader(target, name)) {
            return true;
        }
    }
    static constexpr std::pair<int, Loader> kByContent[] = {
        {kImageFormatBmp, LoadBmp}, {kImageFormatGif, LoadGif}, {kImageFormatJpeg, LoadJpg},
        {kImageFormatPng, LoadPng}, {kImageFormatPsd, LoadPsd}, {kImageFormatRle, LoadRle},
    };
    const int format = DetectImageFormat(name);
    for (const auto& [code, loader] : kByContent) {
        if (format == code) {
            return loader(target, name);
        }
    }
    target.Destroy();
    return false;
}
