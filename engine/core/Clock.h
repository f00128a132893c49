// Local wall-clock date and time. Headless runs can drive it (--fake-clock).
#pragma once
#include <cstdint>
#include <string>

namespace engine {

// A span of time in milliseconds; negative when the end precedes the start.
struct TimeSpan {
    int64_t milliseconds = 0;

    double TotalSeconds() const { return milliseconds / 1000.0; }
    double TotalHours() const { return milliseconds / 3600000.0; }
    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

// A local date and time, in milliseconds since 1970-01-01 00:00 local.
struct DateTime {
    int64_t milliseconds = 0;

    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                              int second = 0);
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    std::string ToString() const;  // "YYYY-MM-DD hh:mm:ss"

    friend TimeSpan operator-(const DateTime& a, const DateTime& b) {
        return {a.milliseconds - b.milliseconds};
    }
    friend DateTime operator+(const DateTime& a, const TimeSpan& b) {
        return {a.milliseconds + b.milliseconds};
    }
    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

class Clock {
public:
    static DateTime Now();

    // A fake clock starts at `start` and follows game time (unscaled) from then on.
    static void UseFake(DateTime start);
    static void UseReal();
    static bool IsFake();
    static void Advance(double seconds);  // fake clock only: jump ahead
    // The fake clock keeps within about 3,000 years of its start, whatever the jumps, so
    // that every date it gives and every span between two of them fits.
    static constexpr double kMaxFakeOffsetSeconds = 1e11;
    static DateTime FakeStart() { return DateTime::FromParts(2026, 1, 1, 9, 0, 0); }
};

}  // namespace engine
