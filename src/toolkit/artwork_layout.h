#pragma once

#include "toolkit/image.h"

// Where every piece of the built-in artwork lies. Windows cut their controls
// out of these sheets by the rectangles below (left, top, width, height) when
// they are created; the sheets themselves are freed after start-up.
//
// One sprite per piece, three looks (main window, mini bar and playlist
// window alike; drawPiece below implements it):
//   normal   the sprite as drawn;
//   hover    the sprite, then the sprite added over itself with BlitAdd at
//            kHoverStrength / 256 of its alpha: brighter, highlights bloom;
//   pressed  the sprite one pixel lower, tinted towards black with BlitTint
//            at amount kPressedTint (about a fifth darker).
namespace artwork_layout {

// ---------------------------------------------------------------- gearImage, 214 x 99 with alpha
inline constexpr int kGearWidth = 214;
inline constexpr int kGearHeight = 99;

// Round transport buttons (hit test: the circle inscribed in the square).
inline constexpr ImageRect kPlay{0, 0, 39, 39};
inline constexpr ImageRect kPause{39, 0, 39, 39};
inline constexpr ImageRect kStop{78, 0, 35, 35};
inline constexpr ImageRect kPrevious{113, 0, 35, 35};
inline constexpr ImageRect kNext{148, 0, 35, 35};
// The open (eject) button and the extension arrow (pointing down; the open
// panel shows it flipped vertically).
inline constexpr ImageRect kOpen{183, 0, 23, 20};
inline constexpr ImageRect kExtensionArrow{183, 20, 11, 12};
// 15 x 15 glyphs.
inline constexpr ImageRect kInfoWindow{78, 35, 15, 15};
inline constexpr ImageRect kListWindow{93, 35, 15, 15};
inline constexpr ImageRect kVolume{78, 50, 15, 15};  // speaker at the left, waves to the right
inline constexpr ImageRect kVolumeMuted{93, 50, 15, 15};
inline constexpr ImageRect kEqualiser{78, 65, 15, 15};
inline constexpr ImageRect kListManager{93, 65, 15, 15};  // the spare cell: list-manager icon
inline constexpr ImageRect kRandomOrder{108, 35, 15, 15};
inline constexpr ImageRect kSequentialOrder{123, 35, 15, 15};
inline constexpr ImageRect kRepeatOff{138, 35, 15, 15};
inline constexpr ImageRect kRepeatTrack{153, 35, 15, 15};
inline constexpr ImageRect kRepeatList{168, 35, 15, 15};
inline constexpr ImageRect kAdd{108, 50, 15, 15};
inline constexpr ImageRect kRemove{123, 50, 15, 15};
inline constexpr ImageRect kEject{138, 50, 15, 15};
inline constexpr ImageRect kLookup{108, 65, 15, 15};  // a magnifier: look the item up again
// Rating stars, 13 x 12: five of them fill a 65-pixel star area.
inline constexpr ImageRect kStarFull{153, 50, 13, 12};
inline constexpr ImageRect kStarEmpty{166, 50, 13, 12};

// The time digits, 7 high: digit d at x = 6 d (6 wide), ":" at 61 (3 wide),
// "-" at 67 (4 wide), "." at 72 (3 wide), relative to the strip.
inline constexpr ImageRect kTimeDigits{78, 80, 78, 7};
inline constexpr int kTimeDigitWidth = 6;
inline constexpr ImageRect kTimeColon{78 + 61, 80, 3, 7};
inline constexpr ImageRect kTimeMinus{78 + 67, 80, 4, 7};
inline constexpr ImageRect kTimePoint{78 + 72, 80, 3, 7};

// The equaliser's small digits, 4 x 5 cells: 0-9, then "+", "-", "." and
// the "k" of the band labels (cell index 10, 11, 12, 13) at x = 4 i.
inline constexpr ImageRect kSmallDigits{0, 68, 56, 5};
inline constexpr int kSmallDigitWidth = 4;
inline constexpr int kSmallPlus = 10;
inline constexpr int kSmallMinus = 11;
inline constexpr int kSmallPoint = 12;
inline constexpr int kSmallK = 13;

// Labels, 7 high.
inline constexpr ImageRect kLabelEq{0, 41, 11, 7};
inline constexpr ImageRect kLabelOn{13, 41, 11, 7};
inline constexpr ImageRect kLabelOff{26, 41, 17, 7};
inline constexpr ImageRect kLabelReset{45, 41, 29, 7};
inline constexpr ImageRect kLabelPreamp{0, 50, 35, 7};
inline constexpr ImageRect kLabelOverload{0, 59, 47, 7};

// The mini-mode bar, the product logo (reading upwards) and the face
// decoration: the attach handle of the video window, the seek and volume
// slider tracks and a vertical divider.
inline constexpr ImageRect kMiniBar{206, 0, 8, 61};
inline constexpr ImageRect kLogo{195, 24, 10, 68};
inline constexpr ImageRect kJoinHandle{183, 32, 11, 13};
inline constexpr ImageRect kSeekTrack{78, 87, 102, 5};
inline constexpr ImageRect kVolumeTrack{78, 92, 47, 5};
inline constexpr ImageRect kDivider{183, 45, 4, 47};

// ---------------------------------------------------------------- systemButtonImage, 200 x 50 with alpha
inline constexpr int kSystemButtonWidth = 200;
inline constexpr int kSystemButtonHeight = 50;
inline constexpr ImageRect kHomeButton{0, 0, 50, 50};
inline constexpr ImageRect kSettingsButton{50, 0, 50, 50};
// The same buttons lit, for the extension panel's hover fade (BlitFade of the
// lit button over the normal one).
inline constexpr ImageRect kHomeButtonLit{100, 0, 50, 50};
inline constexpr ImageRect kSettingsButtonLit{150, 0, 50, 50};

// ---------------------------------------------------------------- default picture and icon
inline constexpr int kDefaultPictureSize = 320;  // square JPEG
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

struct NamedPiece {
    const char* name;
    ImageRect rect;
};

// Every piece of the control sheet, for tools and tests.
inline constexpr NamedPiece kGearPieces[] = {
    {"play", kPlay},
    {"pause", kPause},
    {"stop", kStop},
    {"previous", kPrevious},
    {"next", kNext},
    {"open", kOpen},
    {"extension_arrow", kExtensionArrow},
    {"info_window", kInfoWindow},
    {"list_window", kListWindow},
    {"volume", kVolume},
    {"volume_muted", kVolumeMuted},
    {"equaliser", kEqualiser},
    {"list_manager", kListManager},
    {"random_order", kRandomOrder},
    {"sequential_order", kSequentialOrder},
    {"repeat_off", kRepeatOff},
    {"repeat_track", kRepeatTrack},
    {"repeat_list", kRepeatList},
    {"add", kAdd},
    {"remove", kRemove},
    {"eject", kEject},
    {"lookup", kLookup},
    {"star_full", kStarFull},
    {"star_empty", kStarEmpty},
    {"time_digits", kTimeDigits},
    {"small_digits", kSmallDigits},
    {"label_eq", kLabelEq},
    {"label_on", kLabelOn},
    {"label_off", kLabelOff},
    {"label_reset", kLabelReset},
    {"label_preamp", kLabelPreamp},
    {"label_overload", kLabelOverload},
    {"mini_bar", kMiniBar},
    {"logo", kLogo},
    {"join_handle", kJoinHandle},
    {"seek_track", kSeekTrack},
    {"volume_track", kVolumeTrack},
    {"divider", kDivider},
};

inline constexpr NamedPiece kSystemButtonPieces[] = {
    {"home", kHomeButton},
    {"settings", kSettingsButton},
    {"home_lit", kHomeButtonLit},
    {"settings_lit", kSettingsButtonLit},
};

}  // namespace artwork_layout

enum class PieceLook { Normal, Hover, Pressed };

inline constexpr int kHoverStrength = 96;
inline constexpr int kPressedTint = 200;

// A copy of the sheet rectangle with alpha; empty when the sheet is.
CImage32 cutPiece(const CImage32& sheet, const ImageRect& rect);

// Draws `sprite` (a piece cut from a sheet) at (x, y) in one of its looks.
void drawPiece(CImage32& target, const CImage32& sprite, int x, int y, PieceLook look);
