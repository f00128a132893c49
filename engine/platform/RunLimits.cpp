/*
 * Turns text such as "540x960" into a screen size, or nothing when a side is malformed or out of
 * range.
 */
#include "engine/platform/RunLimits.h"

#include <charconv>

namespace engine {

namespace {
std::optional<int> ParseSide(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return {};
    if (value < 1 || value > RunLimits::kMaxScreenSide) return {};
    return value;
}
}  // namespace

std::optional<ScreenSize> ParseScreenSize(std::string_view text) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return {};
    // The split is at the first x, so "1x2x3" leaves "2x3" as the height, which ParseSide refuses.
    auto w = ParseSide(text.substr(0, x)), h = ParseSide(text.substr(x + 1));
    if (!w || !h) return {};
    return ScreenSize{*w, *h};
}

}  // namespace engine
