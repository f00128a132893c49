// The bounds of a run that the command line and input scripts are held to, so that every
// headless run ends and every size fits what the engine holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct RunLimits {
    // A headless frame: 0.1 ms to a second. With scripts held to a day of game time, a
    // scripted run lasts at most kMaxFrames frames.
    static constexpr double kMinFrameSeconds = 1e-4;
    static constexpr double kMaxFrameSeconds = 1;
    static constexpr int64_t kMaxFrames = 1'000'000'000;
    static constexpr double kMaxScriptSeconds = 24 * 60 * 60;
    static constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;
    // A side of the screen in pixels: larger than any display, and the pixel count of a
    // screen this size still fits an int.
    static constexpr int kMaxScreenSide = 16384;
    // Numbers of script commands. A point may lie off the screen, but not by more than the
    // largest screen; an axis movement or a pinch spread is held to the same.
    static constexpr double kMaxScriptCoordinate = 2.0 * kMaxScreenSide;
    static constexpr double kMaxWheelNotches = 1000;
    static constexpr double kMaxSliderValue = 1e9;
    static constexpr double kMaxClockAdvanceSeconds = 100 * 365.25 * 24 * 60 * 60;  // a century
};

struct ScreenSize {
    int width = 0, height = 0;
};

// "WIDTHxHEIGHT", each side a whole number from 1 to kMaxScreenSide; nothing else.
std::optional<ScreenSize> ParseScreenSize(std::string_view text);

}  // namespace engine
