#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/playlist.h"
#include "toolkit/image.h"

class NowPlaying;
class PlayerController;

// What the list view asks of the rest of the program; every hook is
// optional and an empty one does nothing (or answers "no").
struct PlaylistViewHooks {
    // Plays the item at the position (a double click, Enter on another item,
    // the item that took the place of a removed playing one). The controller
    // makes it current through makeCurrent.
    std::function<void(int position)> play;
    // Enter or Space on the current item: pause while it plays, else resume.
    std::function<void()> pauseOrResume;
    // Whether something is heard (nothing playing is !isPlaying()).
    std::function<bool()> isPlaying;
    // Stops playback (the playing item is about to be removed).
    std::function<void()> stop;
    // Something the list shows changed; the window paints on its next
    // chance. Called often (every item added): it only takes a note.
    std::function<void()> repaint;
    // Moves the pointer to this y of the list area (x unchanged); false when
    // the window system refuses.
    std::function<bool(int y)> warpPointer;
    // The user changed the list's content or order (added, removed, moved):
    // it is saved and the list manager shows it again.
    std::function<void()> edited;
    // A new current item: the mini bar's rotating texts.
    std::function<void(const std::string& title, const std::string& artist, const std::string& album)> miniBarTexts;
    // The width of a text in the list's font, in pixels; 0 without a font.
    std::function<int(std::string_view text)> textWidth;
};

// The current list as the playlist window shows it: the list itself plus the
// view's state (scroll offsets, the pressed, hovered and dragged rows, the
// selection rectangle, the star under the pointer, the cover's copy and its
// zoom), the row geometry, and what mouse, wheel and keys do to it. Pixels
// are the window's; everything here is plain arithmetic over the list, so
// tests and the fuzzer drive it without a screen. It reaches the controller,
// the window and the pointer through hooks. User-interface thread only.
//
// Geometry (list-area coordinates, y down from the list's top): rows are
// 18 pixels high, the current item's 54; the scroll offset is how far the
// content is moved up, 0 .. max(0, content height - list height).
class PlaylistView : public Playlist {
public:
    static constexpr int kRowHeight = 18;
    static constexpr int kCurrentRowHeight = 54;
    static constexpr int kWheelStep = 54;  // pixels per wheel notch
    static constexpr int kCoverSize = 48;
    static constexpr int kCoverZoomStart = 128;
    // The current row: the cover at (12, 3), text from x = 66, the stars from
    // width - 70 (13 pixels apart, 12 high) at y = 37.
    static constexpr int kTextX = 12;
    static constexpr int kCurrentTextX = 66;
    static constexpr int kCoverArea = 62;
    static constexpr int kStarsFromRight = 70;
    static constexpr int kStarPitch = 13;
    static constexpr int kDurationMargin = 4;

    explicit PlaylistView(NowPlaying* nowPlaying = nullptr) : m_nowPlaying(nowPlaying) {}

    void setHooks(PlaylistViewHooks hooks) { m_hooks = std::move(hooks); }
    PlaylistViewHooks& hooks() { return m_hooks; }
    NowPlaying* nowPlaying() const { return m_nowPlaying; }

    // The list area's size; the scroll offsets are kept within it.
    void setListSize(int width, int height);
    int listWidth() const { return m_width; }
    int listHeight() const { return m_height; }

    // ---- geometry
    int rowTop(int position) const override;
    // The position shown at y; -1 above the first and below the last row.
    int rowAt(int y) const override;
    void changed() override;
    int rowHeight(int position) const;
    // 18 per item, plus 36 while an item is current.
    int contentHeight() const;
    int maxScroll() const;
    // The positions that intersect the list area (-1 when none).
    int firstVisible() const;
    int lastVisible() const;
    // The playing marker's position (kept between changes of the list).
    int currentPosition() const;

    // ---- input: coordinates in the list area, keys as kMk… flags
    void mousePress(int x, int y, std::uint32_t keys);
    void mouseMove(int x, int y, std::uint32_t keys);
    void mouseRelease(int x, int y);
    void doubleClick(int x, int y);
    void mouseLeave();
    // A wheel delta (120 a notch).
    void wheel(int delta);
    // kVk… code; true when the view used it.
    bool key(int virtualKey, std::uint32_t keys);

    // ---- commands
    // Removes the marked items; the playing one among them hands playback
    // to the item that takes its place. Repeated, it walks down the list.
    void removeMarkedItems();
    // Stops playback, forgets the current item (its rating saved) and empties the list.
    void removeAll();
    // Files dropped on the list: added without clearing it, the first added
    // becomes the only marked item, and the current one (without playing)
    // while nothing plays. The first added position, or a negative result.
    int dropFiles(const std::vector<std::string>& paths);
    // After an addition from the menus: while nothing plays, the first added
    // item becomes the only marked one and plays.
    void playFirstAdded(int first);
    // Makes the item current through the view: the old item's changed
    // rating is stored, the new one's loaded; a new track also gets its
    // lyrics, cover and the mini bar's texts. The row is then scrolled into
    // view. An invalid position forgets the current item.
    void makeCurrent(int position);
    // The controller's notice that it plays this position: it becomes the
    // only marked item.
    void selectRow(int position);

    // ---- scrolling
    // Moves the scroll target by `amount` pixels (positive moves the content up).
    void scrollBy(int amount);
    // Jumps to `offset` at once (the scroll bar).
    void scrollTo(int offset);
    // One 40-ms tick: smooth scrolling, the selection rectangle's scrolling
    // at the list's edges, the cover's zoom and a new cover's copy. True
    // while something still moves.
    bool tick();
    bool animating() const;
    // The star (1-5) at (x, y) of the current row's stars, 0 elsewhere.
    int starAt(int x, int y) const;

    // ---- state (the view's members; -1 means none)
    int scroll_target = 0;
    int scroll_current = 0;
    int pressed_row = -1;
    int hover_row = -1;
    int drag_reference = -1;
    bool drag_active = false;
    bool band_active = false;
    // The selection rectangle's corners, y in content coordinates (the list
    // area's y plus the scroll offset), so that scrolling extends it.
    int band_start_x = 0, band_start_y = 0;
    int band_end_x = 0, band_end_y = 0;
    int star_hover = 0;
    bool rating_click = false;
    // The current item's cover, 48 x 48, and its zoom (2 t pixels larger
    // while t counts down from 128).
    CImage32 cover;
    int cover_zoom = 0;
    // Where the view takes the pointer to be while the window system
    // refused to move it: added to every y until the button is released.
    int pointer_correction = 0;

protected:
    void viewPositionsMoved(int delta) override;
    void viewCleared() override;
    void viewMarkerChanged() override;

private:
    // What a press at (x, y) of `row` lands on.
    bool besideText(int row, int x, int y) const;
    bool pressOnStars(int x, int y) const;
    void applyClickRules(int row, std::uint32_t keys);
    void cancelPress();
    void updateBand();
    void dragTo(int y);
    void keepVisible(int position);
    void scrollIntoView(int position, bool fresh);
    void clampScroll();
    void refreshHover();
    void refreshCover();
    void forgetCurrent();
    int textWidth(std::string_view text) const;
    void repaint();
    void edited();
    bool isPlaying() const;

    NowPlaying* m_nowPlaying;
    PlaylistViewHooks m_hooks;
    int m_width = 0;
    int m_height = 0;
    mutable int m_playing = -1;
    mutable bool m_playingKnown = false;
    // The last pointer position over the list (for hover after scrolling).
    bool m_pointerInside = false;
    int m_pointerX = 0, m_pointerY = 0;
    bool m_clickOnRelease = false;  // a press on a marked row that may still become a drag
    bool m_moved = false;           // the press turned into a move
    std::uint32_t m_pressKeys = 0;
    // The rows the rectangle marked last (content positions), so a step
    // touches only what changed.
    int m_bandFirst = -1, m_bandLast = -1;
    std::uint32_t m_coverGeneration = 0;     // the shown picture copied
    std::uint32_t m_coverSetGeneration = 0;  // the set it belongs to
    bool m_coverKnown = false;
    // The item last made current, to tell a new track from the same one.
    bool m_hasCurrent = false;
    std::string m_currentPath;
    int m_currentBegin = -1;
};

// The view's hooks that reach the controller: play (playItem), pause or
// resume, whether something is heard, stop. The controller in turn makes
// items current through the view (its playingMoved and selectRow views).
void connectToController(PlaylistView& view, PlayerController& controller);
