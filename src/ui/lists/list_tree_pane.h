#pragma once

#include <memory>

#include "library/list_manager.h"
#include "toolkit/drop_target.h"
#include "toolkit/image.h"
#include "toolkit/text.h"
#include "toolkit/window_base.h"

class ListManagerWindow;
class TreeScrollBar;

// The tree of stored lists: one row per entry (the theme's second metric
// high), indented by its level, with the icon of a category, a playlist or
// the playing list; the selected entry is the one open in the pane beside
// it. A click opens an entry, a double click plays a playlist, a drag moves
// an entry; drags of rows and entries end on the entry under the pointer.
// A vertical scroll bar shows when the entries do not fit. User-interface
// thread only.
class ListTreePane final : public CWindowBase, public CDropTarget {
public:
    static constexpr int kIndent = 14;  // pixels per level
    static constexpr int kLeft = 4;     // the root's icon
    static constexpr int kIconGap = 4;  // between an icon and its text
    static constexpr int kBarThickness = 10;
    static constexpr int kWheelRows = 3;
    static constexpr int kDragDistance = 3;

    ListTreePane(ListManagerWindow& owner, ListManager& manager);
    ~ListTreePane() override;

    bool create(CWindowBase* parentWindow, const ImageRect& rect);
    void place(const ImageRect& rect);

    // Geometry, pane coordinates.
    int rowHeight() const;
    // The entry whose row holds y, -1 below the last.
    int entryAt(int py) const;
    int entryTop(int index) const;
    // The x of an entry's icon.
    static int iconLeft(int level) { return kLeft + level * kIndent; }
    int contentHeight() const;
    int maxOffset() const;
    int offset() const { return m_offset; }
    void setOffset(int offset);
    void ensureVisible(int index);
    bool barShown() const { return m_barShown; }
    int hoverEntry() const { return m_hover; }
    // The entry a drag would end on now, -1 for none.
    int dropEntry() const { return m_dropEntry; }

    // The entries changed: the scroll range follows and the pane repaints.
    void contentChanged();
    // Composes the entries and presents them, then the bar.
    void paint();

    MessageResult WindowProc(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    void OnDragEnter(DragEvent& event) override;
    void OnDragOver(DragEvent& event) override;
    void OnDragLeave() override;
    void OnDrop(DragEvent& event) override;

private:
    friend class TreeScrollBar;
    int listWidth() const;
    void layoutBar();
    void setHover(int entry);
    void setDropEntry(int entry);
    void composeEntry(int index, int top);

    ListManagerWindow& m_owner;
    ListManager& m_manager;
    std::unique_ptr<TreeScrollBar> m_bar;
    CImage32 m_icons[3];  // category, playlist, playing list
    CTextCache m_texts;
    int m_offset = 0;
    bool m_barShown = false;
    int m_hover = -1;
    int m_dropEntry = -1;
    int m_armed = -1;  // the entry pressed, which a move drags
    int m_armX = 0;
    int m_armY = 0;
};
