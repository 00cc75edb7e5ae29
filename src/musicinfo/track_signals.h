#pragma once

#include <mutex>
#include <string>
#include <string_view>

// Four track slots through which the lookup's background threads tell the
// user interface that lyrics or pictures arrived. A slot holds a (path,
// time_begin) pair; an empty slot has an empty path and time_begin -1. One
// lock guards all four and is held for the whole of every operation (and
// never while another lock is taken). Paths compare exactly.
class TrackSignals {
public:
    enum Slot {
        current,        // the playing track
        lyricsReady,    // new lyrics for this track are in the database
        infoReady,      // new pictures for this track are stored
        manualRequest,  // the next result for this track goes to the user
        slotCount,
    };

    void set(Slot slot, std::string_view path, int time_begin);
    void clear(Slot slot);
    bool equals(Slot slot, std::string_view path, int time_begin) const;
    bool isEmpty(Slot slot) const;
    // True when the slot (lyricsReady or infoReady) is set and equals current.
    bool readyForCurrent(Slot slot) const;
    bool isCurrent(std::string_view path, int time_begin) const { return equals(current, path, time_begin); }

private:
    struct Track {
        std::string path;
        int time_begin = -1;
    };
    mutable std::mutex m_lock;
    Track m_slots[slotCount];
};

// The process-wide slots.
TrackSignals& trackSignals();
