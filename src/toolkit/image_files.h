#pragma once

#include <string_view>

#include "toolkit/image.h"

// Loading images from files, or from blocks registered as memory files under
// the same name (which win over the disk). Every loader starts by emptying the
// target and on any failure leaves it empty and returns false; nothing is
// logged. Names are UTF-8 paths.

// By the extension after the last "." (at least one character before it),
// compared without regard to ASCII case: BMP, GIF, JPG, PNG, PSD or RLE. Any
// other extension ("jpeg" among them) and a name without one fail.
bool LoadImageFile(CImage32& target, std::string_view name);

// BMP, GIF, JPEG and PNG: the size comes from the file's own header; a picture
// larger than kMaxImagePixels is decoded at half its size (repeatedly) until
// it fits. The pixels are the picture over black with alpha 255; `hasAlpha`
// is false and the image keeps its own storage kind.
bool LoadBmp(CImage32& target, std::string_view name);
bool LoadGif(CImage32& target, std::string_view name);
bool LoadJpg(CImage32& target, std::string_view name);
bool LoadPng(CImage32& target, std::string_view name);
bool LoadPsd(CImage32& target, std::string_view name);
bool LoadRle(CImage32& target, std::string_view name);

// What the first two bytes say (big-endian): 1 BMP ("BM"), 2 GIF ("GI"),
// 3 JPEG (FF D8), 4 PNG (89 50), 5 PSD ("8B"),
// 6 RLE ("RL"); 0 for anything else or a name that cannot be read.
enum ImageFormatCode : int {
    kImageFormatUnknown = 0,
    kImageFormatBmp = 1,
    kImageFormatGif = 2,
    kImageFormatJpeg = 3,
    kImageFormatPng = 4,
    kImageFormatPsd = 5,
    kImageFormatRle = 6,
};
int DetectImageFormat(std::string_view name);

// The format code a tag's MIME type names (compared without regard to ASCII
// case: "image/jpeg" or "image/jpg", "image/gif", "image/bmp", "image/png"),
// kImageFormatUnknown for any other type.
int ImageFormatOfMimeType(std::string_view mimeType);

// A picture taken from a tag: the loader named by its MIME type (compared
// without regard to ASCII case: "image/jpeg" or "image/jpg", "image/gif",
// "image/bmp", "image/png"); when the type names none of these or that
// loader fails, the loader of the format DetectImageFormat finds in the
// data. False, with the target empty, when neither decodes it.
bool LoadTagPicture(CImage32& target, std::string_view name, std::string_view mimeType);

// Loads `name` in `format` (a code above) at exactly w x h, or with
// `keepAspect` at the largest size of its own proportions that fits w x h
// (a small picture grows). BMP, GIF, JPEG and PNG are decoded straight at
// that size (a JPEG reader scales while it decodes, so a big cover costs a
// fraction of a full decode); PSD and RLE are loaded and resized. The result
// is opaque, without alpha. False, with `target` empty, for an unknown code
// or a picture that does not load.
bool LoadImageFitted(CImage32& target, std::string_view name, int format, int w, int h, bool keepAspect);
