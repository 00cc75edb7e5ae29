#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window_system.h"
#include "toolkit/text.h"

class CWindowBase;
class PlayerController;
class CHelpWindow;

// The areas that report the control under the pointer as (area, item).
inline constexpr int kHelpAreaMain = 1;
inline constexpr int kHelpAreaExtension = 2;
inline constexpr int kHelpAreaPlaylist = 3;
inline constexpr int kHelpAreaListManager = 4;
inline constexpr int kHelpAreaVideo = 5;
inline constexpr int kHelpAreaMiniBar = 6;  // has no texts

// The text of (area, item), empty for a pair without one. Items 13 and 14
// of the main window name the current play order: `random` on or off, and
// `repeat` 0 off, 1 whole list, 2 current track.
std::string_view helpText(int area, int item, bool random, int repeat);

// The window's opacity while its fade counter holds `counter` (before the
// tick adds one): 255 up to 0, 255 - 4c from 1 to 16, 191 while it holds,
// (-12c - 96) mod 256 from 40 to 55; -1 once the window is gone (above 55).
int helpFadeOpacity(int counter);

// The floating window's rectangle for a text of `text` size: the text plus
// 32 x 12 pixels, its corner at the pointer plus (10, 20), moved left or up
// to stay on `screen`, never beyond its left or top edge.
ui::Rect placeHelpWindow(TextSize text, ui::Point pointer, const ui::Rect& screen);

// The floating help: a short text next to the pointer naming the control
// under it, shown at once and faded out over about 2.4 s (59 ticks). The
// windows report (area, item) through showHelp; the assembly runs helpTick
// every 40 ms. Nothing is ever created while the `tool_tips` setting is off.
// User-interface thread only.
class FloatingHelp {
public:
    // Texts 13 and 14 of the main window follow the controller's play order.
    explicit FloatingHelp(const PlayerController& controller);
    FloatingHelp(std::function<bool()> random, std::function<int()> repeat);
    ~FloatingHelp();
    FloatingHelp(const FloatingHelp&) = delete;
    FloatingHelp& operator=(const FloatingHelp&) = delete;

    // The window that owns the help of `area` (null forgets it); areas
    // without one, the list manager's among them, use the owner window.
    void setAreaWindow(int area, CWindowBase* window);
    void setOwnerWindow(CWindowBase* owner);
    // Where the pointer is, in screen coordinates; GetCursorPosition unless
    // replaced (tests place it themselves).
    void setPointerSource(std::function<ui::Point()> source);

    // (0, 0) hides the help. A pair equal to the last one changes nothing,
    // so moving back and forth over one control does not restart the fade.
    void showHelp(int area, int item);
    // Requests the last pair again after a change that alters its text.
    void refreshHelp();
    // One step of the fade; every 40 ms.
    void helpTick();
    // Removes the window and forgets the pair (dialogs open over the help).
    void hideHelp();

    // State, for the assembly and for tests.
    bool isShown() const;
    const std::string& shownText() const { return m_text; }
    int fadeCounter() const { return m_counter; }
    // The opacity the window shows with now (255 before the fade starts).
    int opacity() const { return m_opacity; }
    int lastArea() const { return m_area; }
    int lastItem() const { return m_item; }
    // How many floating windows were created so far.
    int windowsCreated() const { return m_created; }
    // The floating window, or null while none is shown.
    CWindowBase* window() const;

private:
    CWindowBase* ownerFor(int area) const;
    void removeWindow();
    void createWindow(const std::string& text);

    std::function<bool()> m_random;
    std::function<int()> m_repeat;
    std::function<ui::Point()> m_pointer;
    std::map<int, CWindowBase*> m_areaWindows;
    CWindowBase* m_owner = nullptr;
    std::unique_ptr<CHelpWindow> m_window;
    std::string m_text;
    int m_area = 0;
    int m_item = 0;
    int m_counter = 0;
    int m_opacity = 255;
    int m_created = 0;
};

// The program's one floating help, for the windows that report their
// controls; each call does nothing while none is installed (set by the
// assembly at start-up, null at shutdown).
void installFloatingHelp(FloatingHelp* help);
FloatingHelp* floatingHelp();
void showHelp(int area, int item);
void refreshHelp();
void helpTick();
void hideHelp();
