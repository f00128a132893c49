/*
 * Words the message for a number that NumbersIn refuses, such as "expected a number from 0 to
 * 1000, found 1200.5".
 */
#include "engine/reflect/FieldChecks.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {
// Whole numbers in full, others to a float's precision.
std::string NumberText(double v) {
    char buf[32];
    // The 1e15 bound keeps the "%.0f" text well inside buf.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}
}  // namespace

std::string NumbersIn::Expected(const char* what, double found) const {
    std::string text = "expected ";
    text += what;
    text += " from " + NumberText(lo) + " to " + NumberText(hi);
    text += ", found " + NumberText(found);
    return text;
}

}  // namespace engine
