// Checks a field's value must pass beyond its type, given as the third argument of
// TypeBuilder::Field. A check returns an empty string when the value passes, otherwise what
// was expected; the loader adds the file, object and JSON path.
//
//   type.Field("radius", &Ball::radius, NumbersIn{0, 1000});
#pragma once
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Every number of the value (each axis of a vector, each element of a list) is finite and
// from lo to hi.
struct NumbersIn {
    double lo, hi;

    template <class F>
    std::string operator()(const F& value) const {
        bool ok = true;
        double found = 0;
        ForEachNumber(value, [&](double v) {
            if (ok && !(std::isfinite(v) && v >= lo && v <= hi)) {
                ok = false;
                found = v;
            }
        });
        if (ok) return {};
        return Expected(std::is_integral_v<F>     ? "a whole number"
                        : std::is_arithmetic_v<F> ? "a number"
                                                  : "numbers",
                        found);
    }

private:
    std::string Expected(const char* what, double found) const;

    template <class Fn>
    static void ForEachNumber(double v, Fn&& fn) {
        fn(v);
    }
    template <class Fn>
    static void ForEachNumber(const Vector2& v, Fn&& fn) {
        fn(v.x);
        fn(v.y);
    }
    template <class Fn>
    static void ForEachNumber(const Vector3& v, Fn&& fn) {
        fn(v.x);
        fn(v.y);
        fn(v.z);
    }
    template <class E, class Fn>
    static void ForEachNumber(const std::vector<E>& list, Fn&& fn) {
        for (const E& e : list) ForEachNumber(e, fn);
    }
};

}  // namespace engine
