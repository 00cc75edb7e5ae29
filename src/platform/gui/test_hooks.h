#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window_system.h"

// Input and read-back for tests of real windows on the offscreen platform:
// events go through Qt's own delivery to the widgets, and pixels are read
// from what the window system was given.
namespace ui::testhooks {

enum class MouseAction { Move, Press, Release, DoubleClick };
void sendMouse(NativeWindow& window, MouseAction action, int x, int y, bool leftHeld);

enum class Key { Enter, Escape, Tab, Space, Left, Right, Up, Down, O };
// To the native entry of the window.
void sendKey(NativeWindow& window, Key key);
// A press and release where the window's keys go (its focused child, or the
// window itself), with Ctrl held around it when `control` is set.
void pressKey(NativeWindow& window, Key key, bool control = false);
void typeText(NativeWindow& window, const std::string& utf8);
// An input method's committed text, as a CJK input method sends it.
void commitInputMethodText(NativeWindow& window, const std::string& utf8);
std::string entryText(NativeWindow& window);
// The entry's text and base colours as 0xRRGGBB.
std::uint32_t entryTextColor(NativeWindow& window);
std::uint32_t entryBaseColor(NativeWindow& window);

// Files dropped at (x, y), as a file manager drops them.
void dropFiles(NativeWindow& window, const std::vector<std::string>& paths, int x, int y);
// A drop of these "text/uri-list" bytes, as they are (other hosts, escapes
// of any bytes), offering copy and move; the action the window reports.
enum class DropAction { None, Copy, Move };
DropAction dropUriList(NativeWindow& window, const std::string& uriList, int x, int y);

// A key pressed and released over the window (not its entry): a toolkit
// virtual key (kVk… or a capital letter) with kMkShift / kMkControl held.
void pressKey(NativeWindow& window, int virtualKey, std::uint32_t modifiers);

// One event of a drag over the window at (x, y), as the window system
// delivers it: the data offered (MIME type and bytes), the effects the
// source allows (kDropEffect… bits), Shift and Ctrl from the kMk… `keys`.
// The effect the window accepted; none when it refused.
enum class DragPhase { Enter, Move, Leave, Drop };
std::uint32_t sendDrag(NativeWindow& window, DragPhase phase, int x, int y, std::uint32_t keys,
                       const std::vector<std::pair<std::string, std::string>>& data, std::uint32_t allowed);
// Runs `during` while this process drags `offer`, as startDrag runs it
// (which the offscreen platform cannot), and returns the effect a Lumisto
// target took.
std::uint32_t duringInternalDrag(const DragOffer& offer, const std::function<void()>& during);

CursorShape cursorShape(NativeWindow& window);
// The window system's id of the window (an X window id under xcb).
unsigned long nativeId(NativeWindow& window);
// A pixel of what the window shows, 0xAARRGGBB (premultiplied for a
// layered window); false outside it.
bool shownPixel(NativeWindow& window, int x, int y, std::uint32_t& argb);
// Saves what the window shows as a PNG.
bool saveShown(NativeWindow& window, const std::string& path);

}  // namespace ui::testhooks
