/*
 * Builds the text of a CUE sheet piece by piece, leaving out the FILE line when the file value is
 * empty.
 */
#include "library_fixtures.h"

std::string cueSheetText(const std::string& file, const std::vector<std::string>& starts) {
    std::string text = "PERFORMER \"The Band\"\nTITLE \"The Album\"\n";
    if (!file.empty()) {
        text += "FILE \"" + file + "\" WAVE\n";
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // The fixed 0 gives two digits up to track 9.
        text += "  TRACK 0" + std::to_string(i + 1) + " AUDIO\n";
        text += "    TITLE \"Song " + std::to_string(i + 1) + "\"\n";
        text += "    INDEX 01 " + starts[i] + "\n";
    }
    return text;
}
