#pragma once

#include <cstdint>

// A millisecond clock that wraps at 2^32 like the classic tick count. It only
// moves forward; differences are taken in unsigned 32-bit arithmetic so a wrap
// in the middle of an interval still gives the right distance.
class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;
    virtual std::uint32_t nowMs() const = 0;
};

// The monotonic system clock, shared by the whole process.
const MillisecondClock& systemClock();
