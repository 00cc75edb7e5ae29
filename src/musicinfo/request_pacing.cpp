#include "musicinfo/request_pacing.h"

namespace {

// Requests waiting for their turn at once; a booking further ahead can only
// be one from before the 32-bit clock last wrapped (49.7 days ago).
constexpr std::uint32_t kMaxQueuedTurns = 10;

}  // namespace

std::uint32_t RequestPacer::reserve(const std::string& host) {
    std::lock_guard<std::mutex> lock(m_lock);
    const std::uint32_t now = m_clock.nowMs();
    std::uint32_t wait = 0;
    const auto found = m_booked.find(host);
    if (found != m_booked.end()) {
        const std::uint32_t turn = found->second + m_interval - now;
        if (turn <= kMaxQueuedTurns * m_interval) {
            wait = turn;
        }
    }
    m_booked[host] = now + wait;
    return wait;
}

RequestPacer& lookupPacer() {
    static RequestPacer pacer(systemClock());
    return pacer;
}
