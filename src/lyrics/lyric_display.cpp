/*
 * Turns a play position or a drag into the state the two lyric views draw from. updatePanel,
 * dragPanel and updateStrip write the one LyricDisplayState held by the model, and each compares
 * new values with the previous ones to tell the host whether to repaint. Entry times are stored
 * without the lyric's offset, so positions are matched against shifted times, while word times are
 * matched after adding the offset back. entryWords decides whether a line can be coloured word by
 * word, and sungWidth turns the sung-word count left by the last update into pixels.
 */
#include "lyrics/lyric_display.h"

#include <algorithm>

namespace {

// The words of entry `index` whose time has come at `time` (on the same
// scale as the word times), or -1 when the entry has no fitting word times.
int wordsSungAt(const LyricModel& model, int index, std::int64_t time) {
    const std::vector<LyricWord>* words = entryWords(model, index);
    if (words == nullptr) {
        return -1;
    }
    // upper_bound counts a word that starts exactly now as sung: with words at 1000, 1500 and
    // 2000, time 1500 gives 2. It relies on word times that never go backwards, which
    // withoutWordTags keeps.
    const auto sung = std::upper_bound(words->begin(), words->end(), time,
                                       [](std::int64_t t, const LyricWord& word) { return t < word.time; });
    return static_cast<int>(sung - words->begin());
}

// The animation's decay: an eighth of the remaining distance plus one pixel.
// True while there was still a distance to go.
bool decayAnimation(LyricDisplayState& state) {
    if (state.animationOffset <= 0) {
        return false;
    }
    // The added pixel lets the shift-based step finish: 24 goes to 20 (3 + 1), and 1 goes to
    // exactly 0. The step is never larger than what is left, so the offset cannot turn negative.
    state.animationOffset -= (state.animationOffset >> 3) + 1;
    return true;
}

std::int64_t entryStart(const LyricModel& model, std::size_t i) {
    // A positive offset moves the start earlier: time 5000 with offset 500 starts at 4500. The
    // time is widened first so the subtraction is done in 64 bits.
    return static_cast<std::int64_t>(model.entries()[i].time) - model.offset();
}

std::int64_t entryEnd(const LyricModel& model, std::size_t i) {
    return static_cast<std::int64_t>(model.lineEnd(static_cast<int>(i))) - model.offset();
}

}  // namespace

void setPanelSurface(LyricModel& model, CImage32* surface, const LyricRect& rect) {
    model.display().panelSurface = surface;
    model.display().panelRect = rect;
}

void setStripSurface(LyricModel& model, CImage32* surface, const LyricRect& rect) {
    model.display().stripSurface = surface;
    model.display().stripRect = rect;
}

bool updatePanel(LyricModel& model, std::int32_t position) {
    LyricDisplayState& state = model.display();
    // A repeated position ends here, so the animation advances only on ticks where the position
    // has moved.
    if (state.miniBarShown || position == state.lastPosition || model.entries().empty()) {
        return false;
    }
    state.lastPosition = position;
    const int before = state.currentEntry;
    const int sungBefore = state.sungWords;
    const int current = model.currentAt(position);
    state.currentEntry = current;
    state.sungWords = -1;
    if (current >= 0) {
        // 64 bits: with an offset near the 32-bit limits the distances are
        // near 2^32 and their products far beyond.
        const auto i = static_cast<std::size_t>(current);
        const std::int64_t start = entryStart(model, i);
        const std::int64_t end = entryEnd(model, i);
        // An entry of no length counts as fully passed, which also avoids dividing by zero.
        // Otherwise, with height 20, start 1000 and end 3000, position 1500 gives 5 pixels, so
        // entry 3 puts the playhead at 65.
        const std::int64_t progress =
            end == start ? state.lineHeight : (position - start) * state.lineHeight / (end - start);
        state.playheadX = static_cast<std::int32_t>(state.lineHeight * current + progress);
        state.sungWords = wordsSungAt(model, current, static_cast<std::int64_t>(position) + model.offset());
    }
    // A new current line restarts the animation from one full line height and drops whatever was
    // left of the previous one.
    if (current != before) {
        state.animationOffset = state.lineHeight;
        return true;
    }
    // The decay stands first because || stops at the first true value; the other way round, a tick
    // on which a word starts would skip its animation step.
    return decayAnimation(state) || state.sungWords != sungBefore;
}

bool dragPanel(LyricModel& model, std::int32_t d) {
    LyricDisplayState& state = model.display();
    if (state.miniBarShown || model.entries().empty()) {
        return false;
    }
    const int count = static_cast<int>(model.entries().size());
    const std::int32_t height = state.lineHeight;
    const int i = std::min(d / height, count - 1);
    std::int64_t dragTime = 0;
    int line = 0;
    if (i >= 0) {
        line = i;
        // Below the last line, i is capped and the remainder can exceed a line; the clamp then
        // holds the drag at that line's end. With height 20 and 5 lines, d = 130 gives i = 4 and r
        // = 20 instead of 50.
        const std::int64_t r =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(d) - std::int64_t{i} * height, 0, height);
        const std::int64_t time = model.entries()[static_cast<std::size_t>(i)].time;
        dragTime = time + r * (model.lineEnd(i) - time) / height;
    }
    // The inner max keeps the upper bound from falling below 0, since std::clamp requires ordered
    // bounds.
    dragTime = std::clamp<std::int64_t>(dragTime, 0, std::max(0, model.trackLength()));
    // Must be worked out before the two fields are overwritten below. When the pointer rests,
    // later calls still run down any animation left over.
    const bool unchanged = line == state.currentEntry && dragTime == state.lastPosition;
    const int sungBefore = state.sungWords;
    state.currentEntry = line;
    state.lastPosition = static_cast<std::int32_t>(dragTime);
    // Dragged words are coloured by the time under the pointer, which is
    // on the stored times like the word times themselves.
    state.sungWords = wordsSungAt(model, line, dragTime);
    if (!unchanged) {
        return true;
    }
    return decayAnimation(state) || state.sungWords != sungBefore;
}

bool updateStrip(LyricModel& model, std::int32_t position) {
    LyricDisplayState& state = model.display();
    if (position == state.lastPosition || model.entries().empty()) {
        return false;
    }
    state.lastPosition = position;
    // Five units make one millisecond, so 12504 becomes 2500 ms. lastPosition keeps the undivided
    // value.
    const std::int64_t p = position / 5;
    const int before = state.currentEntry;
    const std::int32_t animationBefore = state.animationOffset;
    const int sungBefore = state.sungWords;
    state.currentEntry = -1;
    state.sungWords = -1;
    for (std::size_t i = 0; i < model.entries().size(); ++i) {
        const std::int64_t start = entryStart(model, i);
        const std::int64_t end = entryEnd(model, i);
        // The end is exclusive, so an entry of no length never matches and the division below
        // cannot be by zero. Where lines follow on, the boundary belongs to the later one.
        if (start <= p && p < end) {
            state.currentEntry = static_cast<int>(i);
            // (p - start) x width overflows 32 bits for a long line in a
            // long interval.
            const std::int64_t width = model.entries()[i].width;
            // Here the offset is the distance travelled, not a decaying remainder: width 216,
            // start 1000, end 3000 and p = 1500 give 54 pixels.
            state.animationOffset = static_cast<std::int32_t>((p - start) * width / (end - start));
            state.sungWords = wordsSungAt(model, static_cast<int>(i), p + model.offset());
            break;
        }
    }
    return state.currentEntry != before || state.animationOffset != animationBefore || state.sungWords != sungBefore;
}

const std::vector<LyricWord>* entryWords(const LyricModel& model, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.entries().size()) {
        return nullptr;
    }
    const auto line = static_cast<std::size_t>(model.entries()[static_cast<std::size_t>(index)].line);
    if (line >= model.words().size()) {
        return nullptr;
    }
    const std::vector<LyricWord>& words = model.words()[line];
    // The fit is checked per entry because entries with several time tags share one line and its
    // words.
    return wordTimesFit(model.entries(), static_cast<std::size_t>(index), words) ? &words : nullptr;
}

int sungWidth(const LyricModel& model) {
    const LyricDisplayState& state = model.display();
    const std::vector<LyricWord>* words = entryWords(model, state.currentEntry);
    if (words == nullptr || state.sungWords < 0) {
        return -1;
    }
    const auto sung = static_cast<std::size_t>(state.sungWords);
    // The next unsung word's x is the width of all text before it, so it marks where the sung part
    // ends. After the last word the entry's width is used, less the 16 it carries on top of the
    // text: 216 gives 200.
    if (sung < words->size()) {
        return (*words)[sung].x;
    }
    // Every word has begun: the whole line.
    return model.entries()[static_cast<std::size_t>(state.currentEntry)].width - 16;
}
