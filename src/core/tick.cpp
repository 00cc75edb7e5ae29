#include "core/tick.h"

TickScheduler::TickScheduler(const MillisecondClock& clock) : m_clock(clock), m_due(clock.nowMs()) {}

bool TickScheduler::isDue() {
    const std::uint32_t now = m_clock.nowMs();
    // Signed distance from the due time, correct across a wrap of the clock.
    if (static_cast<std::int32_t>(now - m_due) > static_cast<std::int32_t>(kMaxLateMs)) {
        m_due = now;
    }
    if (static_cast<std::int32_t>(now - (m_due + kPeriodMs)) < 0) {
        return false;
    }
    m_due += kPeriodMs;
    return true;
}

void TickScheduler::dueNow() {
    m_due = m_clock.nowMs() - kPeriodMs;
}
