#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lyrics/lrc_parser.h"
#include "lyrics/lyric_file_lookup.h"

// Where the lyric model keeps what outlives it: lyric text that the online
// lookup stored (music-information database) and the user's per-track time
// offset (user database). Calls come from the user-interface thread.
class LyricStore {
public:
    virtual ~LyricStore() = default;
    // The bytes of the first lyric row stored for (path, time_begin).
    virtual std::optional<std::string> loadLyricText(const std::string& path, int time_begin) = 0;
    // The offset in milliseconds stored for the track, if any.
    virtual std::optional<std::int32_t> loadLyricOffset(const std::string& path, int time_begin) = 0;
    virtual void saveLyricOffset(const std::string& path, int time_begin, std::int32_t offset) = 0;
};

// Pixel widths of lyric text in the theme's main font.
class LyricTextMeasurer {
public:
    virtual ~LyricTextMeasurer() = default;
    virtual std::int32_t measureText(std::string_view utf8) = 0;
};

class CImage32;  // a host window's canvas, drawn into only by the display code above the toolkit

// A view's rectangle on its surface, in pixels.
struct LyricRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the lyric displays keep between ticks (they own its meaning; see
// lyrics/lyric_display.h).
struct LyricDisplayState {
    std::int32_t lastPosition = 0;
    int currentEntry = -1;  // -1 = none
    std::int32_t animationOffset = 0;
    std::int32_t lineHeight = 20;
    std::int32_t playheadX = 0;
    // Words of the current line already sung, -1 when the line is timed as a
    // whole (it has no word times that fit it).
    int sungWords = -1;
    // Set by the mini bar while it replaces the normal windows.
    bool miniBarShown = false;
    CImage32* panelSurface = nullptr;
    LyricRect panelRect;
    CImage32* stripSurface = nullptr;
    LyricRect stripRect;
};

// The lyrics of the playing track: where they come from (stored text, a
// lyric inside the media file's tags, an LRC file beside the media file or in
// its "LRC/" folder, TTPlayer's lyric folder), the parsed entries and lines,
// the time model that says which entry is current, and the per-track offset
// the user adjusts. One instance, used only on the user-interface thread.
// Times are milliseconds.
//
// A lyric may be untimed (stored or tag text without time tags): then `lines` holds its lines,
// `entries` is empty and `untimed` is true; the displays show the text as it
// stands and no line is ever current.
//
// A large lyric (kBackgroundBytes or more) is read and parsed on a thread of
// its own when a track becomes current, so the tick never waits for it: the
// model stays empty until `poll` takes the result in, and the widths of its
// lines are then measured a slice per tick.
class LyricModel {
public:
    static constexpr std::int64_t kBackgroundBytes = 64 * 1024;
    static constexpr std::size_t kLinesMeasuredPerPoll = 2000;

    // `store` and `measurer` may be null: no databases, widths of 16.
    explicit LyricModel(LyricStore* store = nullptr, LyricTextMeasurer* measurer = nullptr);
    // Stores a changed offset (as `reset` does); waits for a parse still
    // running in the background.
    ~LyricModel();
    LyricModel(const LyricModel&) = delete;
    LyricModel& operator=(const LyricModel&) = delete;

    void setStore(LyricStore* store) { m_store = store; }
    void setMeasurer(LyricTextMeasurer* measurer) { m_measurer = measurer; }
    // Called with position 0 after lyrics were loaded from a file, so the
    // panel shows their start.
    void setPanelUpdate(std::function<void(std::int32_t)> update) { m_panelUpdate = std::move(update); }

    // Stores a changed offset for the track, then empties the entries and
    // lines and sets the offset to 0. ID tags, track and display state stay.
    // A background parse under way is abandoned.
    void reset();
    // Stored lyric text first (as the memory file "LRCFILE"); else a timed
    // lyric inside the file's tags (whole files only; it is never stored, it
    // lives in the file); else the LRC file lookup; and when none of these
    // gave timed lines, the stored text as untimed lines, else the untimed
    // lyric of the tags. A large stored text or lyric file is parsed in the
    // background.
    void loadForItem(const LyricTrack& item);
    // The same, with the stored text read on the background thread too: for
    // a lyric that has just been stored, whose size is not known and whose
    // reading (a megabyte of overflow pages) would hold up the tick. It is
    // taken in by a later poll.
    void loadForItemInBackground(const LyricTrack& item);
    // Parses a file or memory file into the model at once; false only when it
    // cannot be opened. A stored offset for the track replaces the text's
    // [offset:].
    bool parse(std::string_view source);
    // Every tick: takes in a background parse that has ended, and measures
    // the next slice of lines whose widths are not known yet. True when it
    // took lyrics in.
    bool poll();
    // A background parse for the current track is under way.
    bool loading() const { return m_pending != nullptr; }
    // Waits for the background parse and takes it in (tests).
    void finishLoading();
    std::optional<std::string> findLyricFile(const LyricTrack& item) const;
    static const std::string& ttplayerLyricFolder();

    void setTrackLength(std::int32_t ms) { m_trackLength = ms; }
    // The time of the next entry; trackLength for the last entry and any
    // index outside 0 .. count - 2.
    std::int32_t lineEnd(int index) const;
    // The first entry (in sorted order) with time - offset <= position <
    // lineEnd - offset, or -1.
    int currentAt(std::int32_t position) const;
    // One wheel notch moves the lyrics 250 ms; forward notches show them
    // earlier. Marks the offset as changed.
    void adjustOffset(int notches);

    const std::string& artist() const { return m_artist; }
    const std::string& title() const { return m_title; }
    const std::string& album() const { return m_album; }
    const std::string& editor() const { return m_editor; }
    std::int32_t offset() const { return m_offset; }
    bool offsetDirty() const { return m_offsetDirty; }
    const std::string& trackPath() const { return m_trackPath; }
    int trackStart() const { return m_trackStart; }
    const std::vector<LyricEntry>& entries() const { return m_entries; }
    const std::vector<std::string>& lines() const { return m_lines; }
    // Per line, its word times with the pixel offset of each word.
    const std::vector<std::vector<LyricWord>>& words() const { return m_words; }
    bool untimed() const { return m_untimed; }
    std::int32_t trackLength() const { return m_trackLength; }
    LyricDisplayState& display() { return m_display; }
    const LyricDisplayState& display() const { return m_display; }

private:
    struct Background;
    void install(LrcDocument document, bool measureAll);
    void measureLines(std::size_t count);
    void loadFromFiles(const LyricTrack& item);
    // Reads (`storedText`, called on the thread) and parses the stored text,
    // or parses `file` when no reader is given.
    void startBackground(std::function<std::optional<std::string>()> storedText, std::string file);
    void abandonBackground();
    void joinFinished(bool all);

    LyricStore* m_store;
    LyricTextMeasurer* m_measurer;
    std::shared_ptr<Background> m_pending;
    std::vector<std::shared_ptr<Background>> m_abandoned;
    LyricTrack m_item;                       // the track being loaded
    std::vector<std::int32_t> m_lineWidths;  // text widths of the lines measured so far
    std::size_t m_measuredLines = 0;
    bool m_untimed = false;
    // Stored text without time tags, shown when no timed lyric is found.
    std::optional<LrcDocument> m_storedUntimed;
    std::function<void(std::int32_t)> m_panelUpdate;

    std::string m_artist;
    std::string m_title;
    std::string m_album;
    std::string m_editor;
    std::int32_t m_offset = 0;
    bool m_offsetDirty = false;
    std::string m_trackPath;
    int m_trackStart = -1;
    std::vector<LyricEntry> m_entries;
    std::vector<std::string> m_lines;
    std::vector<std::vector<LyricWord>> m_words;
    std::int32_t m_trackLength = 0;
    LyricDisplayState m_display;
};
