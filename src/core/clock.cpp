/*
 * Supplies a millisecond count from CLOCK_MONOTONIC, which changes to the wall clock do not set
 * back, through one shared instance.
 */
#include "core/clock.h"

#include <ctime>

namespace {

class MonotonicClock final : public MillisecondClock {
public:
    std::uint32_t nowMs() const override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const auto ms =
            static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
        // Only the low 32 bits are kept, so the count wraps to 0 about every 49.7 days.
        return static_cast<std::uint32_t>(ms);
    }
};

}  // namespace

const MillisecondClock& systemClock() {
    static const MonotonicClock clock;
    return clock;
}
