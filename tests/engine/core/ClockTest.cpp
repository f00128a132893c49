// The fake clock of headless runs: it follows game time and jumps where a script says.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Clock.h"
#include "support/SceneFixture.h"

using engine::Clock;
using engine::DateTime;

TEST(ClockTest, FakeJumpsOfAnySizeKeepTheDateWithinTheClocksRange) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const DateTime start = Clock::FakeStart();
    // The furthest the fake clock may move from its start either way, in milliseconds; widened to
    // 64 bits before multiplying.
    const int64_t most = static_cast<int64_t>(Clock::kMaxFakeOffsetSeconds) * 1000;
    struct Case {
        const char* what;
        std::vector<double> jumps;
        int64_t offsetMs;  // from the start
    };
    // Each jump is limited by itself, not just the sum: after 1e16 the clock stands at the limit,
    // so going back a day ends a day below it. The pair of 1e308 would add up to infinity as
    // doubles, yet must stop at the limit too.
    for (const Case& c : {
             Case{"a day", {86400}, 86400000},
             Case{"back an hour", {-3600}, -3600000},
             Case{"1e16 seconds stops at the range", {1e16}, most},
             Case{"and so does the largest double", {1e308, 1e308}, most},
             Case{"back from the end of the range", {1e16, -86400}, most - 86400000},
             Case{"far back", {-1e300}, -most},
             Case{"infinity is no jump", {kInf, 60}, 60000},
             Case{"nor is NaN", {std::nan(""), 60}, 60000},
         }) {
        SCOPED_TRACE(c.what);
        SceneFixture scene;  // game time at zero; the real clock again afterwards
        Clock::UseFake(start);
        for (double s : c.jumps) Clock::Advance(s);
        DateTime now = Clock::Now();
        EXPECT_EQ((now - start).milliseconds, c.offsetMs);
        // Rebuilding the date from its parts shows that it is still a proper calendar date even at
        // the ends of the range.
        EXPECT_EQ(DateTime::FromParts(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(),
                                      now.Second()),
                  now);
    }
}
