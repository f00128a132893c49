#include <cmath>
#include <string>

#include "engine/ui/LayoutRect.h"
#include "support/SceneFixture.h"

namespace {

// A popup with a finger, a target and a result text; `fields` go to the controller.
std::string Popup(const std::string& fields, bool withTarget = true) {
    return R"({"objects": [
        {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
        {"id": "popup", "name": "Popup", "parent": "canvas", "active": false, "components": [
            {"type": "LayoutRect", "sizeDelta": [800, 800]},
            {"type": "FingerTutorialController",
             "fingerRect": {"ref": "finger", "component": "LayoutRect"},
             "startPos": [-200, -100], "endPos": [100, 50])" +
           (withTarget ? R"(, "targetImage": {"ref": "target"}, "resultText": {"ref": "result"})"
                       : std::string()) +
           fields + R"(}]},
        {"id": "target", "name": "Target", "parent": "popup", "components": [{"type": "LayoutRect"}]},
        {"id": "result", "name": "Result", "parent": "popup", "components": [{"type": "LayoutRect"}]},
        {"id": "finger", "name": "Finger", "parent": "popup", "components": [{"type": "LayoutRect"}]}]})";
}

struct Tutorial {
    SceneFixture scene;
    explicit Tutorial(const std::string& fields, bool withTarget = true)
        : scene(Popup(fields, withTarget)) {}
    void Show(bool on) { scene.Object("Popup").SetActive(on); }
    engine::Vector2 Finger() { return scene.Get<engine::LayoutRect>("Finger").AnchoredPosition(); }
    float Scale() { return scene.Object("Finger").Transform().LocalScale().x; }
    bool Shown(const std::string& name) { return scene.Object(name).IsActiveSelf(); }
};

}  // namespace

TEST(FingerTutorialTest, TheDefaultAnimationMovesTapsHidesTheTargetAndShowsTheText) {
    Tutorial t("");
    t.scene.SetDt(0.01);
    t.Show(true);
    EXPECT_FLOAT_EQ(t.Finger().x, -200);
    EXPECT_TRUE(t.Shown("Target"));
    EXPECT_FALSE(t.Shown("Result"));

    t.scene.StepSeconds(0.95);  // still waiting
    EXPECT_FLOAT_EQ(t.Finger().x, -200);
    t.scene.StepSeconds(0.55);  // half way along
    EXPECT_NEAR(t.Finger().x, -50, 6);
    EXPECT_NEAR(t.Finger().y, -25, 3);
    t.scene.StepSeconds(0.55);  // there, waiting to tap
    EXPECT_FLOAT_EQ(t.Finger().x, 100);
    EXPECT_FLOAT_EQ(t.Finger().y, 50);
    EXPECT_FLOAT_EQ(t.Scale(), 1);

    // At 2.3 s the tap: 0.1 s down to 70 %, 0.1 s back up.
    float smallest = 1;
    for (int i = 0; i < 50; ++i) {
        t.scene.Step();
        smallest = std::min(smallest, t.Scale());
    }
    EXPECT_FLOAT_EQ(smallest, 0.7f);
    EXPECT_FLOAT_EQ(t.Scale(), 1);
    t.scene.StepSeconds(0.4);  // 0.5 s after the tap the target goes
    EXPECT_TRUE(t.Shown("Target"));
    t.scene.StepSeconds(0.1);
    EXPECT_FALSE(t.Shown("Target"));
    t.scene.StepSeconds(0.4);  // and 0.5 s later the text comes
    EXPECT_FALSE(t.Shown("Result"));
    t.scene.StepSeconds(0.1);
    EXPECT_TRUE(t.Shown("Result"));
    t.scene.StepSeconds(5);  // no loop: it stays as it ends
    EXPECT_FLOAT_EQ(t.Finger().x, 100);
    EXPECT_FALSE(t.Shown("Target"));
    EXPECT_TRUE(t.Shown("Result"));
}

TEST(FingerTutorialTest, ReopeningInMidMoveStartsOverFromTheBeginning) {
    Tutorial t("");
    t.Show(true);
    t.scene.StepSeconds(1.5);
    ASSERT_GT(t.Finger().x, -200);
    t.Show(false);
    t.scene.StepSeconds(3);  // hidden, it stays where it was stopped
    t.Show(true);
    EXPECT_FLOAT_EQ(t.Finger().x, -200);
    EXPECT_FLOAT_EQ(t.Scale(), 1);
    EXPECT_TRUE(t.Shown("Target"));
    EXPECT_FALSE(t.Shown("Result"));
    t.scene.StepSeconds(0.9);
    EXPECT_FLOAT_EQ(t.Finger().x, -200);  // the first wait again
    t.scene.StepSeconds(3);
    EXPECT_TRUE(t.Shown("Result"));

    // Reopened after the end, it plays again.
    t.Show(false);
    t.Show(true);
    EXPECT_FALSE(t.Shown("Result"));
    EXPECT_TRUE(t.Shown("Target"));
}

TEST(FingerTutorialTest, ALongFrameFinishesTheShrinkAtOnceAtTheExactScale) {
    Tutorial t(R"(, "waitBeforeMove": 0, "moveDuration": 0, "waitBeforeTapScale": 0,
                 "tapDuration": 0.1, "tapScale": 0.6)");
    t.scene.SetDt(0.25);
    t.Show(true);
    t.scene.Step();  // the zero-length move puts the finger at its end at once
    EXPECT_FLOAT_EQ(t.Finger().x, 100);
    bool sawTapped = false;
    for (int i = 0; i < 4; ++i) {
        t.scene.Step();
        sawTapped = sawTapped || t.Scale() == 0.6f;
    }
    EXPECT_TRUE(sawTapped);
    EXPECT_FLOAT_EQ(t.Scale(), 1);
}

TEST(FingerTutorialTest, WithoutTargetAndTextTheFingerStillMovesAndTaps) {
    Tutorial t(R"(, "waitBeforeMove": 0.1, "moveDuration": 0.2)", false);
    t.Show(true);
    t.scene.StepSeconds(2);
    EXPECT_FLOAT_EQ(t.Finger().x, 100);
    EXPECT_FLOAT_EQ(t.Scale(), 1);
    EXPECT_TRUE(t.Shown("Target"));  // not its to touch
}
