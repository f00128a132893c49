// The hint count, the choice of the hinted target, the spotlight and the reward popup.
#include <algorithm>
#include <set>

#include "HintFixture.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

using HintManagerTest = HintFixture;

// Plays a whole round of three hints and a refused fourth. The choice of target is random, so the
// test asks which one was hinted and checks what must hold for whichever it is. Tapping it each
// time leaves fewer to choose from, until the third hint has a single target left.
TEST_F(HintManagerTest, ThreeHintsCountDownSpotlightRemainingTargetsThenOpenTheRewardPopup) {
    Load();
    EXPECT_EQ(CounterText(), "x3");  // first run: nothing stored
    EXPECT_FALSE(engine::Prefs::HasKey("HintCount"));
    EXPECT_FALSE(Active("HintOverlay"));
    EXPECT_FALSE(Active("RewardPopup"));

    std::set<std::string> found;
    for (int expected : {2, 1, 0}) {
        PressHintButton();
        EXPECT_EQ(CounterText(), "x" + std::to_string(expected));
        // The default of -1 tells a missing key from a stored 0, which matters in the last round.
        EXPECT_EQ(engine::Prefs::GetInt("HintCount", -1), expected);
        ASSERT_TRUE(Hints().isHintActive());
        std::string hinted = HintedName();
        EXPECT_FALSE(found.count(hinted)) << hinted << " was found already";
        EXPECT_TRUE(Active("HintOverlay"));
        engine::Vector2 at = m_scene.ScreenPointOf(hinted);
        // The mask centre is a fraction of the screen, so it is multiplied by the screen's size to
        // compare in pixels, within half a pixel.
        engine::Vector4 centre = Spot().GetVector("_MaskCenter");
        EXPECT_NEAR(centre.x * engine::Screen::Width(), at.x, 0.5f);
        EXPECT_NEAR(centre.y * engine::Screen::Height(), at.y, 0.5f);
        // Only the hinted target takes taps, and nothing on the canvas does.
        for (const std::string& t : kTargets)
            if (!found.count(t)) {
                EXPECT_EQ(ColliderOn(t), t == hinted) << t;
            }
        EXPECT_FALSE(m_scene.Get<engine::Button>("HintButton").IsInteractable());
        EXPECT_FALSE(m_scene.Get<engine::CanvasGroup>("Canvas").BlocksRaycasts());

        m_scene.TapObject(hinted);
        // The tap ends the hint, but the object is marked found and hidden over the following
        // frame, so the checks wait one step.
        m_scene.Step();
        found.insert(hinted);
        EXPECT_FALSE(Hints().isHintActive());
        EXPECT_FALSE(Active("HintOverlay"));
        EXPECT_FALSE(Active(hinted));
        EXPECT_TRUE(m_scene.Get<game::HiddenObj>(hinted).IsFound);
        EXPECT_TRUE(m_scene.Get<engine::Button>("HintButton").IsInteractable());
        EXPECT_TRUE(m_scene.Get<engine::CanvasGroup>("Canvas").BlocksRaycasts());
    }
    // One click for each hint spent. The refused press below plays swish_open instead, and the
    // click count stays at 3.
    EXPECT_EQ(Fx("click"), 3);

    // The fourth press has nothing to spend: the popup, and nothing behind it takes a tap.
    PressHintButton();
    EXPECT_TRUE(Active("RewardPopup"));
    EXPECT_EQ(CounterText(), "x0");
    EXPECT_EQ(Hints().currentHintCount, 0);
    EXPECT_EQ(Fx("swish_open"), 1);
    EXPECT_EQ(Fx("click"), 3);
    // All three targets are found by now, so Loose, which is no hint target, shows that the popup
    // switches off other hidden objects as well.
    EXPECT_FALSE(ColliderOn("Loose"));
}

TEST_F(HintManagerTest, PressesWithinATenthOfASecondAreDropped) {
    Load();
    Hints().OnHintButtonClicked();
    Hints().OnHintButtonClicked();
    m_scene.StepSeconds(0.05);
    Hints().OnHintButtonClicked();
    EXPECT_EQ(Hints().currentHintCount, 2);
    m_scene.StepSeconds(0.06);
    Hints().OnHintButtonClicked();
    EXPECT_EQ(Hints().currentHintCount, 1);
}

// The hint is paid for even when there is nothing to show, and the new count is stored. The canvas
// must still take taps afterwards, or the player could not press any button again.
TEST_F(HintManagerTest, WithNoLiveTargetAPressStillCostsAHintAndShowsNothing) {
    Load();
    for (const std::string& t : kTargets) m_scene.Object(t).SetActive(false);
    PressHintButton();
    EXPECT_EQ(Hints().currentHintCount, 2);
    EXPECT_EQ(engine::Prefs::GetInt("HintCount", -1), 2);
    EXPECT_TRUE(m_scene.LogHas(engine::LogLevel::Warning, "ヒント対象がありません。"));
    EXPECT_FALSE(Active("HintOverlay"));
    EXPECT_FALSE(Hints().isHintActive());
    EXPECT_TRUE(m_scene.Get<engine::CanvasGroup>("Canvas").BlocksRaycasts());
}

TEST_F(HintManagerTest, WithOneTargetLeftEveryHintChoosesIt) {
    // Five presses out of six leave one hint over, so none of them opens the popup; with the
    // default of three, the fourth would.
    managerFields = R"("maxHintCount": 6)";
    Load();
    m_scene.Object("A").SetActive(false);
    m_scene.Object("C").SetActive(false);
    // Five rounds make luck unlikely: an even choice among all three targets would give B each
    // time once in 243 runs. HideHint gives the canvas its taps back for the next press.
    for (int i = 0; i < 5; ++i) {
        PressHintButton();
        EXPECT_EQ(HintedName(), "B");
        Hints().HideHint();
    }
    EXPECT_TRUE(m_scene.LogHas(engine::LogLevel::Info, "ShowHint: 正解は B"));
    EXPECT_TRUE(m_scene.LogHas(engine::LogLevel::Info,
                               "[ShowHint後確認] B の Collider enabled: True, ActiveSelf: True"));
}

TEST_F(HintManagerTest, TheRefillSetsTheMaximumAndTheCloseButtonReopensThePicture) {
    managerFields = R"("maxHintCount": 4)";
    // Stored before Load because the manager reads the count as the stage starts. Without it a
    // first run would begin at 4 and the press would show a hint.
    engine::Prefs::SetInt("HintCount", 0);
    Load();
    EXPECT_EQ(CounterText(), "x0");
    PressHintButton();
    ASSERT_TRUE(Active("RewardPopup"));

    // No advert yet: the reward button answers and the popup stays.
    m_scene.TapObject("RewardButton");
    EXPECT_TRUE(m_scene.LogHas(engine::LogLevel::Info, "Rewarded ad not ready"));
    EXPECT_TRUE(Active("RewardPopup"));
    // The refused hint press made no click, so this one comes from the reward button.
    EXPECT_EQ(Fx("click"), 1);

    m_scene.TapObject("CloseButton");
    EXPECT_FALSE(Active("RewardPopup"));
    EXPECT_TRUE(ColliderOn("Loose"));
    // Closing plays two effects, the manager's swish_close and the popup handler's own close, each
    // once.
    EXPECT_EQ(Fx("swish_close"), 1);
    EXPECT_EQ(Fx("close"), 1);

    // Sets up a last hint by hand: the first press spends it and the second opens the popup, so
    // the refill is tested with the popup showing and has to close it.
    Hints().currentHintCount = 1;
    PressHintButton();  // x0 again
    Hints().HideHint();
    PressHintButton();
    Hints().ResetHintCount();
    EXPECT_EQ(Hints().currentHintCount, 4);  // the maximum, not added to what was left
    EXPECT_EQ(engine::Prefs::GetInt("HintCount", -1), 4);
    EXPECT_EQ(CounterText(), "x4");
    EXPECT_FALSE(Active("RewardPopup"));
    EXPECT_TRUE(m_scene.LogHas(engine::LogLevel::Info, "ヒント回数をリセットしました！"));
}

// The first case shrinks over a quarter of a second. A duration of zero or less must go straight
// to the end radius in the first frame.
TEST_F(HintManagerTest, TheSpotlightShrinksFromTheStartRadiusToTheEndRadius) {
    struct Case {
        const char* fields;
        float firstFrame;  // the radius drawn in the frame the hint shows
    };
    for (Case c : {Case{R"("startRadius": 0.4, "endRadius": 0.1, "duration": 0.25)", 0.4f},
                   Case{R"("startRadius": 0.4, "endRadius": 0.1, "duration": 0)", 0.1f},
                   Case{R"("startRadius": 0.4, "endRadius": 0.1, "duration": -1)", 0.1f}}) {
        SCOPED_TRACE(c.fields);
        managerFields = std::string(c.fields) + R"(, "fadeWidth": 0.02)";
        engine::Prefs::DeleteAll();
        engine::Prefs::Save();
        m_scene.Restart();  // the manager keeps the fields of the scene that made it
        Load();
        // PressHintButton would not do here: it steps a further 0.12 seconds, almost half of the
        // first case's 0.25, and the starting radius would be gone.
        m_scene.TapObject("HintButton");  // released, and the click handled, in the second frame
        EXPECT_FLOAT_EQ(Spot().GetFloat("_MaskRadius"), c.firstFrame);
        EXPECT_FLOAT_EQ(Spot().GetFloat("_Fade"), 0.02f);
        m_scene.Step();
        // Equal is allowed because in the last two cases the radius is at its end value already.
        EXPECT_LE(Spot().GetFloat("_MaskRadius"), c.firstFrame);
        m_scene.StepSeconds(0.3);
        EXPECT_FLOAT_EQ(Spot().GetFloat("_MaskRadius"), 0.1f);
    }
}

// The stored prefs outlive the Restart and the manager does not, so the x2 has to come from the
// stored count.
TEST_F(HintManagerTest, TheCountSurvivesARestart) {
    Load();
    PressHintButton();
    m_scene.Restart();
    Load();
    EXPECT_EQ(CounterText(), "x2");
    EXPECT_EQ(Hints().currentHintCount, 2);
}

// A retry or a way back to the title while the spotlight shows must not leave taps switched
// off (and misses uncounted) in the next scene.
TEST_F(HintManagerTest, ASceneLoadEndsARunningHintAndTheManagerBindsToTheNewScene) {
    // The same text serves for both loads, so the second scene brings a hint manager of its own
    // that has to give way to the first.
    m_scene.SetScenes({{"Stage", SceneText()}});
    ASSERT_TRUE(engine::Scenes::LoadNow("Stage").Ok());
    m_scene.Step();
    game::HintManager* manager = &Hints();
    PressHintButton();
    ASSERT_TRUE(Hints().isHintActive());
    // Set by hand so that finding it false after the load proves it was cleared, not that it was
    // never set.
    Hints().correctClicked = true;

    engine::Scenes::Load("Stage");
    m_scene.Step(2);
    EXPECT_EQ(&Hints(), manager);  // the new scene's copy went
    EXPECT_EQ(engine::World::Get().FindAll<game::HintManager>().size(), 1u);
    // The manager outlives its scene, so anything it holds about a hint would carry over unless it
    // is reset. The spent hint is not given back: the counter stays at x2.
    EXPECT_FALSE(Hints().isHintActive());
    EXPECT_FALSE(Hints().currentTarget);
    EXPECT_FALSE(Hints().correctClicked);
    EXPECT_EQ(CounterText(), "x2");
    EXPECT_FALSE(Active("HintOverlay"));
    // Three targets, all from the new scene: keeping the old ones as well would give six.
    EXPECT_EQ(Hints().hintTargets.size(), kTargets.size());

    PressHintButton();  // bound to the new scene's button
    EXPECT_EQ(CounterText(), "x1");
    EXPECT_TRUE(Active("HintOverlay"));
    EXPECT_FALSE(m_scene.Get<engine::CanvasGroup>("Canvas").BlocksRaycasts());
}

TEST_F(HintManagerTest, TheCircleStaysOnTheTargetWhileTheCameraMoves) {
    Load();
    PressHintButton();
    std::string hinted = HintedName();
    auto& camera = m_scene.Object("Main Camera").Transform();
    // Half a unit is a twentieth of the height of a camera of size 5, far more than the half pixel
    // allowed below, so a centre worked out once when the hint began would fail.
    camera.SetPosition(camera.Position() + engine::Vector3(1.5f, -0.5f, 0));
    m_scene.Step();
    engine::Vector2 at = m_scene.ScreenPointOf(hinted);
    engine::Vector4 centre = Spot().GetVector("_MaskCenter");
    EXPECT_NEAR(centre.x * engine::Screen::Width(), at.x, 0.5f);
    EXPECT_NEAR(centre.y * engine::Screen::Height(), at.y, 0.5f);
}

TEST_F(HintManagerTest, InARoomBuiltIn3DTheSpotlightSitsOnTheShapeAndOnlyItTakesTaps) {
    room3D = true;
    Load();
    // Reads the 3D collider, where the fixture's ColliderOn looks for a 2D one.
    auto colliderOn = [&](const std::string& name) {
        return m_scene.Get<engine::Collider>(name).IsEnabled();
    };
    PressHintButton();
    ASSERT_TRUE(Hints().isHintActive());
    const std::string hinted = HintedName();
    // The middle of the box, half a unit above the object's origin, through the perspective.
    const engine::Vector3 middle =
        m_scene.Object(hinted).Transform().Position() + engine::Vector3(0, 0.5f, 0);
    // The targets stand at y = 1, so the point projected is at y = 1.5.
    const engine::Vector3 at = engine::Camera::Main()->WorldToScreenPoint(middle);
    engine::Vector4 centre = Spot().GetVector("_MaskCenter");
    EXPECT_NEAR(centre.x * engine::Screen::Width(), at.x, 0.5f);
    EXPECT_NEAR(centre.y * engine::Screen::Height(), at.y, 0.5f);
    for (const std::string& t : kTargets) EXPECT_EQ(colliderOn(t), t == hinted) << t;

    // Taps the very point where the spotlight should sit, so the circle and the shape that takes
    // the tap are shown to agree.
    m_scene.Tap(engine::Vector2(at.x, at.y));
    m_scene.Step();
    EXPECT_FALSE(Hints().isHintActive());
    EXPECT_TRUE(m_scene.Get<game::HiddenObj>(hinted).IsFound);
    for (const std::string& t : kTargets)
        if (t != hinted) {
            EXPECT_TRUE(colliderOn(t)) << t;
        }
}
