#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/window_base.h"

// The skinned popup menu. One object serves many popups: each Popup creates
// a new shadow popup window, each close destroys it, and the items stay
// until ClearItems. Choosing an item sends kMsgMenuSelection with
// kMenuSelectionWord and (menu id << 16) | command id to the notify target.
// User-interface thread only.
class CPopupMenu : public CWindowBase {
public:
    static constexpr std::uint32_t kItemDisabled = 0x80000000u;
    static constexpr std::uint32_t kSeparatorId = 0xFFFF;

    WindowHandle owner = 0;  // receives the selection message
    std::int16_t menuId = 0;
    int itemHeight = 0;
    int hoverItem = -1;
    int pressedItem = -1;
    int checkedItem = -1;
    std::vector<std::string> texts;   // an empty text is a separator
    std::vector<CWindowBase*> icons;  // the window's canvas is the item's icon; may be null
    std::vector<std::uint32_t> ids;   // low 16 bits command id; kItemDisabled

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

    void AddItem(const std::string& itemText, std::uint32_t id);
    void SetItem(int index, const std::string& itemText, std::uint32_t id);
    void SetIcon(int index, CWindowBase* icon);
    void EnableItem(int index, bool enabled);
    void ClearItems();
    int ItemCount() const { return static_cast<int>(texts.size()); }
    bool IsSeparator(int index) const;
    bool IsEnabled(int index) const;

    // Shows the menu at its stored position (moved to stay on the screen),
    // owned by `creationOwner`, reporting to `notifyTarget`.
    bool Popup(CWindowBase* creationOwner, WindowHandle notifyTarget, std::int16_t id);
    void CloseMenu();
    bool IsOpen() const { return Exists(); }

    // Sizes the menu for its items: item height = tallest text + 5, width =
    // widest text + 48, height = item height x count + 40.
    void Layout();
    // The item under a point of the menu, -1 for none, separators and
    // disabled items.
    int ItemAt(int py) const;
    void Paint();

private:
    void setHover(int item);
    void sendSelection(int item);
    WindowHandle m_creationOwner = 0;
    bool m_closing = false;
};
