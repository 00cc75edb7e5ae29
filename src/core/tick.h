#pragma once

#include <cstdint>

#include "core/clock.h"

// Decides when the user-interface thread's periodic work runs. The main loop
// asks `isDue` as often as it likes; work happens every 40 ms. When the work
// (or the machine) falls more than 50 ms behind, the schedule restarts from
// now instead of running several late ticks back to back.
class TickScheduler {
public:
    static constexpr std::uint32_t kPeriodMs = 40;
    static constexpr std::uint32_t kMaxLateMs = 50;

    explicit TickScheduler(const MillisecondClock& clock);

    // True when the work should run now; advances the due time when it does.
    bool isDue();
    // The next `isDue` is true and the schedule runs on from now: a loop's
    // first tick (which starts the playback of `lumisto play`) need not wait
    // a whole period.
    void dueNow();

    std::uint32_t dueTime() const { return m_due; }

private:
    const MillisecondClock& m_clock;
    std::uint32_t m_due;
};
