/*
 * Turns pixels into playlist rows and pointer, wheel and key input into marks, drags, ratings,
 * scrolling and playback requests. The current row is taller than the others, so hit tests go
 * through rowAt and rowTop, which account for it and for scroll_current. A press chooses one of
 * three modes (rating, band or drag), moves feed that mode, and the release finishes it and resets
 * the state. Scrolling usually changes scroll_target only, and tick brings scroll_current towards
 * it. Playback is reached through optional hooks, which connectToController binds to a
 * PlayerController.
 */
#include "player/playlist_view.h"

#include <algorithm>
#include <cstdlib>

#include "player/cover_set.h"
#include "player/now_playing.h"
#include "player/player_controller.h"
#include "toolkit/window_messages.h"

namespace {

// The height the current row adds to the content: 54 - 18 = 36 pixels.
constexpr int kExtra = PlaylistView::kCurrentRowHeight - PlaylistView::kRowHeight;

// The star rows of the current row, relative to its top.
constexpr int kStarTop = 34;
// Inclusive, so the stars cover 18 pixel rows, 34 to 51.
constexpr int kStarBottom = 51;
constexpr int kStarsRightGap = 5;

// Added to the divided step in tick, so that a short remaining distance still moves by at least
// one pixel.
int sign(int v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

}  // namespace

// ---------------------------------------------------------------- geometry

void PlaylistView::setListSize(int width, int height) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    // The largest scroll offset depends on the height, so this has to follow the new size.
    clampScroll();
}

// Cached because the geometry methods ask for it constantly. changed, viewCleared and
// viewMarkerChanged drop the cached value; a new path that moves the marker has to do the same, or
// rows are measured around the wrong one.
int PlaylistView::currentPosition() const {
    if (!m_playingKnown) {
        m_playing = playingPosition();
        m_playingKnown = true;
    }
    return m_playing;
}

int PlaylistView::rowHeight(int position) const {
    // Without a current row currentPosition is negative, and a negative position could compare
    // equal to it; the second test keeps such a position at the plain height.
    return position == currentPosition() && position >= 0 ? kCurrentRowHeight : kRowHeight;
}

// The result is relative to the top of the list area, so it is negative for a row scrolled off
// above. With row 2 current and no scrolling, row 2 starts at 36 and row 3 at 54 + 36 = 90.
int PlaylistView::rowTop(int position) const {
    const int current = currentPosition();
    return kRowHeight * position + (current >= 0 && position > current ? kExtra : 0) - scroll_current;
}

// The inverse of rowTop; -1 means above the content or below the last row. With row 2 current and
// no scrolling, y = 95 lies past the tall row (36 to 89), so (95 - 36 - 54) / 18 + 2 + 1 gives row
// 3.
int PlaylistView::rowAt(int y) const {
    const long long content = static_cast<long long>(y) + scroll_current;
    // Tested before dividing: integer division rounds towards zero, so -5 / 18 would otherwise
    // count as row 0.
    if (content < 0) {
        return -1;
    }
    const int current = currentPosition();
    long long row = 0;
    if (current < 0) {
        row = content / kRowHeight;
    } else {
        const long long top = static_cast<long long>(kRowHeight) * current;
        if (content < top) {
            row = content / kRowHeight;
        } else if (content < top + kCurrentRowHeight) {
            row = current;
        } else {
            row = (content - top - kCurrentRowHeight) / kRowHeight + current + 1;
        }
    }
    return row < count() ? static_cast<int>(row) : -1;
}

int PlaylistView::contentHeight() const {
    return kRowHeight * count() + (currentPosition() >= 0 ? kExtra : 0);
}

int PlaylistView::maxScroll() const {
    return std::max(0, contentHeight() - m_height);
}

int PlaylistView::firstVisible() const {
    if (count() == 0) {
        return -1;
    }
    const int first = rowAt(0);
    // Nothing at the top edge means either that the content starts lower, where row 0 is the first
    // seen, or that it is scrolled out entirely.
    return first >= 0 ? first : (scroll_current < 0 ? 0 : -1);
}

int PlaylistView::lastVisible() const {
    const int first = firstVisible();
    if (first < 0) {
        return -1;
    }
    const int last = rowAt(m_height - 1);
    // A list shorter than the area has no row at the bottom edge, so its last item is the answer.
    return last >= 0 ? last : count() - 1;
}

// Every append calls this: it only takes notes, so that filling a long list
// stays linear.
void PlaylistView::changed() {
    // Only the cached marker is dropped here; it is looked up again when the geometry next needs
    // it.
    m_playingKnown = false;
    if ((pressed_row >= count() || drag_reference >= count()) && (drag_active || pressed_row >= 0)) {
        cancelPress();  // the rows it held went away
    }
    repaint();
}

// A press in progress ends without acting (its rows are gone).
void PlaylistView::cancelPress() {
    // m_moved is left as it is, so a reorder made before the cancel is still reported through
    // edited when the release arrives.
    pressed_row = -1;
    drag_reference = -1;
    drag_active = false;
    band_active = false;
    rating_click = false;
    m_clickOnRelease = false;
    m_bandFirst = m_bandLast = -1;
    pointer_correction = 0;
}

// Keeps the held rows pointing at the same items when positions shift by delta. dragTo does not
// write these two itself, yet uses pressed_row after the move. A value of -1 means nothing is held
// and must stay -1.
void PlaylistView::viewPositionsMoved(int delta) {
    if (pressed_row >= 0) {
        pressed_row += delta;
    }
    if (drag_reference >= 0) {
        drag_reference += delta;
    }
}

void PlaylistView::viewCleared() {
    // Both offsets go to 0 together, so the emptied list does not animate back to its top.
    scroll_target = 0;
    scroll_current = 0;
    pressed_row = -1;
    hover_row = -1;
    drag_reference = -1;
    drag_active = false;
    band_active = false;
    m_bandFirst = m_bandLast = -1;
    m_playingKnown = false;
}

// The 54-pixel row came or went: the content's height changed with it.
void PlaylistView::viewMarkerChanged() {
    // Has to come before clampScroll, whose limit depends on whether there is a current row.
    m_playingKnown = false;
    clampScroll();
}

// Gives the star under the point, counted from 1, or 0 for none. Only the current row has stars,
// so without one the answer is 0 everywhere.
int PlaylistView::starAt(int x, int y) const {
    const int current = currentPosition();
    if (current < 0) {
        return 0;
    }
    const int left = m_width - kStarsFromRight;
    const int inRow = y - rowTop(current);
    if (x < left || x >= m_width - kStarsRightGap || inRow < kStarTop || inRow > kStarBottom) {
        return 0;
    }
    return (x - left) / kStarPitch + 1;
}

// ---------------------------------------------------------------- hooks

int PlaylistView::textWidth(std::string_view text) const {
    // Without a measuring hook each text counts as 0 wide, and besideText then takes it to end
    // where it starts.
    return m_hooks.textWidth && !text.empty() ? m_hooks.textWidth(text) : 0;
}

void PlaylistView::repaint() {
    if (m_hooks.repaint) {
        m_hooks.repaint();
    }
}

void PlaylistView::edited() {
    if (m_hooks.edited) {
        m_hooks.edited();
    }
}

bool PlaylistView::isPlaying() const {
    return m_hooks.isPlaying && m_hooks.isPlaying();
}

// ---------------------------------------------------------------- mouse

bool PlaylistView::pressOnStars(int x, int y) const {
    return starAt(x, y) != 0;
}

// Beside the text: left of it (x <= 11), below the last row, or right of
// the drawn text but not on the duration. In the current row the cover
// never counts, and the lines under the title end where the stars begin.
bool PlaylistView::besideText(int row, int x, int y) const {
    if (!isValid(row)) {
        // Empty space below the last row counts as beside the text, so a band can start there.
        return true;
    }
    const MediaItem& item = itemAt(row);
    const std::string duration = durationText(item.time);
    const int durationLeft = m_width - kDurationMargin - textWidth(duration);
    const bool onDuration = !duration.empty() && x >= durationLeft && x < m_width - kDurationMargin;
    if (row != currentPosition()) {
        if (x < kTextX) {
            return true;
        }
        // A title wider than its room ends where the duration begins.
        const int right = std::min(kTextX + textWidth(displayTitle(item)), durationLeft);
        return x >= right && !onDuration;
    }
    if (x < kCoverArea) {
        return false;
    }
    // The tall row holds three lines of 18 pixels: title, artist, album. An offset of 40 gives 40
    // / 18 = 2, the album line.
    const int line = std::clamp((y - rowTop(row)) / kRowHeight, 0, 2);
    if (line == 0) {
        const int right = std::min(kCurrentTextX + textWidth(displayTitle(item)), durationLeft);
        return x >= right && !onDuration;
    }
    const std::string text = line == 1 ? item.artist : displayAlbum(item);
    return x >= kCurrentTextX + textWidth(text) && x < m_width - kStarsFromRight;
}

// Ctrl is tested first, so Ctrl+Shift toggles a single row. Shift without a valid anchor falls
// through to marking just this row.
void PlaylistView::applyClickRules(int row, std::uint32_t keys) {
    if (!isValid(row)) {
        return;
    }
    if ((keys & kMkControl) != 0) {
        toggleMark(row);
    } else if ((keys & kMkShift) != 0 && isValid(anchor)) {
        markRange(anchor, row);
    } else {
        markOnly(row);
    }
}

void PlaylistView::mousePress(int x, int y, std::uint32_t keys) {
    m_pressKeys = keys;
    pointer_correction = 0;
    m_moved = false;
    m_clickOnRelease = false;
    rating_click = false;
    band_active = false;
    drag_active = false;
    // The hit tests below use scroll_current, so it has to be within the limits first.
    clampScroll();
    if (pressOnStars(x, y)) {
        // The rating is set on release, and the press leaves the marks alone.
        rating_click = true;
        star_hover = starAt(x, y);
        repaint();
        return;
    }
    const int row = rowAt(y);
    // With Ctrl or Shift held no band starts: such a press acts on the whole row, or does nothing
    // below the last one.
    if ((keys & (kMkControl | kMkShift)) == 0 && besideText(row, x, y)) {
        band_active = true;
        pressed_row = -1;
        drag_reference = -1;
        band_start_x = band_end_x = x;
        // The vertical ends are kept in content coordinates, so the starting point stays with its
        // rows while the list scrolls under the band.
        band_start_y = band_end_y = y + scroll_current;
        if (row >= 0) {
            applyClickRules(row, keys);
        } else {
            unmarkAll();
        }
        // Tells updateBand which row the press marked, so it is unmarked again once the band
        // leaves it; -1 means there is none.
        m_bandFirst = m_bandLast = row;
        repaint();
        return;
    }
    if (row < 0) {
        return;
    }
    pressed_row = row;
    drag_reference = row;
    drag_active = true;
    // Pressing a row that is already marked may be the start of dragging the whole selection.
    // Applying the click now would reduce the marks to this one row, so it waits for a release
    // without movement.
    if (itemAt(row).marked) {
        m_clickOnRelease = true;
    } else {
        applyClickRules(row, keys);
    }
    repaint();
}

// The rows the rectangle overlaps are marked and all others unmarked. The
// press left only rows of the previous step marked, so only the difference
// between the two ranges is touched (a band over a long list stays cheap).
void PlaylistView::updateBand() {
    const int n = count();
    const long long top = std::min(band_start_y, band_end_y);
    const long long bottom = std::max(band_start_y, band_end_y);
    int first = -1;
    int last = -1;
    // A band wholly above or below the content leaves the range at -1, which unmarks what the
    // previous step had marked.
    if (n > 0 && bottom >= 0 && top < contentHeight()) {
        // The band is in content coordinates while rowAt expects view coordinates, hence the
        // subtraction. Ends outside the content are first pulled to its edges.
        first = std::max(0, rowAt(static_cast<int>(std::max(0LL, top) - scroll_current)));
        last = rowAt(static_cast<int>(std::min<long long>(bottom, contentHeight() - 1) - scroll_current));
        if (last < 0) {
            last = n - 1;
        }
    }
    if (m_bandFirst >= 0) {
        // Going from rows 2..5 to 2..3 unmarks 4 and 5. The upper bound is limited because the
        // list may have become shorter since the last step.
        for (int p = m_bandFirst; p <= std::min(m_bandLast, n - 1); ++p) {
            if (p < first || p > last) {
                itemAt(p).marked = false;
            }
        }
    }
    for (int p = first; p >= 0 && p <= last; ++p) {
        itemAt(p).marked = true;
    }
    m_bandFirst = first;
    m_bandLast = last;
}

// The content is scrolled at once, so the next pointer event sees the rows
// where they are drawn.
void PlaylistView::keepVisible(int position) {
    if (!isValid(position)) {
        return;
    }
    // Scrolls by the least amount that shows the whole row: in an area 200 high, a row from 190 to
    // 208 moves the content by 8. A row already in full view moves nothing.
    const int top = rowTop(position);
    const int bottom = top + rowHeight(position);
    int amount = 0;
    if (top < 0) {
        amount = top;
    } else if (bottom > m_height) {
        amount = bottom - m_height;
    }
    if (amount != 0) {
        scrollTo(scroll_current + amount);
    }
}

void PlaylistView::dragTo(int y) {
    if (!isValid(drag_reference) || !isValid(pressed_row)) {
        return;
    }
    // Above the content counts as the first row, below it as the last, so
    // that dragging past the end goes to the end.
    int row = rowAt(y);
    if (row < 0) {
        row = static_cast<long long>(y) + scroll_current < 0 ? 0 : count() - 1;
    }
    // Counted in rows from the one under the pointer: with reference 4 and the pointer on row 6
    // the marked rows move by 2.
    const int delta = row - drag_reference;
    if (delta == 0) {
        return;
    }
    const int currentBefore = currentPosition();
    // Must be read before the move, while currentBefore still names the playing item.
    const bool currentMoves = currentBefore >= 0 && itemAt(currentBefore).marked;
    if (!moveMarked(delta)) {
        return;
    }
    // The release then skips the postponed click and reports the new order.
    m_moved = true;
    keepVisible(pressed_row);
    // The 54-pixel row changed sides of the dragged rows: the dragged item
    // is now 36 pixels away from the pointer, and the next event would move
    // it back. The pointer goes to the middle of its row; where the window
    // system refuses, the view takes the pointer to be there until release.
    if (!currentMoves && currentPosition() != currentBefore && isValid(pressed_row)) {
        const int target = rowTop(pressed_row) + rowHeight(pressed_row) / 2;
        if (!(m_hooks.warpPointer && m_hooks.warpPointer(target))) {
            // y already contains the earlier correction, so the difference is added to it. A real
            // pointer at 100 with a target of 136 gives 36, and the next event at 100 is read as
            // 136.
            pointer_correction += target - y;
        }
    }
}

void PlaylistView::mouseMove(int x, int y, std::uint32_t keys) {
    const bool held = drag_active || band_active || rating_click;
    if (held && (keys & kMkLButton) == 0) {
        // Ends the old press just as a real release would, including its click or rating. It also
        // clears pointer_correction, so it has to run before effectiveY is computed.
        mouseRelease(x, y);  // the release went elsewhere
    }
    const int effectiveY = y + pointer_correction;
    // Remembered because refreshHover and tick need the position when the list scrolls under a
    // pointer that stays still.
    m_pointerX = x;
    m_pointerY = effectiveY;
    m_pointerInside = x >= 0 && x < m_width && effectiveY >= 0 && effectiveY < m_height;
    if (band_active) {
        band_end_x = x;
        band_end_y = effectiveY + scroll_current;
        updateBand();
        repaint();
    } else if (drag_active) {
        dragTo(effectiveY);
        repaint();
    }
    refreshHover();
}

// Also called after scrolling, since another row can come under an unmoving pointer. Repaints only
// when the hovered row or star has changed.
void PlaylistView::refreshHover() {
    const int hover = m_pointerInside ? rowAt(m_pointerY) : -1;
    const int star = m_pointerInside ? starAt(m_pointerX, m_pointerY) : 0;
    if (hover != hover_row || star != star_hover) {
        hover_row = hover;
        star_hover = star;
        repaint();
    }
}

void PlaylistView::mouseRelease(int x, int y) {
    const int effectiveY = y + pointer_correction;
    if (rating_click) {
        if (m_nowPlaying != nullptr) {
            // The star under the release counts, not the pressed one; a release off the stars
            // passes 0.
            m_nowPlaying->setRating(starAt(x, effectiveY));
        }
    } else if (drag_active && m_clickOnRelease && !m_moved) {
        // The click postponed by mousePress, with the modifiers held at the press: Ctrl on a
        // marked row unmarks it now.
        applyClickRules(rowAt(effectiveY), m_pressKeys);
    }
    // Saved because the reset below clears it, while edited is to run only after the press state
    // is gone.
    const bool moved = m_moved;
    band_active = false;
    drag_active = false;
    rating_click = false;
    m_clickOnRelease = false;
    m_moved = false;
    pressed_row = -1;
    drag_reference = -1;
    pointer_correction = 0;
    repaint();
    if (moved) {
        edited();
    }
}

void PlaylistView::doubleClick(int x, int y) {
    const int row = rowAt(y);
    // On the stars or empty space the second click is an ordinary press without modifiers, so
    // quick clicks still rate or start a band.
    if (pressOnStars(x, y) || !isValid(row)) {
        mousePress(x, y, 0);
        return;
    }
    if (m_hooks.play) {
        m_hooks.play(row);
    }
}

void PlaylistView::mouseLeave() {
    m_pointerInside = false;
    // During a press the hover stays as it was; the next move or scroll updates it.
    if (!drag_active && !band_active && !rating_click) {
        refreshHover();
    }
}

void PlaylistView::wheel(int delta) {
    // One notch is 120 and a positive delta scrolls up. The division drops fractions, so a delta
    // of 60 does nothing.
    const int notches = delta / 120;
    if (notches != 0) {
        scrollBy(-notches * kWheelStep);
    }
}

// ---------------------------------------------------------------- keys

bool PlaylistView::key(int virtualKey, std::uint32_t keys) {
    const bool scrolls = maxScroll() > 0;
    // A page is the number of whole rows that fit, less one so that a row stays in view: a height
    // of 200 gives 11 x 18 - 18 = 180.
    const int page = m_height / kRowHeight * kRowHeight - kRowHeight;
    switch (virtualKey) {
    case kVkPrior:
    case kVkNext:
        if (scrolls) {
            scrollBy(virtualKey == kVkNext ? page : -page);
        }
        return true;
    case kVkHome:
    case kVkEnd:
        if (scrolls) {
            scroll_target = virtualKey == kVkHome ? 0 : maxScroll();
            repaint();
        }
        return true;
    case kVkUp:
    case kVkDown:
        if (scrolls) {
            scrollBy(virtualKey == kVkDown ? kRowHeight : -kRowHeight);
        }
        return true;
    case kVkReturn:
    case kVkSpace:
        // Return and Space act on the row under the pointer, not on the marked rows.
        if (isValid(hover_row)) {
            if (hover_row == currentPosition()) {
                if (m_hooks.pauseOrResume) {
                    m_hooks.pauseOrResume();
                }
            } else if (m_hooks.play) {
                m_hooks.play(hover_row);
            }
        }
        return true;
    case kVkEscape:
        unmarkAll();
        repaint();
        return true;
    case kVkDelete:
        removeMarkedItems();
        return true;
    case 'A':
        if ((keys & kMkControl) == 0) {
            // A plain A is not used here, so the caller may still handle it.
            return false;
        }
        markAll();
        repaint();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- commands

void PlaylistView::forgetCurrent() {
    if (m_nowPlaying != nullptr) {
        m_nowPlaying->forget();
    }
    // With this cleared, the next makeCurrent treats its item as new, even if it is the same file.
    m_hasCurrent = false;
    m_currentPath.clear();
    clearPlaying();
}

void PlaylistView::removeMarkedItems() {
    cancelPress();
    const int playing = currentPosition();
    // Read before the stop hook runs, because stopping changes the answer and the choice below
    // depends on it.
    const bool wasPlaying = isPlaying();
    const int firstMarkedBefore = firstMarked();
    const bool playingGoes = isValid(playing) && itemAt(playing).marked;
    if (playingGoes) {
        if (m_hooks.stop) {
            m_hooks.stop();
        }
        forgetCurrent();
    }
    removeMarked();
    clampScroll();
    if (count() > 0) {
        if (playingGoes) {
            // The old position now holds a later item, or lies past the end: removing playing row
            // 9 of ten leaves nine, and min(9, 8) picks the new last row.
            const int next = std::min(playing, count() - 1);
            markOnly(next);
            if (wasPlaying && m_hooks.play) {
                m_hooks.play(next);
            } else {
                // If nothing was playing, the replacement becomes current without being started.
                makeCurrent(next);
            }
        } else if (firstMarkedBefore >= 0) {
            // The playing item stays, so only the mark moves, to where the first removed row was.
            markOnly(std::min(firstMarkedBefore, count() - 1));
        }
    }
    repaint();
    edited();
}

void PlaylistView::removeAll() {
    cancelPress();
    // Playback is stopped and the current item forgotten while the list still holds its items.
    if (m_hooks.stop) {
        m_hooks.stop();
    }
    forgetCurrent();
    clear();
    repaint();
    edited();
}

int PlaylistView::dropFiles(const std::vector<std::string>& paths) {
    const int first = addDroppedFiles(paths, true);
    if (isValid(first)) {
        markOnly(first);
        // Dropped files become current only when nothing plays, and are not started;
        // playFirstAdded is the variant that starts playback.
        if (!isPlaying()) {
            makeCurrent(first);
        }
    }
    repaint();
    edited();
    return first;
}

void PlaylistView::playFirstAdded(int first) {
    if (isValid(first) && !isPlaying()) {
        markOnly(first);
        if (m_hooks.play) {
            m_hooks.play(first);
        }
    }
    repaint();
    edited();
}

void PlaylistView::selectRow(int position) {
    if (isValid(position)) {
        markOnly(position);
        repaint();
    }
}

void PlaylistView::makeCurrent(int position) {
    if (!isValid(position)) {
        forgetCurrent();
        repaint();
        return;
    }
    if (currentPosition() != position) {
        setPlaying(position);
    }
    MediaItem& item = itemAt(position);
    // The start time is compared as well as the path, because two items can lie in the same file.
    // Making the same item current again leaves the mini bar texts and the cover alone.
    const bool fresh = !m_hasCurrent || item.path != m_currentPath || item.time_begin != m_currentBegin;
    m_hasCurrent = true;
    m_currentPath = item.path;
    m_currentBegin = item.time_begin;
    if (m_nowPlaying != nullptr) {
        m_nowPlaying->makeCurrent(item);
    }
    if (fresh) {
        if (m_hooks.miniBarTexts) {
            m_hooks.miniBarTexts(displayTitle(item), item.artist, displayAlbum(item));
        }
        refreshCover();
    }
    scrollIntoView(position, fresh);
    repaint();
}

// As the rule is written: a big list area brings the row to 54 pixels below
// its top or 108 above its bottom; otherwise a new current item moves the
// content by a row (or back into view when it lies above).
void PlaylistView::scrollIntoView(int position, bool fresh) {
    clampScroll();
    // Where the row will be once the running scroll has settled. Measuring from scroll_current
    // would count the distance still to go twice.
    const int top = rowTop(position) + scroll_current - scroll_target;
    const int h = m_height;
    // With a height of 300, a row at 20 is scrolled by -34 and lands at 54; one at 250 is scrolled
    // by 58 and lands at 192.
    if (h > 144 && top < 108) {
        scrollBy(top - 54);
    } else if (h > 144 && top > h - 108) {
        scrollBy(top - (h - 108));
    } else if (fresh) {
        if (top >= kRowHeight) {
            scrollBy(kRowHeight);
        } else if (top < 0) {
            scrollBy(top);
        }
    }
}

// ---------------------------------------------------------------- scrolling

void PlaylistView::clampScroll() {
    // Both offsets are limited, so a list that became shorter jumps into range instead of showing
    // empty space until the animation catches up.
    const int limit = maxScroll();
    scroll_target = std::clamp(scroll_target, 0, limit);
    scroll_current = std::clamp(scroll_current, 0, limit);
}

void PlaylistView::scrollBy(int amount) {
    // Counts from the target rather than the drawn offset, so quick wheel notches add up while an
    // earlier scroll is still moving.
    scroll_target = std::clamp(scroll_target + amount, 0, maxScroll());
    repaint();
}

void PlaylistView::scrollTo(int offset) {
    scroll_target = std::clamp(offset, 0, maxScroll());
    // No animation: the drag and band code map pointer positions to rows right afterwards and need
    // the final offset.
    scroll_current = scroll_target;
    refreshHover();
    repaint();
}

void PlaylistView::refreshCover() {
    const CoverSet& set = coverSet();
    // tick calls this repeatedly, so an unchanged picture has to end here, before any scaling or
    // repaint.
    if (m_coverKnown && set.shownGeneration() == m_coverGeneration) {
        return;
    }
    // A new set zooms in; the next picture of the same set simply shows.
    const bool newSet = !m_coverKnown || set.generation() != m_coverSetGeneration;
    m_coverKnown = true;
    m_coverGeneration = set.shownGeneration();
    m_coverSetGeneration = set.generation();
    const CImage32* shown = set.shown();
    // With no picture, or no memory image to draw it into, the old cover is dropped and its zoom
    // ended.
    if (shown == nullptr || !cover.CreateImage(kCoverSize, kCoverSize, false)) {
        cover.Destroy();
        cover_zoom = 0;
    } else {
        cover.StretchBlit(*shown, 0, 0, kCoverSize, kCoverSize);
        cover.SetAlpha(0xFF);
        if (newSet) {
            cover_zoom = kCoverZoomStart;
        }
    }
    repaint();
}

// One animation step; the result says whether more are needed.
bool PlaylistView::tick() {
    clampScroll();
    const int d = scroll_target - scroll_current;
    if (d != 0) {
        int step = 0;
        // The step shrinks with the distance: 2000 left moves 1000, 400 moves 101, 20 moves 3 and
        // 1 moves 1. It is never 0 and never passes the target, so the scroll ends exactly on it.
        if (std::abs(d) > 1600) {
            step = d / 2;
        } else if (std::abs(d) > 200) {
            step = d / 4 + sign(d);
        } else {
            step = d / 8 + sign(d);
        }
        scroll_current += step;
        refreshHover();
        repaint();
    }
    // The rectangle scrolls the list while the pointer is beyond its top or
    // bottom edge (and within its width).
    if (band_active && m_pointerX >= 0 && m_pointerX < m_width && (m_pointerY < 0 || m_pointerY >= m_height)) {
        const int beyond = m_pointerY < 0 ? m_pointerY : m_pointerY - m_height;
        // The speed grows with the distance: 30 pixels beyond the edge scroll 6 per tick, fewer
        // than 5 scroll nothing.
        if (beyond / 5 != 0) {
            scrollTo(scroll_current + beyond / 5);
            // The content moved under a still pointer, so the band's end has to be computed again
            // before the marks are updated.
            band_end_y = m_pointerY + scroll_current;
            updateBand();
        }
    }
    if (cover_zoom > 0) {
        // Fast at first, then slower: 10, 7, 5, 3, 2, 1, 0. The added 1 makes it reach 0.
        cover_zoom -= cover_zoom / 4 + 1;
        cover_zoom = std::max(cover_zoom, 0);
        repaint();
    }
    if (m_nowPlaying != nullptr && m_nowPlaying->hasCurrent()) {
        refreshCover();
    }
    return animating();
}

bool PlaylistView::animating() const {
    // An active band counts even when nothing moves, because scrolling beyond the edge depends on
    // ticks and not on pointer events.
    return scroll_target != scroll_current || cover_zoom > 0 || band_active;
}

// The hooks keep a reference to the controller, so it must outlive their use by the view. Hooks
// not assigned here stay as they were.
void connectToController(PlaylistView& view, PlayerController& controller) {
    PlaylistViewHooks& hooks = view.hooks();
    hooks.play = [&controller](int position) { controller.playItem(position); };
    hooks.pauseOrResume = [&controller] {
        // isPlaying is already false while a pause or stop fades out, so pressing again during
        // that fade resumes playback.
        if (controller.isPlaying()) {
            controller.pause();
        } else {
            controller.play(false);
        }
    };
    hooks.isPlaying = [&controller] { return controller.isPlaying(); };
    hooks.stop = [&controller] { controller.stop(); };
}
