/*
 * Fills the global images from resources embedded under fixed names, and collects the icon's PNG
 * data. Images go through a temporary memory file because the loader takes a file name, while
 * icons are handed out still encoded.
 */
#include "toolkit/builtin_images.h"

#include <string>

#include "io/memory_files.h"
#include "toolkit/artwork_layout.h"
#include "toolkit/image_files.h"
#include "toolkit/resources.h"

CImage32 gearImage;
CImage32 systemButtonImage;
CImage32 defaultPicture;

namespace {

void loadResource(const char* resource, const char* fileName, CImage32& target) {
    const std::span<const std::uint8_t> bytes = findResource(resource);
    // A missing resource also clears whatever the target held before.
    if (bytes.empty()) {
        target.Destroy();
        return;
    }
    // The file object must outlive the LoadImageFile call, which finds the bytes by this name.
    const ScopedMemoryFile file(bytes.data(), bytes.size(), fileName);
    if (!file.registered() || !LoadImageFile(target, fileName)) {
        target.Destroy();
    }
}

}  // namespace

void loadBuiltInImages() {
    loadResource("GEARIMG", "GEAR.RLE", gearImage);
    loadResource("SBTNIMG", "SYS_BUTTON.RLE", systemButtonImage);
    loadResource("DEFAULT", "DEFAULT_PIC.JPG", defaultPicture);
}

std::vector<IconImage> appIconImages() {
    std::vector<IconImage> icons;
    for (const int size : artwork_layout::kAppIconSizes) {
        const std::span<const std::uint8_t> png = findResource("APPICON/" + std::to_string(size));
        // A size without a resource is left out, so the result can be shorter than kAppIconSizes
        // and must not be indexed by it.
        if (!png.empty()) {
            icons.push_back({size, png});
        }
    }
    return icons;
}
