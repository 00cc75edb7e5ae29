/*
 * Keeps the track slots behind one mutex, so a path and its time_begin are always written and
 * compared as a pair, whichever threads set, clear or ask.
 */
#include "musicinfo/track_signals.h"

void TrackSignals::set(Slot slot, std::string_view path, int time_begin) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_slots[slot].path = path;
    m_slots[slot].time_begin = time_begin;
}

void TrackSignals::clear(Slot slot) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_slots[slot] = Track{};
}

bool TrackSignals::equals(Slot slot, std::string_view path, int time_begin) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_slots[slot].path == path && m_slots[slot].time_begin == time_begin;
}

bool TrackSignals::isEmpty(Slot slot) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_slots[slot].path.empty();
}

bool TrackSignals::readyForCurrent(Slot slot) const {
    // One lock hold covers both slots, so neither can change between the comparisons. Without the
    // empty test, two cleared slots would match as "" and -1.
    std::lock_guard<std::mutex> lock(m_lock);
    return !m_slots[slot].path.empty() && m_slots[slot].path == m_slots[current].path &&
           m_slots[slot].time_begin == m_slots[current].time_begin;
}

TrackSignals& trackSignals() {
    // Never destroyed: store threads may still raise a slot while the
    // program exits.
    static TrackSignals* const signals = new TrackSignals;
    return *signals;
}
