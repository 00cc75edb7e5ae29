/*
 * Decodes an image file and reports its dimensions, its alpha flag and a hash of its pixels. The
 * extension is looked up in a table of six formats first, and the content is examined only when no
 * row matches. The row found supplies the format name for the output and, on the second path, the
 * loader to call.
 */
#include <string>
#include <vector>

#include "core/i18n.h"
#include "cli/probe.h"
#include "platform/qt_image_digest.h"
#include "toolkit/image_files.h"

namespace {

using Loader = bool (*)(CImage32&, std::string_view);

struct Format {
    const char* extension;  // as LoadImageFile compares it
    const char* name;
    int code;  // DetectImageFormat
    Loader load;
};

const Format kFormats[] = {
    {"BMP", "bmp", kImageFormatBmp, LoadBmp},   {"GIF", "gif", kImageFormatGif, LoadGif},
    {"JPG", "jpeg", kImageFormatJpeg, LoadJpg}, {"PNG", "png", kImageFormatPng, LoadPng},
    {"PSD", "psd", kImageFormatPsd, LoadPsd},   {"RLE", "rle", kImageFormatRle, LoadRle},
};

// Returns what follows the last dot in ASCII capitals, so "photo.Jpg" gives "JPG". With no dot, or
// with the last dot in first place, the result is empty and matches no table row.
std::string upperExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return {};
    }
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return ext;
}

}  // namespace

// {"format", "width", "height", "has_alpha", "sha256"}: the image LoadImageFile
// makes of the file, chosen by the file's first bytes when its extension is
// none of the six; the hash covers the pixels as little-endian 0xAARRGGBB
// words, rows from the top.
ProbeResult probeImage(const ProbeRequest& request) {
    ProbeResult result;
    const std::string extension = upperExtension(request.file);
    const Format* format = nullptr;
    for (const Format& f : kFormats) {
        if (extension == f.extension) {
            format = &f;
        }
    }
    if (format == nullptr) {
        const int code = DetectImageFormat(request.file);
        for (const Format& f : kFormats) {
            if (code == f.code) {
                format = &f;
            }
        }
        if (format == nullptr) {
            result.error = trArgs("\"%1\" is not an image Lumisto can load", {request.file});
            return result;
        }
    }
    CImage32 image;
    // A JPEG named "x.dat" has the extension "DAT", which differs from its row's "JPG", so LoadJpg
    // is called directly instead of the loader that goes by extension.
    const bool loaded =
        extension == format->extension ? LoadImageFile(image, request.file) : format->load(image, request.file);
    if (!loaded) {
        result.error = trArgs("cannot load \"%1\" as %2", {request.file, format->name});
        return result;
    }
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    for (int y = 0; y < image.height; ++y) {
        // Only width * 4 bytes are taken from each row, so the hash does not depend on how the
        // rows are spaced in memory.
        const std::uint8_t* row = image.GetRow(y);
        pixels.insert(pixels.end(), row, row + static_cast<std::size_t>(image.width) * 4);
    }
    result.json = {{"format", format->name},
                   {"width", image.width},
                   {"height", image.height},
                   {"has_alpha", image.hasAlpha},
                   {"sha256", sha256Hex(pixels.data(), pixels.size())}};
    return result;
}
