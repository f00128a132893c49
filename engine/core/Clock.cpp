/*
 * Supplies local date and time, either from the system or from a fake clock that follows unscaled
 * game time, and converts between millisecond counts and calendar fields. The fake clock's state
 * is a single FakeClock held by Runtime: UseFake fills it, Advance adds jumps and Now reads it.
 * Dates go through CivilFromDays one way and DaysFromCivil the other.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct FakeClock {
    bool on = false;
    DateTime start;
    double startGameTime = 0;
    double jump = 0;
};

FakeClock& Fake() {
    return Runtime::Get<FakeClock>();
}

// Days from civil date (proleptic Gregorian), after H. Hinnant.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so that a leap day comes last; January 2026 counts as part of
    // 2025.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era is 4 and doe 135080, so 584388 + 135080 - 719468 gives day 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // Plain division rounds toward zero; one is taken off for an inexact negative result. So -1 ms
    // falls on day -1, 1969-12-31, not on day 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Held to the fake clock's range before the cast, which a larger double would overflow.
int64_t FakeOffsetMilliseconds(double seconds) {
    // A NaN would pass through clamp, and llround has no defined result for it.
    if (std::isnan(seconds)) return 0;
    double limit = Clock::kMaxFakeOffsetSeconds;
    return std::llround(std::clamp(seconds, -limit, limit) * 1000.0);
}
}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return {((days * 24 + hour) * 60 + minute) * 60000 + second * 1000ll};
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(FloorDiv(milliseconds, 86400000), y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(FloorDiv(milliseconds, 86400000), y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(FloorDiv(milliseconds, 86400000), y, m, d);
    return d;
}
int DateTime::Hour() const {
    // Whole hours less the hours of whole days: at -1 ms that is -1 - (-1 * 24) = 23.
    return static_cast<int>(FloorDiv(milliseconds, 3600000) -
                            FloorDiv(milliseconds, 86400000) * 24);
}
int DateTime::Minute() const {
    return static_cast<int>(FloorDiv(milliseconds, 60000) - FloorDiv(milliseconds, 3600000) * 60);
}
int DateTime::Second() const {
    return static_cast<int>(FloorDiv(milliseconds, 1000) - FloorDiv(milliseconds, 60000) * 60);
}

std::string DateTime::ToString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year(), Month(), Day(), Hour(),
                  Minute(), Second());
    return buf;
}

DateTime Clock::Now() {
    if (const FakeClock& fake = Fake(); fake.on) {
        double elapsed = Time::UnscaledNow() - fake.startGameTime + fake.jump;
        return fake.start + TimeSpan{FakeOffsetMilliseconds(elapsed)};
    }
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The broken-down local time stops at seconds, so the milliseconds are taken separately and
    // added at the end.
    int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    DateTime dt = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                      local.tm_hour, local.tm_min, local.tm_sec);
    dt.milliseconds += ms;
    return dt;
}

void Clock::UseFake(DateTime start) {
    // Recording the current game time makes the fake clock begin exactly at start; jumps from an
    // earlier fake clock are dropped.
    Fake() = {true, start, Time::UnscaledNow(), 0};
}

void Clock::UseReal() {
    Fake().on = false;
}
bool Clock::IsFake() {
    return Fake().on;
}
void Clock::Advance(double seconds) {
    // A jump that is not finite is none; the sum stays where Now() can use it.
    if (!std::isfinite(seconds)) return;
    // Jumps add up, and a negative one moves back; on the real clock the call does nothing.
    if (FakeClock& fake = Fake(); fake.on)
        fake.jump = std::clamp(fake.jump + seconds, -kMaxFakeOffsetSeconds, kMaxFakeOffsetSeconds);
}

}  // namespace engine
