/*
 * Checks a curve's value on, between and outside its keys, and its reading from JSON data. A key
 * lists time, value, slope in and slope out.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Curve.h"
#include "support/DataText.h"

using namespace engine;

TEST(CurveEval, HermiteBetweenKeysAndClampedOutside) {
    struct Case {
        const char* what;
        Curve curve;
        float t, want;
    };
    Curve ease = Curve::EaseInOut(0, 0, 2, 10);
    Curve line = Curve::Linear(1, 4, 3, 0);
    // Slope 2 out of the first key, flat into the second: overshoots towards the start.
    Curve tangents{{{0, 0, 0, 2}, {1, 1, 0, 0}}};
    // An infinite slope out of a key holds its value up to the next key.
    Curve step{{{0, 1, 0, INFINITY}, {1, 5, 0, 0}}};
    // The tangents case at 0.5 is 0.125 * 2 from the slope plus 0.5 * 1 from the end value, which
    // makes 0.75.
    std::vector<Case> cases{
        {"ease start", ease, 0, 0},
        {"ease middle", ease, 1, 5},
        {"ease quarter (smoothstep)", ease, 0.5f, 10 * (3 * 0.0625f - 2 * 0.015625f)},
        {"ease before", ease, -3, 0},
        {"ease after", ease, 9, 10},
        {"line middle", line, 2, 2},
        {"line quarter", line, 1.5f, 3},
        {"tangents", tangents, 0.5f, 0.75f},
        {"step holds", step, 0.99f, 1},
        {"step reaches", step, 1, 5},
        {"empty", Curve{}, 3, 0},
        {"single key", Curve{{{2, 7, 0, 0}}}, -1, 7},
    };
    for (auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.want, 1e-5f) << c.what;
}

TEST(CurveEval, ReadsFromSceneDataAndSortsUnorderedKeys) {
    auto j = DataText(R"({"keys": [{"time": 1, "value": 3},
                                   {"time": 0, "value": 1, "outTangent": 0}]})");
    Curve c;
    PlainLoadContext ctx("test");
    ASSERT_TRUE(FieldCodec<Curve>::Read(j.Root(), c, ctx).Ok());
    // The Hermite midpoint is 2 + (slope out - slope in) / 8, so 2 also shows that the slope
    // missing from the later key reads as 0.
    EXPECT_NEAR(c.Evaluate(0.5f), 2, 1e-5f);
    EXPECT_EQ(c.StartTime(), 0);
    EXPECT_EQ(c.EndTime(), 1);
    auto bad = DataText(R"({"keys": [{"time": "soon"}]})");
    auto r = FieldCodec<Curve>::Read(bad.Root(), c, ctx);
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.ErrorText().find("keys[0].time"), std::string::npos) << r.ErrorText();
}
