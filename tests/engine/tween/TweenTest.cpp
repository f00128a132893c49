/*
 * Drives the easing curves and the tween system by stepping the engine with fixed time steps, so
 * the expected values can be worked out by hand from elapsed time over duration. A tween's setter
 * runs during Step, its completion callback in the step that reaches the goal, and its handle then
 * reports it as dead. A tween started between frames gets the next step in full, while one started
 * inside a frame gets no time from that frame.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/reflect/LoadContext.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiTween.h"
#include "support/DataText.h"

using namespace engine;

namespace {

// Starts a tween and a wait of the same length in the same frame.
class Starter final : public Behaviour {
public:
    float value = 0;
    int64_t completedFrame = -1, resumedFrame = -1;

protected:
    void OnFirstFrame() override {
        Tween::Float(
            0, 1, 0.25f, Ease::InQuad, [this](float v) { value = v; }, this)
            .OnComplete([this] { completedFrame = Time::FrameCount(); });
        StartSequence(Wait());
    }

private:
    Sequence Wait() {
        co_await WaitSeconds(0.25f);
        resumedFrame = Time::FrameCount();
    }
};

struct TweenFixture : ::testing::Test {
    void SetUp() override { InstallEngineSystems(); }
    Runtime runtime;
    static void Steps(int n, double dt) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(dt);
    }
};

}  // namespace

TEST(Easing, KnownValuesAndExactEndpoints) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // The back curves can be checked against each other: InBack at 0.5 is 1 - 1.0877 = -0.0877,
    // and the InOutBack values at 0.25 and 0.75 add up to 1.
    std::vector<Case> cases = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutBack, 0.25f, 0.8174f},
        {Ease::OutBack, 0.5f, 1.0877f},
        {Ease::OutBack, 0.75f, 1.0641f},
        {Ease::InBack, 0.5f, -0.0877f},
        {Ease::InOutBack, 0.25f, -0.0997f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBack, 0.75f, 1.0997f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-4f) << EaseName(c.ease) << " at " << c.t;
    // InOutSine has to stay the last enumerator, or eases added after it go unchecked. The ends
    // are compared exactly, and times outside 0..1 are held at the nearer end: -2 gives 0 and 3
    // gives 1.
    for (int e = 0; e <= static_cast<int>(Ease::InOutSine); ++e) {
        auto ease = static_cast<Ease>(e);
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f) << EaseName(ease);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f) << EaseName(ease);
        EXPECT_EQ(Evaluate(ease, -2.0f), 0.0f) << EaseName(ease);
        EXPECT_EQ(Evaluate(ease, 3.0f), 1.0f) << EaseName(ease);
    }
    // The pop-up curve peaks at about 1.1 a little past the middle.
    float peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 1000.0f));
    EXPECT_NEAR(peak, 1.1f, 1e-3f);
}

TEST(Easing, ReadsNamesAndNumbersFromSceneData) {
    PlainLoadContext ctx("test.json");
    Ease e = Ease::Linear;
    ASSERT_TRUE(FieldCodec<Ease>::Read(DataText(R"("OutBack")").Root(), e, ctx));
    EXPECT_EQ(e, Ease::OutBack);
    // Scene data may store an ease as a number, so 2 has to go on meaning OutQuad; renumbering the
    // enum would change the curves of existing data.
    ASSERT_TRUE(FieldCodec<Ease>::Read(DataText("2").Root(), e, ctx));
    EXPECT_EQ(e, Ease::OutQuad);
    auto bad = FieldCodec<Ease>::Read(DataText(R"("Bouncy")").Root(), e, ctx);
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.ErrorText().find("unknown ease 'Bouncy'"), std::string::npos);
    EXPECT_FALSE(FieldCodec<Ease>::Read(DataText("99").Root(), e, ctx));
}

TEST_F(TweenFixture, ReachesItsGoalExactlyAtItsDuration) {
    SceneObject& o = World::Get().CreateObject("panel");
    o.Transform().SetLocalPosition({0.1f, 0, 0});
    bool done = false;
    TweenHandle h =
        Tween::LocalPosition(o.Transform(), {0.3f, -0.7f, 0}, 0.5f, Ease::OutBack).OnComplete([&] {
            done = true;
        });
    Engine::Get().Step(0.1);  // started between frames: this frame is 0.1 s in
    // 0.1 s of 0.5 s is 0.2 of the way; x runs from 0.1 over a distance of 0.2.
    EXPECT_FLOAT_EQ(o.Transform().LocalPosition().x, 0.1f + 0.2f * Evaluate(Ease::OutBack, 0.2f));
    Steps(3, 0.1);
    EXPECT_GT(o.Transform().LocalPosition().x, 0.3f);  // overshoots before settling
    EXPECT_TRUE(h.IsAlive());
    EXPECT_FALSE(done);
    Engine::Get().Step(0.1);  // 0.5 s after the start
    // Compared exactly: start plus scaled distance could miss the goal by a rounding error, so the
    // end must land on the goal itself.
    EXPECT_EQ(o.Transform().LocalPosition(), (Vector3{0.3f, -0.7f, 0}));
    EXPECT_TRUE(done);
    EXPECT_FALSE(h.IsAlive());
    EXPECT_EQ(Tween::Count(), 0u);
}

TEST_F(TweenFixture, EndsInTheFrameAWaitOfTheSameLengthResumes) {
    auto& starter = World::Get().CreateObject("starter").AddComponent<Starter>();
    Engine::Get().Step(0.05);  // first frame: both start
    EXPECT_EQ(starter.value, 0.0f);
    // Frame 1 gave the tween no time, so these four steps make 0.2 s of 0.25, an InQuad value of
    // 0.8 * 0.8 = 0.64. The fifth completes it in frame 6.
    Steps(4, 0.05);
    EXPECT_LT(starter.value, 1.0f);
    Engine::Get().Step(0.05);
    EXPECT_EQ(starter.value, 1.0f);
    EXPECT_EQ(starter.completedFrame, 6);
    EXPECT_EQ(starter.resumedFrame, 6);
}

TEST_F(TweenFixture, AnchoredAndScrollPositionTweens) {
    World& w = World::Get();
    SceneObject& view = w.CreateObject("list");
    auto& viewRect = view.AddComponent<LayoutRect>();
    viewRect.SetSizeDelta({100, 100});
    SceneObject& content = w.CreateObject("content", &view.Transform());
    auto& contentRect = content.AddComponent<LayoutRect>();
    contentRect.SetSizeDelta({100, 500});
    auto& scroll = view.AddComponent<ScrollView>();
    scroll.content = Ref<LayoutRect>(contentRect);
    scroll.viewport = Ref<LayoutRect>(viewRect);
    // Both rects and their sizes have to be in place first: content 500 high in a view of 100
    // leaves 400 units to scroll, and the normalized position is a share of that.
    scroll.SetNormalizedPosition({0, 1});
    ASSERT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f, 1e-4f);

    SceneObject& label = w.CreateObject("label", &view.Transform());
    auto& labelRect = label.AddComponent<LayoutRect>();
    labelRect.SetAnchoredPosition({800, 20});
    UiTween::AnchoredPosition(labelRect, {0, 20}, 0.5f, Ease::OutBack);
    UiTween::ScrollPosition(scroll, {0, 0.25f}, 0.4f, Ease::OutQuad);
    Steps(2, 0.1);
    // Half of 0.4 s has passed and OutQuad gives 0.75 there, so the position is 1 - 0.75 * 0.75 =
    // 0.4375.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1 - 0.75f * Evaluate(Ease::OutQuad, 0.5f),
                1e-4f);
    EXPECT_LT(labelRect.AnchoredPosition().x, 800.0f);
    Steps(3, 0.1);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.25f, 1e-4f);
    EXPECT_EQ(labelRect.AnchoredPosition(), (Vector2{0, 20}));

    TweenHandle h = UiTween::AnchoredPosition(labelRect, {50, 50}, 1.0f);
    Destroy(label);
    // This is 0.2 s of a 1 s tween, so a dead handle is due to the destroyed label and not to time
    // running out.
    Steps(2, 0.1);
    EXPECT_FALSE(h.IsAlive());
}

TEST_F(TweenFixture, ScaledByDefaultUnscaledOnRequest) {
    float scaled = 0, unscaled = 0;
    Tween::Float(0, 1, 1, Ease::Linear, [&](float v) { scaled = v; });
    Tween::Float(0, 1, 1, Ease::Linear, [&](float v) { unscaled = v; }).SetUnscaled();
    Time::SetScale(0.5f);
    // 1.1 s in all, halved to 0.55 by the scale. Ten additions of 0.1 can fall just short of 1 in
    // binary; the eleventh takes the unscaled tween past its end.
    Steps(11, 0.1);
    EXPECT_NEAR(scaled, 0.55f, 1e-4f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenFixture, DiesWithItsTargetAndOnKill) {
    SceneObject& o = World::Get().CreateObject("badge");
    bool completed = false;
    TweenHandle h =
        Tween::LocalScale(o.Transform(), {2, 2, 2}, 1.0f).OnComplete([&] { completed = true; });
    Steps(3, 0.1);
    Destroy(o);
    Steps(20, 0.1);
    EXPECT_FALSE(h.IsAlive());
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tween::Count(), 0u);

    float value = 0;
    TweenHandle k = Tween::Float(0, 10, 1, Ease::Linear, [&](float v) { value = v; });
    Steps(3, 0.1);
    k.Kill();
    Steps(20, 0.1);
    EXPECT_NEAR(value, 3.0f, 1e-4f);  // left where it was
    TweenHandle j = Tween::Float(0, 10, 1, Ease::Linear, [&](float v) {
                        value = v;
                    }).OnComplete([&] { completed = true; });
    // No step has run since the start, so the value 10 and the completion both come from
    // Kill(true); the plain Kill above left the value at 3.
    j.Kill(true);
    EXPECT_EQ(value, 10.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenFixture, ZeroDurationAndTweensStartedFromCallbacks) {
    float a = 0, b = 0;
    Tween::Float(0, 5, 0, Ease::Linear, [&](float v) { a = v; }).OnComplete([&] {
        Tween::Float(5, 9, 0.2f, Ease::Linear, [&](float v) { b = v; });
    });
    Engine::Get().Step(0.1);
    EXPECT_EQ(a, 5.0f);
    // Even a call with the start value would make b 5, so 0 shows that the follow-up was not run
    // in the frame whose callback created it.
    EXPECT_EQ(b, 0.0f);  // the follow-up starts in the next frame
    Engine::Get().Step(0.1);
    // Half of 0.2 s: 5 + 4 * 0.5 = 7.
    EXPECT_NEAR(b, 7.0f, 1e-4f);
    Engine::Get().Step(0.1);
    EXPECT_EQ(b, 9.0f);
}
