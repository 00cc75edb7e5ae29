#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "core/clock.h"

// At most one request per interval to one host: online sources ask their
// clients not to send more. Any thread may ask; one lock guards the times.
class RequestPacer {
public:
    explicit RequestPacer(const MillisecondClock& clock, std::uint32_t intervalMs = 1000)
        : m_clock(clock), m_interval(intervalMs) {}

    // Books the next moment a request to `host` may go out and returns how
    // many milliseconds from now that is (0: at once). The caller waits that
    // long and then sends.
    std::uint32_t reserve(const std::string& host);

private:
    const MillisecondClock& m_clock;
    const std::uint32_t m_interval;
    std::mutex m_lock;
    std::map<std::string, std::uint32_t> m_booked;  // host -> the last request's moment
};

// The pacer of the online lookup, on the system clock.
RequestPacer& lookupPacer();
