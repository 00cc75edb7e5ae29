#pragma once

#include <cstdint>

// The toolkit's window messages. Each code keeps one meaning everywhere: the
// platform layer turns native events into these, application windows send
// their own from kMsgUser upwards, and two application messages have fixed
// values that other windows rely on (the menu selection and the tray
// callback).

using WindowHandle = std::uint32_t;  // 0: no window
using MessageResult = std::intptr_t;

inline constexpr std::uint32_t kMsgDestroy = 0x0002;
inline constexpr std::uint32_t kMsgMove = 0x0003;      // lparam: signed 16-bit x | y << 16
inline constexpr std::uint32_t kMsgSize = 0x0005;      // wparam: kSize…, lparam: unsigned 16-bit width | height << 16
inline constexpr std::uint32_t kMsgActivate = 0x0006;  // wparam: 0 inactive, 1 active
inline constexpr std::uint32_t kMsgSetFocus = 0x0007;
inline constexpr std::uint32_t kMsgKillFocus = 0x0008;
inline constexpr std::uint32_t kMsgEnable = 0x000A;  // wparam: enabled
inline constexpr std::uint32_t kMsgPaint = 0x000F;
inline constexpr std::uint32_t kMsgClose = 0x0010;
inline constexpr std::uint32_t kMsgShowWindow = 0x0018;         // wparam: shown
inline constexpr std::uint32_t kMsgGetMinMaxInfo = 0x0024;      // lparam: MinMaxInfo*
inline constexpr std::uint32_t kMsgWindowPosChanging = 0x0046;  // lparam: WindowPosChange*
inline constexpr std::uint32_t kMsgKeyDown = 0x0100;            // wparam: virtual key
inline constexpr std::uint32_t kMsgKeyUp = 0x0101;
inline constexpr std::uint32_t kMsgChar = 0x0102;          // wparam: character
inline constexpr std::uint32_t kMsgCtlColorEdit = 0x0133;  // wparam: EditColors*, lparam: the edit's handle
inline constexpr std::uint32_t kMsgCtlColorStatic = 0x0138;
inline constexpr std::uint32_t kMsgMouseMove = 0x0200;  // wparam: kMk… keys, lparam: x | y << 16
inline constexpr std::uint32_t kMsgLButtonDown = 0x0201;
inline constexpr std::uint32_t kMsgLButtonUp = 0x0202;
inline constexpr std::uint32_t kMsgLButtonDblClk = 0x0203;
inline constexpr std::uint32_t kMsgRButtonDown = 0x0204;
inline constexpr std::uint32_t kMsgRButtonUp = 0x0205;
inline constexpr std::uint32_t kMsgRButtonDblClk = 0x0206;
inline constexpr std::uint32_t kMsgMButtonDown = 0x0207;
inline constexpr std::uint32_t kMsgMButtonUp = 0x0208;
inline constexpr std::uint32_t kMsgMouseWheel = 0x020A;  // wparam: keys | delta << 16
inline constexpr std::uint32_t kMsgDropFiles =
    0x0233;  // wparam: const std::vector<std::string>* (UTF-8 paths), lparam: point
inline constexpr std::uint32_t kMsgMouseLeave = 0x02A3;
inline constexpr std::uint32_t kMsgUser = 0x0400;
// A popup-menu selection: wparam kMenuSelectionWord, lparam (menu id << 16) | command id.
inline constexpr std::uint32_t kMsgMenuSelection = 0x040A;
inline constexpr std::uintptr_t kMenuSelectionWord = 0x554E454D;  // "MENU" little-endian
inline constexpr std::uint32_t kMsgTrayCallback = 0x040B;

// kMsgSize: why the size message came.
inline constexpr std::uintptr_t kSizeRestored = 0;
inline constexpr std::uintptr_t kSizeMinimized = 1;

// Mouse-key flags in the wparam of mouse messages.
inline constexpr std::uint32_t kMkLButton = 0x0001;
inline constexpr std::uint32_t kMkRButton = 0x0002;
inline constexpr std::uint32_t kMkShift = 0x0004;
inline constexpr std::uint32_t kMkControl = 0x0008;
inline constexpr std::uint32_t kMkMButton = 0x0010;

// Virtual keys of kMsgKeyDown/kMsgKeyUp (letters and digits are their ASCII
// capitals).
inline constexpr int kVkBack = 0x08;
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkReturn = 0x0D;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12;
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkSpace = 0x20;
inline constexpr int kVkPrior = 0x21;
inline constexpr int kVkNext = 0x22;
inline constexpr int kVkEnd = 0x23;
inline constexpr int kVkHome = 0x24;
inline constexpr int kVkLeft = 0x25;
inline constexpr int kVkUp = 0x26;
inline constexpr int kVkRight = 0x27;
inline constexpr int kVkDown = 0x28;
inline constexpr int kVkInsert = 0x2D;
inline constexpr int kVkDelete = 0x2E;
inline constexpr int kVkF1 = 0x70;

// kMsgGetMinMaxInfo: the handler fills what it limits.
struct MinMaxInfo {
    int maxSizeW = 0, maxSizeH = 0;
    int maxPositionX = 0, maxPositionY = 0;
    int minTrackW = 0, minTrackH = 0;
    int maxTrackW = 0, maxTrackH = 0;
};

// kMsgWindowPosChanging: flags the handler may add.
inline constexpr std::uint32_t kPosNoCopyBits = 0x0100;
// The proposal comes from the toolkit's own move loop: the user is dragging
// the window, which counts as the active window whatever the window manager
// says yet.
inline constexpr std::uint32_t kPosUserDrag = 0x10000;
struct WindowPosChange {
    int x = 0, y = 0, w = 0, h = 0;
    std::uint32_t flags = 0;
};

// kMsgCtlColorEdit: colours in 0x00BBGGRR form.
struct EditColors {
    std::uint32_t text = 0;
    std::uint32_t background = 0;
    bool set = false;
};

inline std::intptr_t MakePointParam(int px, int py) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(px) & 0xFFFF) |
                                      ((static_cast<std::uint32_t>(py) & 0xFFFF) << 16));
}
// Signed 16-bit halves, as mouse and move messages carry them.
inline int PointX(std::intptr_t lparam) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(lparam) & 0xFFFF);
}
inline int PointY(std::intptr_t lparam) {
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(lparam) >> 16) & 0xFFFF);
}
// Unsigned 16-bit halves, as size messages carry them.
inline int LowWord(std::intptr_t lparam) {
    return static_cast<int>(static_cast<std::uint32_t>(lparam) & 0xFFFF);
}
inline int HighWord(std::intptr_t lparam) {
    return static_cast<int>((static_cast<std::uint32_t>(lparam) >> 16) & 0xFFFF);
}
