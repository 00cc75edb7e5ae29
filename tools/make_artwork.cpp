// Draws Lumisto's built-in artwork and writes it as the program embeds it:
//   make_artwork RESOURCE_DIR PREVIEW_DIR
// RESOURCE_DIR receives gear.rle, sys_button.rle, default_pic.jpg and
// icons/lumisto-N.png; PREVIEW_DIR receives PNG previews of the sheets at 1x
// and (over a dark checkerboard) at 4x, of the default picture, and a mockup
// of the main window's face built from the pieces. The RLE
// writer lives only here: the program reads RLE and never writes it.

#include <cstdio>
#include <string>
#include <vector>

#include "artwork/sheets.h"
#include "io/atomic_file.h"
#include "platform/qt_image_writer.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/rle_format.h"

namespace {

using namespace artwork;
namespace layout = artwork_layout;

// Writing byte by byte, lowest first, gives the same file whatever the byte order of the machine:
// 300 becomes 2C 01 00 00.
void putLe32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// Pixels are 0xAARRGGBB, so the file gets blue, green, red and then alpha if asked for. Alpha may
// be left out only where the run's code already says that the pixels are opaque.
void putPixel(std::string& out, std::uint32_t p, bool withAlpha) {
    out += static_cast<char>(p & 0xFF);
    out += static_cast<char>((p >> 8) & 0xFF);
    out += static_cast<char>((p >> 16) & 0xFF);
    if (withAlpha) {
        out += static_cast<char>(p >> 24);
    }
}

// Transparent runs, repeats of two or more, and literal runs split by
// opacity, each at most 64 pixels (repeats 63: 0xFF is the end code).
std::string encodeRle(const CImage32& image) {
    // The header is 16 bytes: the magic, width, height and the alpha flag, four bytes each.
    std::string out(reinterpret_cast<const char*>(kRleMagic), 4);
    putLe32(out, static_cast<std::uint32_t>(image.width));
    putLe32(out, static_cast<std::uint32_t>(image.height));
    putLe32(out, image.hasAlpha ? 1 : 0);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = image.Row(y)[x];
            // A fully transparent pixel becomes 0 whatever colour it carries, so 0x00FFFFFF and 0
            // join in one run and the test against 0 below finds them all. In an image without
            // alpha the top byte is forced to FF, so none of its pixels can be taken for
            // transparent.
            pixels.push_back(!image.hasAlpha ? (p | 0xFF000000u) : ((p >> 24) == 0 ? 0 : p));
        }
    }
    const std::size_t n = pixels.size();
    std::size_t i = 0;
    // Counts equal pixels from at, which must be below n, and returns at least 1. The pixels form
    // one flat list, so a run may continue from the end of one row into the next.
    auto runLength = [&](std::size_t at, std::size_t limit) {
        std::size_t k = 1;
        while (at + k < n && k < limit && pixels[at + k] == pixels[at]) {
            ++k;
        }
        return k;
    };
    while (i < n) {
        if (pixels[i] == 0) {
            const std::size_t k = runLength(i, 64);
            // Codes 00 to 3F stand for 1 to 64 transparent pixels and carry no pixel data. A
            // stretch of 100 becomes 3F for 64 and then 23 for the other 36.
            out += static_cast<char>(k - 1);
            i += k;
            continue;
        }
        const std::size_t repeat = runLength(i, 63);
        if (repeat >= 2) {
            // Two pixels give C1 and 63 give FE. The pixel that follows always includes its alpha,
            // so opaque and translucent repeats share these codes.
            out += static_cast<char>(0xC0 + repeat - 1);
            putPixel(out, pixels[i], true);
            i += repeat;
            continue;
        }
        // One code covers the whole literal run, so all its pixels must be of the same kind:
        // opaque ones take three bytes each, translucent ones four.
        const bool opaque = (pixels[i] >> 24) == 0xFF;
        std::size_t k = 1;
        while (i + k < n && k < 64 && pixels[i + k] != 0 && ((pixels[i + k] >> 24) == 0xFF) == opaque &&
               runLength(i + k, 3) < 3) {
            // The run stops before a transparent pixel, a change of opacity or three equal pixels,
            // which are cheaper as a repeat. A mere pair stays in: as opaque literals it costs 6
            // bytes, as a repeat 5 plus a new code to resume the literals. Opaque A B B C thus
            // becomes 83 and 12 bytes of colour.
            ++k;
        }
        out += static_cast<char>((opaque ? 0x80 : 0x40) + k - 1);
        for (std::size_t j = 0; j < k; ++j) {
            putPixel(out, pixels[i + j], !opaque);
        }
        i += k;
    }
    out += static_cast<char>(kRleEndCode);
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    // A failure is reported here and passed back as false; main carries on with the other files
    // and only changes its exit status.
    if (!writeFileAtomically(path, bytes)) {
        std::fprintf(stderr, "make_artwork: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writePicture(const std::string& path, EncodedKind kind, const CImage32& image, int quality = 92) {
    const std::vector<std::uint8_t> bytes = encodePicture(kind, image.width, image.height, image.rows, quality);
    // No bytes from the encoder counts as a failure, and the target file is then left as it was.
    return !bytes.empty() && writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// The sheet enlarged four times, pixel for pixel, over a dark checkerboard.
CImage32 preview4x(const CImage32& sheet) {
    CImage32 out;
    out.CreateImage(sheet.width * 4, sheet.height * 4, false);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // The squares are 8 pixels of the enlarged picture, or 2 of the sheet's own.
            out.Row(y)[x] = ((x / 8 + y / 8) % 2 == 0) ? 0xFF1C2026 : 0xFF262B32;
        }
    }
    CImage32 big;
    big.CreateImage(out.width, out.height, true);
    for (int y = 0; y < big.height; ++y) {
        for (int x = 0; x < big.width; ++x) {
            big.Row(y)[x] = sheet.Row(y / 4)[x / 4];
        }
    }
    out.Blit(big, 0, 0, false);
    // Whatever alpha the blit left behind is overwritten, so the preview is opaque and looks the
    // same in any viewer.
    out.SetAlpha(255);
    return out;
}

void place(CImage32& sheet, const CImage32& piece, const ImageRect& rect) {
    // A mismatch is only reported; the piece is still drawn from the rectangle's top left corner.
    // When a drawing changes size, change its layout rectangle as well and watch this message.
    if (piece.width != rect.width || piece.height != rect.height) {
        std::fprintf(stderr, "make_artwork: piece %dx%d does not fit %dx%d\n", piece.width, piece.height, rect.width,
                     rect.height);
    }
    sheet.Blit(piece, rect.left, rect.top, true);
}

CImage32 gearSheet() {
    CImage32 sheet;
    sheet.CreateImage(layout::kGearWidth, layout::kGearHeight, true);
    // The space between the pieces has to be fully transparent; it also packs into very short
    // runs.
    sheet.Fill(0);
    place(sheet, playButton(false), layout::kPlay);
    place(sheet, playButton(true), layout::kPause);
    place(sheet, stopButton(), layout::kStop);
    place(sheet, skipButton(false), layout::kPrevious);
    place(sheet, skipButton(true), layout::kNext);
    place(sheet, openButton(), layout::kOpen);
    place(sheet, extensionArrow(), layout::kExtensionArrow);
    place(sheet, infoWindowIcon(), layout::kInfoWindow);
    place(sheet, listWindowIcon(), layout::kListWindow);
    place(sheet, volumeIcon(false), layout::kVolume);
    place(sheet, volumeIcon(true), layout::kVolumeMuted);
    place(sheet, equaliserIcon(), layout::kEqualiser);
    place(sheet, listManagerIcon(), layout::kListManager);
    place(sheet, randomIcon(), layout::kRandomOrder);
    place(sheet, sequentialIcon(), layout::kSequentialOrder);
    // The modes do not follow the order of these lines: 0 is off, 2 repeats the track and 1 the
    // list.
    place(sheet, repeatIcon(0), layout::kRepeatOff);
    place(sheet, repeatIcon(2), layout::kRepeatTrack);
    place(sheet, repeatIcon(1), layout::kRepeatList);
    place(sheet, plusMinusIcon(true), layout::kAdd);
    place(sheet, plusMinusIcon(false), layout::kRemove);
    place(sheet, ejectIcon(), layout::kEject);
    place(sheet, lookupIcon(), layout::kLookup);
    place(sheet, starIcon(true), layout::kStarFull);
    place(sheet, starIcon(false), layout::kStarEmpty);
    place(sheet, timeDigits(), layout::kTimeDigits);
    place(sheet, smallDigits(), layout::kSmallDigits);
    place(sheet, label("EQ", 11, glyphLight()), layout::kLabelEq);
    place(sheet, label("ON", 11, accent()), layout::kLabelOn);
    place(sheet, label("OFF", 17, glyphDim()), layout::kLabelOff);
    place(sheet, label("RESET", 29, glyphLight()), layout::kLabelReset);
    place(sheet, label("PREAMP", 35, glyphLight()), layout::kLabelPreamp);
    place(sheet, label("OVERLOAD", 47, warning()), layout::kLabelOverload);
    place(sheet, miniBar(), layout::kMiniBar);
    place(sheet, logo(), layout::kLogo);
    place(sheet, joinHandle(), layout::kJoinHandle);
    place(sheet, seekTrack(), layout::kSeekTrack);
    place(sheet, volumeTrack(), layout::kVolumeTrack);
    place(sheet, divider(), layout::kDivider);
    return sheet;
}

CImage32 systemButtonSheet() {
    CImage32 sheet;
    sheet.CreateImage(layout::kSystemButtonWidth, layout::kSystemButtonHeight, true);
    sheet.Fill(0);
    // The first argument chooses the house or the gear and the second the lit state, so the four
    // calls cover every combination.
    place(sheet, systemButton(true, false), layout::kHomeButton);
    place(sheet, systemButton(false, false), layout::kSettingsButton);
    place(sheet, systemButton(true, true), layout::kHomeButtonLit);
    place(sheet, systemButton(false, true), layout::kSettingsButtonLit);
    return sheet;
}

CImage32 cut(const CImage32& sheet, const ImageRect& rect) {
    CImage32 piece;
    // Setting a clip changes an image, so it is set on a copy and the sheet keeps its own.
    CImage32 source(sheet);
    source.SetClip(rect);
    source.CopyClipTo(piece);
    return piece;
}

// The main window's face put together from the pieces where the player window
// places them, over the default dark window colour with its gloss, to judge
// the artwork in place. Next is shown hovered and the volume icon pressed.
CImage32 faceMockup(const CImage32& gear) {
    const int w = 420, h = 68;
    CImage32 face;
    face.CreateImage(w, h, false);
    face.Fill(0xFF101215);
    face.GradientFill(0, 0, w, h / 4, 0x40FFFFFF, 0x00FFFFFF, true);
    face.SetPen(0xFF000000);
    face.DrawRect(0, 0, w, h);
    face.SetPen(0x60FFFFFF);
    face.DrawRect(1, 1, w - 2, h - 2);
    face.SetPen(0x50000000);
    face.FillRect(18, 5, w - 73, h - 10);
    face.SetPen(0x30FFFFFF);
    face.DrawRect(18, 5, w - 73, h - 10);
    // With w = 420 this is 111, and the transport buttons are placed relative to it. Play stands
    // at y = 9 and the others at 11 because it is 39 high and they are 35, which puts all their
    // centres at 28.5.
    const int cx = (w - 198) / 2;
    auto put = [&](const ImageRect& r, int x, int y, PieceLook look = PieceLook::Normal) {
        drawPiece(face, cut(gear, r), x, y, look);
    };
    put(layout::kMiniBar, 5, (h - 61) / 2);
    put(layout::kStop, cx, 11);
    put(layout::kPrevious, cx + 40, 11);
    put(layout::kPlay, cx + 80, 9);
    put(layout::kNext, cx + 124, 11, PieceLook::Hover);
    put(layout::kOpen, w - 39, (h - 20) / 2 - 2);
    put(layout::kExtensionArrow, w - 19, h - 17);
    put(layout::kInfoWindow, w - 75, 8);
    put(layout::kListWindow, w - 75, 26);
    put(layout::kEqualiser, w - 75, 44);
    put(layout::kVolume, w - 47, 49, PieceLook::Pressed);
    put(layout::kRandomOrder, 22, 8);
    put(layout::kRepeatList, 22, 23);
    put(layout::kSeekTrack, 84, 52);
    CImage32 played = cut(gear, layout::kVolumeTrack);
    // Only the first 30 columns are laid over the seek track at the same position, so the groove
    // looks partly filled, with a round left end and a straight cut on the right.
    played.SetClip(0, 0, 30, 5);
    face.Blit(played, 84, 52, false);
    // "1:50" from the digit strip, right-aligned at x 79.
    const CImage32 digits = cut(gear, layout::kTimeDigits);
    int right = 79;
    const std::string text = "-1:50";
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        // Cell widths and source positions repeat the strip that timeDigits draws, so a change
        // there has to be made here too. A digit takes 6 columns, the colon 3 and the minus 4.
        const int cw = *it == ':' ? 3 : *it == '-' ? 4 : 6;
        const int sx = *it == ':' ? 61 : *it == '-' ? 67 : 6 * (*it - '0');
        CImage32 glyphCell(digits);
        glyphCell.SetClip(sx, 0, cw, 7);
        // Going through the text backwards and stepping left before each blit keeps the right edge
        // fixed whatever the length. From 79, the characters 0, 5, colon, 1 and minus land at 73,
        // 67, 64, 58 and 54.
        right -= cw;
        face.Blit(glyphCell, right, 51, false);
    }
    CImage32 big;
    big.CreateImage(w * 2, h * 2, false);
    for (int y = 0; y < big.height; ++y) {
        for (int x = 0; x < big.width; ++x) {
            // Each pixel becomes a 2 x 2 block, and its alpha is forced to FF because blending may
            // have left other values in the face.
            big.Row(y)[x] = face.Row(y / 2)[x / 2] | 0xFF000000u;
        }
    }
    return big;
}

bool writeSheet(const std::string& resources, const std::string& previews, const std::string& name,
                const CImage32& sheet) {
    // The sheet is packed, unpacked again with the program's own reader and compared before
    // anything is written, so a sheet that fails the check leaves the existing files alone.
    const std::string rle = encodeRle(sheet);
    CImage32 check;
    if (!decodeRle(std::span(reinterpret_cast<const std::uint8_t*>(rle.data()), rle.size()), check)) {
        std::fprintf(stderr, "make_artwork: %s does not decode\n", name.c_str());
        return false;
    }
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            const std::uint32_t p = sheet.Row(y)[x];
            // The expected value gets the same treatment as in encodeRle; otherwise a transparent
            // pixel that still carries a colour would count as a difference. The comparison is
            // meant for sheets with alpha, since the encoder sets the top byte itself for images
            // without it.
            if (check.Row(y)[x] != ((p >> 24) == 0 ? 0 : p)) {
                std::fprintf(stderr, "make_artwork: %s differs at %d,%d\n", name.c_str(), x, y);
                return false;
            }
        }
    }
    std::printf("%s.rle: %zu bytes\n", name.c_str(), rle.size());
    // The resource is written first, and the first failure skips the previews that remain.
    return writeFile(resources + "/" + name + ".rle", rle) &&
           writePicture(previews + "/" + name + ".png", EncodedKind::Png, sheet) &&
           writePicture(previews + "/" + name + "@4x.png", EncodedKind::Png, preview4x(sheet));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_artwork RESOURCE_DIR PREVIEW_DIR\n");
        return 2;
    }
    const std::string resources = argv[1];
    const std::string previews = argv[2];
    // The sheet is kept because the mockup below cuts its pieces from this same image.
    const CImage32 gear = gearSheet();
    bool ok = writeSheet(resources, previews, "gear", gear);
    // The call stands left of && ok so that it runs even after an earlier failure. With the
    // operands swapped, one failed file would skip all the later ones.
    ok = writePicture(previews + "/face_mockup@2x.png", EncodedKind::Png, faceMockup(gear)) && ok;
    ok = writeSheet(resources, previews, "sys_button", systemButtonSheet()) && ok;
    const CImage32 picture = defaultPicture(layout::kDefaultPictureSize);
    ok = writePicture(resources + "/default_pic.jpg", EncodedKind::Jpeg, picture, 90) && ok;
    // The preview is a PNG of the same pixels, so it shows the cover without JPEG losses.
    ok = writePicture(previews + "/default_pic.png", EncodedKind::Png, picture) && ok;
    for (const int size : layout::kAppIconSizes) {
        ok = writePicture(resources + "/icons/lumisto-" + std::to_string(size) + ".png", EncodedKind::Png,
                          appIcon(size)) &&
             ok;
    }
    // The status is 0 only if every file was written, 1 if any step returned false and 2 for a
    // wrong number of arguments.
    return ok ? 0 : 1;
}
