#include "core/tick.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class FakeClock final : public MillisecondClock {
public:
    std::uint32_t nowMs() const override { return now; }
    std::uint32_t now = 0;
};

}  // namespace

TEST(TickScheduler, RunsEvery40MsAndSkipsAheadWhenLate) {
    struct Step {
        std::uint32_t now;
        bool due;
        std::uint32_t dueAfter;
    };
    struct Case {
        const char* name;
        std::uint32_t start;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"steady",
         1000,
         {{1001, false, 1000}, {1039, false, 1000}, {1040, true, 1040}, {1079, false, 1040}, {1080, true, 1080}}},
        // Up to 50 ms behind keeps the schedule.
        {"slightly late", 1000, {{1050, true, 1040}, {1050, false, 1040}, {1085, true, 1080}, {1100, false, 1080}}},
        // More than 50 ms behind: the due time jumps to now and no work runs until 40 ms later.
        {"very late", 1000, {{1040, true, 1040}, {1200, false, 1200}, {1239, false, 1200}, {1240, true, 1240}}},
        {"clock wraps", 0xFFFFFFF0u, {{0x00000018u, true, 0x00000018u}, {0x00000040u, true, 0x00000040u}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        clock.now = c.start;
        TickScheduler tick(clock);
        for (const Step& s : c.steps) {
            clock.now = s.now;
            EXPECT_EQ(tick.isDue(), s.due) << s.now;
            EXPECT_EQ(tick.dueTime(), s.dueAfter) << s.now;
        }
    }
}

TEST(TickScheduler, DueNowRunsAtOnceAndKeepsThePeriod) {
    FakeClock clock;
    clock.now = 5000;
    TickScheduler tick(clock);
    clock.now = 5010;
    EXPECT_FALSE(tick.isDue());
    tick.dueNow();
    EXPECT_TRUE(tick.isDue());
    EXPECT_FALSE(tick.isDue());
    clock.now = 5049;
    EXPECT_FALSE(tick.isDue());
    clock.now = 5050;
    EXPECT_TRUE(tick.isDue());
}
