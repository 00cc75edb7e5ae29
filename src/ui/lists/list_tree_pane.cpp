// The list manager's tree pane: geometry, input, drops and painting.
#include "ui/lists/list_tree_pane.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/slider.h"
#include "ui/lists/list_icons.h"
#include "ui/lists/list_manager_window.h"

// The pane's scroll bar: its value is the pane's offset in pixels.
class TreeScrollBar final : public CSlider {
public:
    explicit TreeScrollBar(ListTreePane& pane) : m_pane(pane) {}
    void OnSliderValue() override {
        // While m_updating is set the pane itself is moving the bar, so a value report in that
        // time must not re-enter setOffset.
        if (!m_updating) {
            m_pane.setOffset(value);
        }
    }
    bool m_updating = false;

private:
    ListTreePane& m_pane;
};

ListTreePane::ListTreePane(ListManagerWindow& owner, ListManager& manager)
    : m_owner(owner), m_manager(manager), m_bar(std::make_unique<TreeScrollBar>(*this)) {
    doubleClick = true;
}

ListTreePane::~ListTreePane() {
    // The bar's window is a child of the pane's, so it goes first. The bar object outlives both
    // calls, because m_bar is released after this body.
    m_bar->DestroyPlatformWindow();
    DestroyPlatformWindow();
}

bool ListTreePane::create(CWindowBase* parentWindow, const ImageRect& rect) {
    m_icons[0] = makeListIcon(ListIcon::Category);
    m_icons[1] = makeListIcon(ListIcon::Playlist);
    m_icons[2] = makeListIcon(ListIcon::PlayingList);
    SetRect(rect.left, rect.top, rect.width, rect.height);
    if (!CreateChild(parentWindow)) {
        return false;
    }
    ResizeCanvas();
    m_bar->minThumbLength = 16;
    // The bar starts without a thickness; layoutBar gives it its real rectangle, range and page
    // once both windows exist.
    m_bar->SetRect(std::max(0, width - kBarThickness), 0, 0, 0);
    if (!m_bar->CreateSlider(this, std::max(1, height), false, kBarThickness)) {
        // A failed bar takes the pane's window down with it, so a false result leaves no
        // half-built pane.
        DestroyPlatformWindow();
        return false;
    }
    // Hidden to agree with m_barShown, which starts false; layoutBar at the end of create shows
    // the bar if the entries need it.
    m_bar->Hide(true);
    Show();
    RegisterDropTarget(this);
    layoutBar();
    return true;
}

// The bar follows the size through the size message a child hears.
void ListTreePane::place(const ImageRect& rect) {
    SetRect(rect.left, rect.top, rect.width, rect.height);
}

int ListTreePane::rowHeight() const {
    // At least 1, since entryAt and paint divide by it.
    return std::max(1, theme->metric2);
}

int ListTreePane::entryAt(int py) const {
    // Tested before the offset is added: in a scrolled pane a point above the top would otherwise
    // hit a row scrolled out of view.
    if (py < 0) {
        return -1;
    }
    // With rows of 20 and an offset of 30, y = 15 gives 45 / 20 = entry 2, whose entryTop is 40 -
    // 30 = 10.
    const int index = (py + m_offset) / rowHeight();
    return index < static_cast<int>(m_manager.tree().size()) ? index : -1;
}

int ListTreePane::entryTop(int index) const {
    return index * rowHeight() - m_offset;
}

int ListTreePane::contentHeight() const {
    return static_cast<int>(m_manager.tree().size()) * rowHeight();
}

int ListTreePane::maxOffset() const {
    return std::max(0, contentHeight() - height);
}

int ListTreePane::listWidth() const {
    return std::max(0, width - (m_barShown ? kBarThickness : 0));
}

void ListTreePane::layoutBar() {
    // Both values are settled before the test for the bar's window, so painting and hit tests can
    // use them without one. Twelve rows of 20 in a height of 200 need the bar and allow offsets up
    // to 40; an offset of 90 left from a longer tree becomes 40.
    m_barShown = contentHeight() > height;
    m_offset = std::clamp(m_offset, 0, maxOffset());
    if (!m_bar->Exists()) {
        return;
    }
    m_bar->m_updating = true;
    m_bar->SetRect(width - kBarThickness, 0, kBarThickness, std::max(1, height));
    m_bar->SetRange(0, maxOffset());
    m_bar->SetPageProportion(std::max(1, contentHeight()), std::max(1, height));
    m_bar->SetValue(m_offset, false);
    m_bar->m_updating = false;
    // Visibility is touched on a change only, not at each layout.
    if (m_barShown != m_bar->shown) {
        m_barShown ? m_bar->Show() : m_bar->Hide(true);
    }
}

void ListTreePane::setOffset(int offset) {
    // Clamped before the comparison, so scrolling on at either end changes nothing and does not
    // repaint.
    offset = std::clamp(offset, 0, maxOffset());
    if (offset == m_offset) {
        return;
    }
    m_offset = offset;
    m_bar->m_updating = true;
    m_bar->SetValue(offset, false);
    m_bar->m_updating = false;
    paint();
}

void ListTreePane::ensureVisible(int index) {
    if (index < 0 || index >= static_cast<int>(m_manager.tree().size())) {
        return;
    }
    // Scrolls by the least that brings the whole row in. With rows of 20, a height of 100 and
    // offset 0, entry 7 ends at 160, so the offset becomes 60 and the row fills the last 20
    // pixels.
    const int top = index * rowHeight();
    if (top < m_offset) {
        setOffset(top);
    } else if (top + rowHeight() > m_offset + height) {
        setOffset(top + rowHeight() - height);
    }
}

void ListTreePane::contentChanged() {
    const int count = static_cast<int>(m_manager.tree().size());
    // Both marks are indices into the tree, so after it shrinks they may point past its end. One
    // still in range is kept, even if another entry now has that index.
    if (m_hover >= count) {
        m_hover = -1;
    }
    if (m_dropEntry >= count) {
        m_dropEntry = -1;
    }
    layoutBar();
    paint();
}

// ---------------------------------------------------------------- input

MessageResult ListTreePane::WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    const int px = PointX(lparam);
    const int py = PointY(lparam);
    switch (message) {
    case kMsgPaint:
        paint();
        return 0;
    case kMsgLButtonDown: {
        // Presses in the bar's strip count as no entry.
        const int entry = px < listWidth() ? entryAt(py) : -1;
        if (entry >= 0) {
            // Captured so that moves and the release still arrive when the pointer leaves the
            // pane, which a drag needs to begin there.
            SetCapture();
            // Entry 0 can be selected but not dragged, so it does not arm a drag.
            m_armed = entry > 0 ? entry : -1;
            m_armX = px;
            m_armY = py;
            m_owner.selectEntry(entry);
        }
        return 0;
    }
    case kMsgLButtonDblClk: {
        const int entry = px < listWidth() ? entryAt(py) : -1;
        if (entry >= 0) {
            m_owner.playEntry(entry);
        }
        return 0;
    }
    case kMsgMouseMove:
        // More than 3 pixels on either axis starts the drag: a move of 3 is still a click, 4 is a
        // drag.
        if (m_armed >= 0 && (std::abs(px - m_armX) > kDragDistance || std::abs(py - m_armY) > kDragDistance)) {
            const int entry = m_armed;
            // Disarmed and released before the drag, so that moves handled during its loop cannot
            // start a second one.
            m_armed = -1;
            ReleaseCapture();
            // Copied beforehand, because the member cannot be read once the pane is gone; the
            // check below compares the pointer without following it.
            const WindowHandle own = handle;
            m_owner.dragEntry(entry);
            // The drag ran its own loop: the pane may have gone meanwhile.
            if (FindWindowObject(own) == this) {
                setDropEntry(-1);
            }
            return 0;
        }
        setHover(px < listWidth() ? entryAt(py) : -1);
        return 0;
    case kMsgLButtonUp:
        m_armed = -1;
        ReleaseCapture();
        return 0;
    case kMsgMouseLeave:
        setHover(-1);
        return 0;
    case kMsgMouseWheel: {
        // The wheel delta is the signed high word; the cast restores the sign of a backward turn.
        const int delta = static_cast<std::int16_t>((wparam >> 16) & 0xFFFF);
        // A full notch of 120 with rows of 20 scrolls 120 * 3 / 120 * 20 = 60 pixels up.
        // Multiplying first lets a delta of 40 still move one row.
        setOffset(m_offset - delta * kWheelRows / 120 * rowHeight());
        return 0;
    }
    case kMsgSize: {
        // The base class goes first, as layoutBar works from the pane's width and height.
        const MessageResult result = CWindowBase::WindowProc(message, wparam, lparam);
        layoutBar();
        return result;
    }
    default:
        return CWindowBase::WindowProc(message, wparam, lparam);
    }
}

void ListTreePane::setHover(int entry) {
    if (entry == m_hover) {
        return;
    }
    m_hover = entry;
    // Asks for the leave message, which clears the highlight when the pointer goes out of the
    // pane.
    if (entry >= 0) {
        TrackMouseLeave();
    }
    paint();
}

void ListTreePane::setDropEntry(int entry) {
    if (entry == m_dropEntry) {
        return;
    }
    m_dropEntry = entry;
    paint();
}

void ListTreePane::OnDragEnter(DragEvent& event) {
    OnDragOver(event);
}

void ListTreePane::OnDragOver(DragEvent& event) {
    const int entry = entryAt(event.y);
    event.effect = m_owner.treeDropEffect(event, entry);
    // The frame marks an entry only while the owner would accept the drop there; a refused one
    // shows none.
    setDropEntry(event.effect != ui::kDropEffectNone ? entry : -1);
}

void ListTreePane::OnDragLeave() {
    setDropEntry(-1);
}

void ListTreePane::OnDrop(DragEvent& event) {
    // Taken from the drop's own position, not from m_dropEntry, which is cleared before the owner
    // acts on the tree.
    const int entry = entryAt(event.y);
    setDropEntry(-1);
    event.effect = m_owner.dropOnTree(event, entry);
}

// ---------------------------------------------------------------- painting

void ListTreePane::composeEntry(int index, int top) {
    const ListEntry& entry = m_manager.tree()[static_cast<std::size_t>(index)];
    const int r = rowHeight();
    const int w = listWidth();
    // The alpha byte is stripped so that each use sets its own. The selection fill, hover fill and
    // drop frame are tested separately and can stack on one row.
    const std::uint32_t light = theme->backLightColor & 0x00FFFFFF;
    if (index == m_manager.selected()) {
        canvas.SetPen(light | 0x60000000);
        canvas.FillRect(0, top, w, r);
    }
    if (index == m_hover) {
        canvas.SetPen(0x18FFFFFF);
        canvas.FillRect(0, top, w, r);
    }
    if (index == m_dropEntry) {
        canvas.SetPen(light | 0xC0000000);
        canvas.DrawRect(0, top, w, r);
    }
    const bool playing = !entry.isCategory() && entry.file == m_manager.playing();
    // The indices follow the order in which create filled m_icons.
    const CImage32& icon = m_icons[entry.isCategory() ? 0 : playing ? 2 : 1];
    const int iconX = iconLeft(entry.level);
    if (!icon.empty()) {
        canvas.Blit(icon, iconX, top + (r - icon.height) / 2, false);
    }
    const CFont* font = theme->mainFont;
    const int textX = iconX + kListIconSize + kIconGap;
    if (font != nullptr && textX < w) {
        const std::uint32_t wc = theme->windowColor;
        canvas.SetPen(index == m_manager.selected() ? wc + 0xE0E0E0 : wc + 0xB0B0B0);
        const std::string label = ElideText(*font, entry.text, w - textX - 2);
        m_texts.Draw(canvas, *font, label, textX, top, w - textX, r, kDtSingleLine | kDtVCenter | kDtNoPrefix);
    }
}

void ListTreePane::paint() {
    if (!Exists() || !IsVisible() || width <= 0 || height <= 0) {
        return;
    }
    if (canvas.empty() || canvas.width != width || canvas.height != height) {
        ResizeCanvas();
        if (canvas.empty()) {
            return;
        }
    }
    canvas.resetClip();
    canvas.Fill(theme->windowColor + 0x101010);
    const int w = listWidth();
    const int r = rowHeight();
    const int count = static_cast<int>(m_manager.tree().size());
    // Keeps icons and text out of the bar's strip.
    canvas.SetClip(0, 0, w, height);
    // Starts at the row holding the offset, which may be cut by the top edge: offset 30 with rows
    // of 20 begins at entry 1, drawn at -10.
    for (int index = m_offset / r; index < count; ++index) {
        const int top = entryTop(index);
        if (top >= height) {
            break;
        }
        composeEntry(index, top);
    }
    canvas.resetClip();
    Present();
    if (m_barShown && m_bar->IsVisible()) {
        m_bar->Paint();
    }
}
