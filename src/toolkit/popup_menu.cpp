/*
 * A popup menu kept as three parallel lists of texts, icons and ids, which must stay equally long.
 * Changing the items or opening the menu runs Layout, which sizes it to its texts and keeps it on
 * the screen. Popup creates and shows the window; WindowProc then follows the hovered and the
 * pressed item, and a release on the pressed one closes the menu and sends the choice to the owner
 * handle. Losing activation closes it without a choice.
 */
#include "toolkit/popup_menu.h"

#include <algorithm>

#include "toolkit/draw_helpers.h"
#include "toolkit/text.h"

namespace {
constexpr int kMenuMargin = 20;  // above the first and below the last item
constexpr int kTextLeft = 24;
}  // namespace

// A separator is simply an item with empty text.
bool CPopupMenu::IsSeparator(int index) const {
    return index >= 0 && index < ItemCount() && texts[index].empty();
}

bool CPopupMenu::IsEnabled(int index) const {
    return index >= 0 && index < ItemCount() && (ids[index] & kItemDisabled) == 0;
}

void CPopupMenu::AddItem(const std::string& itemText, std::uint32_t id) {
    texts.push_back(itemText);
    icons.push_back(nullptr);
    // Cut to 16 bits, since sendSelection packs the id into the low half of its parameter.
    ids.push_back(id & 0xFFFF);
    Layout();
}

void CPopupMenu::SetItem(int index, const std::string& itemText, std::uint32_t id) {
    if (index < 0) {
        return;
    }
    if (index < ItemCount()) {
        texts[index] = itemText;
        ids[index] = id & 0xFFFF;
        // Replacing a text may widen the menu but does not narrow it: Layout sets the new width
        // and the larger of the two is kept.
        const int oldWidth = width;
        Layout();
        width = std::max(width, oldWidth);
        if (Exists()) {
            SetSize(width, height);
        }
        return;
    }
    // An index past the end fills the gap with separators: in a menu of 2 items, index 5 adds
    // separators at 2, 3 and 4 before the item.
    while (ItemCount() < index) {
        texts.emplace_back();
        icons.push_back(nullptr);
        ids.push_back(kSeparatorId);
    }
    AddItem(itemText, id);
}

void CPopupMenu::SetIcon(int index, CWindowBase* icon) {
    if (index >= 0 && index < ItemCount()) {
        // Only the pointer is kept, and Paint reads that window's canvas, so the icon window must
        // live as long as the menu can be painted.
        icons[index] = icon;
    }
}

void CPopupMenu::EnableItem(int index, bool enabled) {
    if (index < 0 || index >= ItemCount()) {
        return;
    }
    if (enabled) {
        ids[index] &= ~kItemDisabled;
    } else {
        ids[index] |= kItemDisabled;
    }
}

void CPopupMenu::ClearItems() {
    texts.clear();
    icons.clear();
    ids.clear();
    // The old indexes would point at items that are gone.
    hoverItem = -1;
    pressedItem = -1;
    Layout();
}

void CPopupMenu::Layout() {
    int textHeight = 0;
    int textWidth = 0;
    const CFont* font = theme != nullptr ? theme->mainFont : nullptr;
    if (font != nullptr) {
        for (const std::string& item : texts) {
            if (!item.empty()) {
                const TextSize size = MeasureText(*font, item);
                textHeight = std::max(textHeight, size.height);
                textWidth = std::max(textWidth, size.width);
            }
        }
    }
    // Every row is as high as the tallest text plus 5, separators included. Three items with texts
    // up to 80 by 14 give rows of 19, a width of 128 and a height of 57 + 40 = 97.
    itemHeight = textHeight + 5;
    int w = textWidth + 48;
    int h = texts.empty() || font == nullptr ? 40 : itemHeight * ItemCount() + 2 * kMenuMargin;
    int px = x;
    int py = y;
    if (ui::WindowSystem* system = ui::windowSystem()) {
        const ui::Rect screen = system->screenRect();
        // Moves the menu back onto the screen: at x 1900 on a screen 1920 wide, a menu of 128 goes
        // to 1792. The outer max wins when the menu is larger than the screen, so its left and top
        // edges stay visible.
        px = std::max(screen.x, std::min(px, screen.x + screen.w - w));
        py = std::max(screen.y, std::min(py, screen.y + screen.h - h));
    }
    SetRect(px, py, w, h);
    if (Exists()) {
        ResizeCanvas();
    }
}

int CPopupMenu::ItemAt(int py) const {
    // Both margins count as outside. With rows of 19, a y of 45 is (45 - 20) / 19 = item 1.
    // Separators and disabled items give -1, so they can be neither hovered nor chosen.
    if (itemHeight <= 0 || py < kMenuMargin || py >= height - kMenuMargin) {
        return -1;
    }
    const int item = (py - kMenuMargin) / itemHeight;
    if (item >= ItemCount() || IsSeparator(item) || !IsEnabled(item)) {
        return -1;
    }
    return item;
}

bool CPopupMenu::Popup(CWindowBase* creationOwner, WindowHandle notifyTarget, std::int16_t id) {
    if (Exists()) {
        CloseMenu();
    }
    hoverItem = -1;
    pressedItem = -1;
    SetSize(1, 1);
    if (!CreateShadowPopup(creationOwner)) {
        return false;
    }
    m_creationOwner = creationOwner != nullptr ? creationOwner->handle : 0;
    owner = notifyTarget;
    menuId = id;
    ResizeCanvas();
    // Created at 1 by 1, the window gets its real size and place here, before Show makes it
    // visible.
    Layout();
    Show();
    SetTopmost(true);
    Activate();
    Repaint();
    return true;
}

void CPopupMenu::CloseMenu() {
    // Activating the owner or destroying the window can bring kMsgActivate or kMsgDestroy back to
    // this menu, and both call CloseMenu again; the flag ends that inner call.
    if (m_closing) {
        return;
    }
    m_closing = true;
    // A hidden owner (the tray's, while the windows are put away) stays
    // hidden: activating it would ask the window manager to map it.
    if (CWindowBase* ownerWindow = FindWindowObject(m_creationOwner);
        ownerWindow != nullptr && ownerWindow->IsVisible()) {
        ownerWindow->Activate();
        ownerWindow->RepaintAll();
    }
    DestroyPlatformWindow();
    hoverItem = -1;
    m_closing = false;
}

void CPopupMenu::setHover(int item) {
    if (item != hoverItem) {
        hoverItem = item;
        Repaint();
    }
    // Asked for on each move over an item, so that kMsgMouseLeave can drop the highlight when the
    // pointer goes.
    if (hoverItem != -1) {
        TrackMouseLeave();
    }
}

void CPopupMenu::sendSelection(int item) {
    // The target and the packed value are taken before the menu closes, and the message goes out
    // after it, so the receiver does not run with the menu still open. Menu 3 with item id 0x0102
    // sends 0x00030102.
    const WindowHandle target = owner;
    const auto lparam = static_cast<std::intptr_t>(
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(menuId)) << 16) | (ids[item] & 0xFFFF));
    CloseMenu();
    SendWindowMessage(target, kMsgMenuSelection, kMenuSelectionWord, lparam);
}

MessageResult CPopupMenu::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    switch (message) {
    case kMsgPaint:
        Paint();
        return 0;
    case kMsgMouseMove:
        setHover(ItemAt(PointY(lparam)));
        return 0;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
        pressedItem = hoverItem;
        Repaint();
        if (pressedItem != -1) {
            // With the mouse captured, the release arrives here even when it happens outside the
            // menu.
            SetCapture();
        }
        return 0;
    case kMsgLButtonUp: {
        ReleaseCapture();
        // A release without a press on an item, as when the button went down elsewhere, chooses
        // nothing.
        if (pressedItem == -1) {
            return 0;
        }
        const int pressed = pressedItem;
        pressedItem = -1;
        // The item is looked up anew at the release point: dragging to another item before letting
        // go cancels the choice.
        hoverItem = ItemAt(PointY(lparam));
        Repaint();
        if (hoverItem == pressed) {
            sendSelection(pressed);
        }
        return 0;
    }
    case kMsgMouseLeave:
        hoverItem = -1;
        Repaint();
        return 0;
    case kMsgActivate:
        // Zero means the menu lost activation, for example to a click in another window.
        if (wparam == 0) {
            CloseMenu();
            return 0;
        }
        break;
    case kMsgClose:
        CloseMenu();
        return 0;
    case kMsgDestroy:
        CloseMenu();
        break;
    default:
        break;
    }
    return CWindowBase::WindowProc(message, wparam, lparam);
}

void CPopupMenu::Paint() {
    if (canvas.empty() || canvas.width != width || canvas.height != height) {
        ResizeCanvas();
        if (canvas.empty()) {
            return;
        }
    }
    const int w = width;
    const int h = height;
    const std::uint32_t wc = theme->windowColor;
    canvas.resetClip();
    DrawPanelBackground(canvas, *theme);
    const int ih = itemHeight;
    for (int i = 0; i < ItemCount(); ++i) {
        // The same margin and row height as in ItemAt; the two must agree, or clicks would land on
        // a different item than the one drawn.
        const int top = kMenuMargin + i * ih;
        if (IsSeparator(i)) {
            const int m = top + ih / 2;
            canvas.SetPen(0x10FFFFFF);
            canvas.DrawHLine(2, w - 3, m - 3);
            canvas.SetPen(0x20000000);
            canvas.DrawHLine(2, w - 3, m - 2);
            canvas.SetPen(0x20FFFFFF);
            canvas.DrawHLine(2, w - 3, m + 2);
            continue;
        }
        const bool hovered = i == hoverItem;
        if (hovered) {
            canvas.GradientFill(2, top, w - 4, ih, wc + 0x505050, wc + 0x202020, false);
            canvas.SetPen(0x20FFFFFF);
            canvas.DrawRect(2, top, w - 4, ih);
            // The shading reaches 5 pixels above and 6 below the row. Items are painted downwards,
            // so the next one draws its text over the lower shade.
            canvas.GradientFill(2, top - 5, w - 4, 5, 0x00000000, 0x20000000, true);
            canvas.GradientFill(2, top + ih, w - 4, 6, 0x30000000, 0x00000000, true);
        }
        if (icons[i] != nullptr && !icons[i]->canvas.empty()) {
            const CImage32& icon = icons[i]->canvas;
            canvas.Blit(icon, (24 - icon.width) / 2 + 2, top + (ih - icon.height) / 2, false);
        }
        // Disabled items get a darker text, hovering brightens it, and the checked item's
        // highlight colour replaces either.
        std::uint32_t colour = IsEnabled(i) ? wc + 0x8F8F8F : wc + 0x303030;
        if (hovered) {
            colour += 0x303030;
        }
        if (i == checkedItem) {
            colour = theme->highLightColor;
        }
        if (theme->mainFont != nullptr) {
            canvas.SetPen(colour);
            // A pressed item's text sits one pixel lower.
            const int offset = i == pressedItem ? 1 : 0;
            DrawText(canvas, *theme->mainFont, texts[i], kTextLeft, top + offset, w - kTextLeft, ih,
                     kDtSingleLine | kDtVCenter | kDtNoPrefix);
        }
    }
    // The three nested outlines come last, so the item shading cannot cover them.
    canvas.SetPen(0xFF000000);
    canvas.DrawRect(0, 0, w, h);
    canvas.SetPen(0x50FFFFFF);
    canvas.DrawRect(1, 1, w - 2, h - 2);
    canvas.SetPen(0x10FFFFFF);
    canvas.DrawRect(2, 2, w - 4, h - 4);
    Present();
}
