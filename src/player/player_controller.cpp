/*
 * Drives playback of a list through a PlaybackGraph, with volume fades between actions. Commands
 * such as pause(), stop(), next() or a seek during playback just set fadeState and fadeCounter;
 * tick() takes one fade step per call and performs the action when the fade is over. tick() also
 * notices the end of a track, a stall, and a graph that stopped by itself. It does so by comparing
 * the graph with wasRunning, so code that holds the graph on purpose clears wasRunning too. The
 * callbacks in m_views are optional and each is tested before it is called.
 */
#include "player/player_controller.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/diag_log.h"

namespace {

constexpr std::int64_t kOneSecond = 10000000;     // 100-ns units
constexpr std::int64_t kItemUnit = 100000;        // hundredths of a second in 100-ns units
constexpr std::uint32_t kSliderIntervalMs = 200;  // slider updates at most this often

}  // namespace

PlayerController::PlayerController(PlaybackGraph& graph, const MillisecondClock& clock)
    : m_graph(graph), m_clock(clock), m_random([] { return static_cast<unsigned>(std::rand()); }) {}

// The attenuation grows with the square of the distance from 100: v = 100 gives 0, 50 gives -1000
// and 1 gives -3920. 0 is handled apart and gives the lowest value, -10000.
int PlayerController::mappedVolume(int v) {
    v = v < 0 ? 0 : v > 100 ? 100 : v;
    if (v == 0) {
        return -10000;
    }
    const int mapped = (v - 100) * (100 - v) * 2 / 5;
    return mapped < -10000 ? -10000 : mapped;
}

std::int64_t PlayerController::shownSeconds(std::int64_t length) {
    const std::int64_t seconds = length / kOneSecond;
    return seconds == 0 && length > 0 ? 1 : seconds;
}

void PlayerController::sendVolume(int hundredths) {
    m_lastSent = hundredths;
    m_graph.setVolume(hundredths);
}

void PlayerController::markPlaying(int position) {
    m_list->setPlaying(position);
    if (m_views.playingMoved) {
        m_views.playingMoved(position);
    }
}

bool PlayerController::everyItemFailed() const {
    for (int i = 0; i < m_list->count(); ++i) {
        if (!m_list->itemAt(i).open_failed) {
            return false;
        }
    }
    return true;
}

void PlayerController::repaintPlayer() {
    if (m_views.repaintPlayer) {
        m_views.repaintPlayer();
    }
}

// Reports through kept that the file was already open. In that case the graph keeps its position
// too, so a caller that wants the same file from its start must close it first, as endOfTrack()
// does. A failed open leaves currentPath empty, because closeMedia() has cleared it.
bool PlayerController::open(const std::string& path, bool& kept) {
    kept = path == currentPath && m_graph.hasGraph();
    if (kept) {
        return true;
    }
    closeMedia();
    if (!m_graph.open(path)) {
        return false;
    }
    if (m_views.placeVideo) {
        m_views.placeVideo();
    }
    currentPath = path;
    return true;
}

void PlayerController::hold() {
    m_graph.hold();
}

void PlayerController::halt() {
    stoppedByUser = true;
    m_graph.stopAndRewind();
}

void PlayerController::run() {
    stoppedByUser = false;
    m_graph.run();
}

void PlayerController::closeMedia() {
    currentPath.clear();
    itemStart = 0;
    itemLength = 0;
    wasRunning = false;
    // Makes a later play() go through playItem(), which opens the file again, instead of running a
    // closed graph; it also keeps endOfTrack() from advancing.
    stoppedByUser = true;
    m_graph.close();
    m_sliderEnabled = false;
    repaintPlayer();
}

bool PlayerController::playItem(int position) {
    if (m_list == nullptr || !m_list->isValid(position)) {
        return false;
    }
    if (m_views.selectRow) {
        m_views.selectRow(position);
    }
    // Moved before the open is tried, so that after a failure advance() continues from this item
    // and not from the earlier one.
    markPlaying(position);
    if (m_views.repaintPlaylist) {
        m_views.repaintPlaylist();
    }
    stoppedByUser = false;
    m_stallMs = 0;
    MediaItem& item = m_list->itemAt(position);
    // Stamped even if the open fails: random order picks the smallest last_played, and an item
    // left at 0 would be picked again.
    item.last_played = m_clock.nowMs();
    const std::int64_t previousPosition = m_graph.currentPosition();

    bool kept = false;
    if (item.open_failed || !open(item.path, kept)) {
        item.open_failed = true;
        if (m_views.nothingToPlay && everyItemFailed()) {
            m_views.nothingToPlay();
        }
        return false;
    }

    std::int64_t seconds = 0;
    bool seekToStart = false;
    if (item.time_begin >= 0) {
        // List times are hundredths of a second: time_begin 1500 becomes 150000000, which is 15 s
        // into the file.
        itemStart = static_cast<std::int64_t>(item.time_begin) * kItemUnit;
        // A last track whose end was never found lasts to the end of the file.
        itemLength = item.time_end > item.time_begin
                         ? static_cast<std::int64_t>(item.time_end - item.time_begin) * kItemUnit
                         : m_graph.duration() - itemStart;
        seconds = itemLength / kOneSecond;
        m_sliderMaximum = static_cast<int>(seconds * 5);
        // Only a track of the file that is already open and near this start
        // continues without a seek; any other file starts at the track.
        const std::int64_t distance = previousPosition - itemStart;
        seekToStart = !kept || distance > kOneSecond || distance < -kOneSecond;
    } else {
        itemStart = 0;
        itemLength = m_graph.duration();
        seconds = itemLength / kOneSecond;
        m_sliderMaximum = static_cast<int>(itemLength / kSliderUnit);
    }

    // The next track of the same file, heard at full volume, goes on without a dip.
    const bool seamless = kept && !seekToStart && (m_lastSent == mappedVolume(volume) || mute);
    if (!seamless) {
        // Sound starts at the lowest volume, and fadeStep() raises it only while wasRunning is
        // true.
        fadeState = kFadeIn;
        fadeCounter = 20;
        sendVolume(-10000);
        if (m_views.reapplyEqualizer) {
            m_views.reapplyEqualizer();
        }
    }
    if (seekToStart) {
        jumpTo(itemStart);
    }

    if (m_views.trackLength) {
        const std::int64_t ms = item.time_begin >= 0 && item.time_end > item.time_begin
                                    ? static_cast<std::int64_t>(item.time_end - item.time_begin) * 10 + 999
                                    : itemLength / 10000;
        m_views.trackLength(static_cast<std::uint32_t>(ms));
    }
    seconds = shownSeconds(itemLength);
    // A length of 0 does not replace the time stored in the list.
    if (seconds > 0 && static_cast<std::uint32_t>(seconds) != item.time) {
        item.time = static_cast<std::uint32_t>(seconds);
        m_list->modified = true;
        if (m_views.refreshLists) {
            m_views.refreshLists();
        }
    }
    m_sliderPosition = 0;
    m_sliderEnabled = true;
    if (!m_graph.audioOnly()) {
        m_graph.showVideo(true);
    }
    run();
    return true;
}

bool PlayerController::playFrom(int position) {
    if (playItem(position)) {
        return true;
    }
    // An invalid position ends here; a valid item that would not open is followed by the next in
    // play order, so true can mean that another item is open.
    if (m_list == nullptr || !m_list->isValid(position)) {
        return false;
    }
    advance(true);
    return m_graph.hasGraph();
}

void PlayerController::play(bool fromButton) {
    if (fromButton && (m_list == nullptr || m_list->count() == 0) && m_views.openFiles) {
        m_views.openFiles();
    }
    if (wasRunning && fadeState != kFadeToHold && fadeState != kFadeToStop) {
        return;
    }
    // Taking back a stop reopens the item: closeMedia() sets stoppedByUser, so the branch below
    // goes to playItem().
    if (fadeState == kFadeToStop) {
        closeMedia();
    }
    if (stoppedByUser) {
        if (m_list != nullptr) {
            playItem(m_list->playingPosition());
        }
    } else {
        run();
        wasRunning = true;
        stoppedByUser = false;
    }
    if (fadeState != kFadeIn) {
        fadeState = kFadeIn;
        // Mirrors the counter so that the volume turns round where it is: with 5 left of a fade to
        // hold, the last value was base - 2250, and the fade in starts from 15, which stands for
        // the same level.
        fadeCounter = 20 - fadeCounter;
    }
}

void PlayerController::playPause() {
    if (m_graph.isRunning() && fadeState != kFadeToHold && fadeState != kFadeToStop) {
        pause();
    } else {
        play(false);
    }
}

void PlayerController::pause() {
    if (fadeState == kFadeToHold || fadeState == kFadeToStop) {
        return;
    }
    fadeState = kFadeToHold;
    fadeCounter = 20 - fadeCounter;
    if (!m_graph.audioOnly()) {
        // With video a counter of 0 leaves one volume step, and the tick after it holds the graph.
        fadeCounter = 0;
    }
}

void PlayerController::stop() {
    if (fadeState != kFadeToStop) {
        fadeState = kFadeToStop;
        fadeCounter = m_graph.audioOnly() ? 20 : 0;
    }
}

void PlayerController::next() {
    fadeState = kFadeToNext;
    fadeCounter = 10;
}

void PlayerController::previous() {
    fadeState = kFadeToPrevious;
    fadeCounter = 10;
}

// During playback the target is only stored; fadeStep() fades out, jumps and fades in again. A
// paused player jumps at once, and a pause still fading is completed first, so the player stays
// paused at the new position. A pending stop wins over the seek.
void PlayerController::seekFraction(int position, int maximum) {
    if (fadeState == kFadeToStop) {
        return;
    }
    if (fadeState != kFadeToHold && wasRunning) {
        pendingSeekPosition = position;
        pendingSeekMaximum = maximum;
        fadeState = kFadeToSeek;
        fadeCounter = 7;
        return;
    }
    if (wasRunning) {
        hold();
        wasRunning = false;
    }
    seekNow(position, maximum);
    fadeState = kNoFade;
}

void PlayerController::seekNow(int position, int maximum) {
    std::int64_t target = itemStart;
    if (position > 0) {
        // The division is reached only for 0 < position < maximum, so a maximum of 0 never
        // divides. Position 250 of 1000 in a track of 180 s gives 45 s after itemStart.
        target += position < maximum ? itemLength * position / maximum : itemLength;
    }
    jumpTo(target);
    if (m_views.seeked) {
        m_views.seeked(target - itemStart);
    }
}

void PlayerController::seekAbsolute(std::int64_t position) {
    jumpTo(position);
    if (m_views.seeked) {
        m_views.seeked(position - itemStart);
    }
}

namespace {

// Microseconds to 100-ns units, and sums, held at the ends of the range.
std::int64_t hundredNanoseconds(std::int64_t us) {
    constexpr std::int64_t kMax = INT64_MAX / 10;
    return us > kMax ? INT64_MAX : us < -kMax ? INT64_MIN : us * 10;
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // Two numbers of opposite sign cannot overflow, so the sign of b alone tells which end was
        // passed.
        return b > 0 ? INT64_MAX : INT64_MIN;
    }
    return sum;
}

}  // namespace

// A target past the end goes to the next item; one before the start is held at the start. In a
// track that begins at 15 s, playing at 25 s, an offset of -20 s gives 5 s, which is 10 s before
// the track, so it seeks to 15 s.
void PlayerController::seekByMicroseconds(std::int64_t offsetUs) {
    const std::int64_t target = saturatingAdd(m_graph.currentPosition(), hundredNanoseconds(offsetUs));
    const std::int64_t relative = saturatingAdd(target, -itemStart);
    if (relative >= itemLength) {
        next();
    } else {
        seekAbsolute(relative < 0 ? itemStart : target);
    }
}

// Unlike seekByMicroseconds(), a position outside the track changes nothing. A huge value is held
// at INT64_MAX and so fails the test instead of wrapping into range.
void PlayerController::setPositionMicroseconds(std::int64_t positionUs) {
    const std::int64_t position = hundredNanoseconds(positionUs);
    if (positionUs < 0 || position > itemLength) {
        return;
    }
    seekAbsolute(itemStart + position);
}

void PlayerController::jumpTo(std::int64_t position) {
    m_graph.seek(position);
    repaintPlayer();
}

void PlayerController::setVolume(int v) {
    volume = v < 0 ? 0 : v > 100 ? 100 : v;
    sendVolume(mappedVolume(volume));
    mute = false;
}

void PlayerController::toggleMute() {
    // Muting leaves volume untouched, so it can be sent again here; setVolume() also clears mute.
    if (mute) {
        setVolume(volume);
        return;
    }
    mute = true;
    sendVolume(-10000);
}

void PlayerController::volumeStep(int steps) {
    setVolume(volume + 2 * steps);
}

// One step of the running fade. The run condition is tested before the
// counter is decremented, so a fade of n steps sends n + 1 values.
void PlayerController::fadeStep() {
    const int base = mappedVolume(volume);
    // While muted a fade has nothing to make heard, so it counts as finished and its action
    // follows in the same step.
    const bool audible = fadeCounter >= 0 && !mute;
    switch (fadeState) {
    case kFadeIn:
        if (!wasRunning) {
            // Nothing is left to fade in once the media is closed (a file
            // shorter than the fade ended during it); a fade kept waiting
            // would hold the player busy for good.
            if (!m_graph.hasGraph()) {
                fadeState = kNoFade;
            }
            return;
        }
        if (audible) {
            --fadeCounter;
            sendVolume(base - 10 * fadeCounter * fadeCounter);
        } else {
            fadeState = kNoFade;
            repaintPlayer();
        }
        return;
    case kFadeToHold:
        if (audible) {
            --fadeCounter;
            sendVolume(base - 10 * (20 - fadeCounter) * (20 - fadeCounter));
        } else {
            fadeState = kNoFade;
            if (wasRunning) {
                hold();
                // Cleared along with the hold, or tick() would take the stopped graph for the end
                // of the track.
                wasRunning = false;
            }
            repaintPlayer();
        }
        return;
    case kFadeToStop:
        if (audible && wasRunning) {
            --fadeCounter;
            sendVolume(base - 15 * (20 - fadeCounter) * (20 - fadeCounter));
        } else {
            fadeState = kNoFade;
            closeMedia();
            repaintPlayer();
        }
        return;
    case kFadeToSeek:
        if (audible && wasRunning) {
            --fadeCounter;
            sendVolume(base - 45 * (7 - fadeCounter) * (7 - fadeCounter));
        } else {
            seekNow(pendingSeekPosition, pendingSeekMaximum);
            fadeState = kFadeIn;
            fadeCounter = 15;
        }
        return;
    case kFadeToPrevious:
    case kFadeToNext:
        if (audible && wasRunning) {
            --fadeCounter;
            sendVolume(base - 50 * (10 - fadeCounter) * (10 - fadeCounter));
        } else {
            const bool back = fadeState == kFadeToPrevious;
            fadeState = kNoFade;
            if (back) {
                goBack();
            } else {
                // Whether the graph runs is asked before advance() begins, because a closeMedia()
                // inside it would lose the answer.
                advance(m_graph.isRunning());
            }
            if (m_views.refreshLists) {
                m_views.refreshLists();
            }
        }
        return;
    default:
        return;
    }
}

// Starts the target; an item that cannot be opened is skipped by moving on in
// the play order, at most once per list position.
bool PlayerController::startOrSkip(int target) {
    if (playItem(target)) {
        return true;
    }
    if (m_skipsLeft <= 0) {
        return false;
    }
    --m_skipsLeft;
    advance(true);
    return false;
}

void PlayerController::advance(bool autoplay) {
    if (m_list == nullptr) {
        return;
    }
    // advance() is entered again from startOrSkip() for each item that fails. Only the outermost
    // call sets m_skipsLeft, so a list of 3 allows 3 skips however deep the calls go, and a
    // repeating list of unplayable items comes to an end.
    const bool outermost = !m_advancing;
    if (outermost) {
        m_advancing = true;
        m_skipsLeft = m_list->count();
    }
    advanceOnce(autoplay);
    if (outermost) {
        m_advancing = false;
    }
}

void PlayerController::advanceOnce(bool autoplay) {
    const int n = m_list->count();
    const int cur = m_list->playingPosition();
    int target = -1;
    if (random) {
        bool allPlayed = true;
        for (int i = 0; i < n; ++i) {
            allPlayed = allPlayed && m_list->itemAt(i).last_played != 0;
        }
        // Without repeat, random play ends once all items have been played; the zeroed times make
        // the next start a fresh round.
        if (repeat == 0 && (n == 0 || allPlayed)) {
            for (int i = 0; i < n; ++i) {
                m_list->itemAt(i).last_played = 0;
            }
            closeMedia();
            return;
        }
        // Finds the smallest last_played among the other items and how many share it. Items not
        // yet played hold 0 and so come first.
        std::uint32_t least = 0;
        int count = 0;
        for (int i = 0; i < n; ++i) {
            if (i == cur) {
                continue;
            }
            const std::uint32_t played = m_list->itemAt(i).last_played;
            if (count == 0 || played < least) {
                least = played;
                count = 1;
            } else if (played == least) {
                ++count;
            }
        }
        if (count == 0) {
            // Nothing else to choose: the only item plays again, from its start.
            target = cur;
            closeMedia();
        } else {
            int r = static_cast<int>(m_random() % static_cast<unsigned>(count));
            for (int i = 0; i < n; ++i) {
                // r counts down only on items that match, because && stops before r-- on the
                // others: with matches at 1, 4 and 6, r = 2 picks 6.
                if (i != cur && m_list->itemAt(i).last_played == least && r-- == 0) {
                    target = i;
                    break;
                }
            }
            // With repeat on, a new round starts here once no item is left at 0. The item flagged
            // as playing keeps its time, which puts it behind those reset to 0.
            bool anyUnplayed = false;
            for (int i = 0; i < n; ++i) {
                anyUnplayed = anyUnplayed || m_list->itemAt(i).last_played == 0;
            }
            if (!anyUnplayed) {
                for (int i = 0; i < n; ++i) {
                    MediaItem& item = m_list->itemAt(i);
                    if (!item.playing) {
                        item.last_played = 0;
                    }
                }
            }
        }
    } else if (cur < n - 1) {
        target = cur + 1;
    } else {
        // Closed before wrapping, so that a list of one file reopens it from its start instead of
        // keeping it where it ended.
        closeMedia();
        if (repeat != 1) {
            return;
        }
        target = 0;
    }
    if (!m_list->isValid(target)) {
        return;
    }
    if (wasRunning || autoplay) {
        startOrSkip(target);
    } else {
        // Not playing: only the marker moves. halt() sets stoppedByUser, so the next play() opens
        // the item at the new marker.
        halt();
        if (m_views.selectRow) {
            m_views.selectRow(target);
        }
        markPlaying(target);
        if (m_views.repaintPlaylist) {
            m_views.repaintPlaylist();
        }
    }
    if (m_views.slideInformation) {
        m_views.slideInformation();
    }
}

void PlayerController::goBack() {
    if (m_list == nullptr) {
        return;
    }
    if (random) {
        advance(m_graph.isRunning());
        return;
    }
    const int cur = m_list->playingPosition();
    if (cur > 0) {
        if (m_views.selectRow) {
            m_views.selectRow(cur - 1);
        }
        markPlaying(cur - 1);
    }
    // Rewinds before playItem(), so the first item, which has none before it, starts over even
    // though its file stays open.
    halt();
    if (wasRunning) {
        if (!playItem(m_list->playingPosition())) {
            advance(true);
        }
    } else {
        closeMedia();
    }
}

void PlayerController::endOfTrack() {
    if (repeat == 2) {
        closeMedia();
        play(false);
    } else if (!stoppedByUser) {
        advance(true);
    } else {
        closeMedia();
    }
}

bool PlayerController::stalled(bool running, std::int64_t position) {
    const std::uint32_t now = m_clock.nowMs();
    // Capped, so that one long gap between ticks counts as at most kStallStepMs of standing still.
    const std::uint32_t step = std::min(now - m_lastTickMs, kStallStepMs);
    m_lastTickMs = now;
    if (!running || !wasRunning || position != m_stallPosition) {
        m_stallPosition = position;
        m_stallMs = 0;
        return false;
    }
    m_stallMs += step;
    return m_stallMs >= kStallMs;
}

void PlayerController::tick() {
    fadeStep();
    const bool running = m_graph.isRunning();
    const std::int64_t position = m_graph.currentPosition();
    const std::int64_t relative = position - itemStart;
    // stalled() stands first so that it runs on each tick and keeps m_lastTickMs and
    // m_stallPosition current.
    if (stalled(running, position) && m_list != nullptr && m_list->isValid(m_list->playingPosition())) {
        MediaItem& item = m_list->itemAt(m_list->playingPosition());
        logMessage("%s does not move on while it plays; skipped\n", item.path.c_str());
        // Makes playItem() refuse this item from now on, so that a later round of the list passes
        // over it.
        item.open_failed = true;
        m_stallMs = 0;
        advance(true);
    } else if (m_graph.hasGraph() && relative >= itemLength) {
        // closeMedia() leaves itemLength at 0, so without the hasGraph() test a closed player
        // could count as being at the end of a track.
        endOfTrack();
    } else {
        if (fadeState != kFadeToSeek) {
            const std::uint32_t now = m_clock.nowMs();
            if (!m_sliderUpdated || now - m_lastSliderUpdate >= kSliderIntervalMs) {
                m_sliderUpdated = true;
                m_lastSliderUpdate = now;
                if (!m_sliderDragging) {
                    const int shownBefore = m_sliderPosition / 5;
                    m_sliderPosition = static_cast<int>(relative / kSliderUnit);
                    // Repaints only when the position divided by 5 changes: 12 and 14 both give 2,
                    // 15 gives 3.
                    if (m_sliderPosition / 5 != shownBefore) {
                        repaintPlayer();
                    }
                }
            }
        }
        if (running == wasRunning) {
            return;
        }
        if (!running) {
            endOfTrack();
        }
    }
    wasRunning = running;
    repaintPlayer();
    if (m_views.refreshLists) {
        m_views.refreshLists();
    }
}
