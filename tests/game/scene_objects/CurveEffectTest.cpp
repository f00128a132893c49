/*
 * Checks, frame by frame, the scale effect that BGScaleLerp plays once a hidden object is found.
 * Load() must come first: it builds the scene from EffectScene(), fixes the frame time at 0.05 and
 * runs one step. Find() starts the effect and notes the time, and StepTo() then steps to a moment
 * counted from there. The expected scales follow from that frame time, so changing it changes the
 * numbers in the tests.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/scene_objects/BGScaleLerp.h"
#include "game/stage_play/HiddenObj.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"

namespace {

// A found object with its effect behind it; `fields` go into the effect's BGScaleLerp.
std::string EffectScene(const std::string& fields, const std::string& effectParent = "vase") {
    // `fields` is pasted in front of "AfterDone", so it must be empty or end with a comma. An
    // empty `effectParent` leaves Burst at the top level, while the vase's HiddenObj still refers
    // to it.
    return R"({ "objects": [
        { "id": "cam", "name": "Main Camera", "transform": { "position": [0, 0, -10] },
          "components": [ { "type": "Camera", "main": true, "orthographic": true, "size": 5 } ] },
        { "id": "probe", "name": "Probe", "components": [ { "type": "TestProbe", "label": "p" } ] },
        { "id": "vase", "name": "Vase", "components": [
            { "type": "BoxCollider2D", "size": [1, 1] },
            { "type": "HiddenObj", "EnableBGAnimation": true, "HideWhenFound": false,
              "BgAnimationTransform": { "ref": "burst" } } ] },
        { "id": "burst", "name": "Burst", )" +
           (effectParent.empty() ? "" : "\"parent\": \"" + effectParent + "\", ") +
           R"("transform": { "scale": [2, 2, 1] }, "components": [
            { "type": "BGScaleLerp", )" +
           fields + R"( "AfterDone": [
                { "target": { "ref": "probe", "component": "TestProbe" }, "method": "Record" } ] } ] }
    ] })";
}

class CurveEffectTest : public ::testing::Test {
protected:
    void Load(const std::string& fields, const std::string& parent = "vase") {
        m_scene.emplace(EffectScene(fields, parent));
        m_scene->SetDt(0.05);
        m_scene->Step();
    }
    SceneFixture& Scene() { return *m_scene; }
    engine::Vector3 Scale() { return Scene().Object("Burst").Transform().LocalScale(); }
    int Records() {
        int n = 0;
        for (const std::string& c : Probe::CallsOf("p")) n += c == "p:record";
        return n;
    }
    // Finds the vase; the effect's first frame is the next step.
    void Find() {
        Scene().Get<game::HiddenObj>("Vase").HitHiddenObj();
        m_foundAt = engine::Time::Now();
    }
    // The 1e-6 absorbs rounding in the summed frame times; without it a sum just short of the
    // target would cost an extra frame. A moment already reached runs no step.
    void StepTo(double secondsAfterFind) {
        while (engine::Time::Now() - m_foundAt < secondsAfterFind - 1e-6) Scene().Step();
    }

    std::optional<SceneFixture> m_scene;
    double m_foundAt = 0;
};

}  // namespace

TEST_F(CurveEffectTest, TheDefaultsGrowFromNothingOver1sThenRunTheListAndHideTheFoundObject) {
    Load("");
    engine::SceneObject& burst = Scene().Object("Burst");
    EXPECT_FALSE(burst.IsActiveSelf());  // hidden at zero scale when created
    EXPECT_FLOAT_EQ(Scale().x, 0);

    Find();
    EXPECT_TRUE(burst.IsActiveSelf());
    StepTo(0.05);  // the first frame: progress 0
    EXPECT_NEAR(Scale().x, 0, 1e-4);
    // The scale step runs before the run of its frame: it shows the progress of the last one.
    StepTo(0.6);
    // The run's first frame, at 0.05, has progress 0, so the frame at 0.6 has 0.55. The scale
    // shows the frame before, 0.5, and 2 * 0.5 = 1.
    EXPECT_NEAR(Scale().x, 1.0, 1e-3);  // half of the designed 2
    EXPECT_NEAR(Scale().z, 0.5, 1e-3);
    StepTo(1.05);
    // The last frame of the run sets a progress just below 1.
    EXPECT_NEAR(Scale().x, 2 * 0.95, 1e-3);
    EXPECT_EQ(Records(), 0);
    EXPECT_TRUE(Scene().Object("Vase").IsActiveSelf());
    // By now the growth and the wait before hiding are both over; later tests set
    // WaitForSecondBeforeHide to 0 and check at 1.1.
    StepTo(1.35);
    EXPECT_EQ(Records(), 1);
    EXPECT_FALSE(Scene().Object("Vase").IsActiveSelf());
    EXPECT_TRUE(burst.IsActiveSelf());  // hidden with its parent
}

TEST_F(CurveEffectTest, CustomScalesShrinkFromTwiceToOnce) {
    Load(R"("UseCustomScale": true, "FromScale": [2, 2, 2], "ToScale": [1, 1, 1],)");
    Find();
    StepTo(0.05);
    EXPECT_NEAR(Scale().x, 2, 1e-4);
    StepTo(0.6);
    EXPECT_NEAR(Scale().y, 1.5, 1e-3);
    StepTo(1.05);
    // The custom scales replace the designed one on every axis, so z also runs from 2 to 1: 2 -
    // 0.95 = 1.05.
    EXPECT_NEAR(Scale().z, 1.05, 1e-3);
}

TEST_F(CurveEffectTest, ACurveEndingAt1_2OvershootsTheDesignedScale) {
    // Both tangents equal the slope between the keys, which makes the curve a straight line.
    // Progress 0.95 gives 1.14, and twice that is 2.28.
    Load(R"("AnimationCurve": { "keys": [
        { "time": 0, "value": 0, "inTangent": 1.2, "outTangent": 1.2 },
        { "time": 1, "value": 1.2, "inTangent": 1.2, "outTangent": 1.2 } ] },)");
    Find();
    StepTo(1.05);
    EXPECT_NEAR(Scale().x, 2 * 1.2 * 0.95, 1e-3);
    EXPECT_GT(Scale().x, 2);
}

TEST_F(CurveEffectTest, WithoutHidingTheFoundObjectOnlyTheEffectGoes) {
    Load(R"("HideHiddenObjAfterDone": false, "WaitForSecondBeforeHide": 0,)");
    Find();
    StepTo(1.1);
    EXPECT_EQ(Records(), 1);
    EXPECT_FALSE(Scene().Object("Burst").IsActiveSelf());
    EXPECT_TRUE(Scene().Object("Vase").IsActiveSelf());
}

TEST_F(CurveEffectTest, AnEffectWithoutParentHidesItself) {
    Load("", "");
    // Nothing is found here: activating the object is enough to start the run, so the start time
    // is noted by hand for StepTo().
    Scene().Object("Burst").SetActive(true);
    m_foundAt = engine::Time::Now();
    StepTo(1.4);
    EXPECT_EQ(Records(), 1);
    EXPECT_FALSE(Scene().Object("Burst").IsActiveSelf());
}

TEST_F(CurveEffectTest, StartAnimationDuringARunStartsASecondRunThatEndsOnItsOwn) {
    Load(R"("HideHiddenObjAfterDone": false, "WaitForSecondBeforeHide": 0,)");
    Find();
    StepTo(0.5);
    Scene().Get<game::BGScaleLerp>("Burst").StartAnimation();
    StepTo(0.6);
    // The older run alone would show 2 * 0.5 = 1 here; 0.1 is 2 * 0.05, the newer run one frame
    // in.
    EXPECT_NEAR(Scale().x, 0.1, 1e-3);  // the newer run wrote last
    StepTo(1.1);
    EXPECT_EQ(Records(), 1);  // the first run hid the effect, which ends the second
    EXPECT_FALSE(Scene().Object("Burst").IsActiveSelf());
    // The second run would have finished at about 1.5, so waiting until 2 shows that it added no
    // record.
    StepTo(2);
    EXPECT_EQ(Records(), 1);
}
