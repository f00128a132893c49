/*
 * Plays whole stages through the level manager: keying the targets, finding them by tap, drag or
 * direct call, the target list in its two panels, and the sequence after the last find. A test
 * first fills levelFields, targetFields or extraObjects and then calls Load, which builds the
 * stage from them; later edits to these fields do not reach a stage already loaded. Results are
 * read from the dictionary of keyed targets, from the listed entries and from the trace lines that
 * sounds and config writes leave. Two plain tests at the end check the time format and the easing
 * curve without a scene.
 */
#include <algorithm>
#include <set>

#include "StageFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel.h"
#include "game/services/InputBlockerManager.h"

using game::LevelManager;

namespace {
using LevelManagerTest = StageFixture;
}

// The null entry is skipped, and C, named twice, gets two separate keys. The set keeps distinct
// keys only, so its size of 3 shows that none is shared.
TEST_F(LevelManagerTest, KeysEveryPresentTargetInTheDesignersOrderAndListsThem) {
    levelFields["TargetObjs"] = {{{"ref", "C"}}, {{"ref", "A"}}, nullptr, {{"ref", "C"}}};
    Load();
    EXPECT_EQ(DictionaryNames(), (std::vector<std::string>{"C", "A", "C"}));  // twice: two keys
    EXPECT_EQ(Listed().size(), 3u);
    std::set<engine::Guid> keys;
    for (auto& [key, target] : Level().TargetObjDic) keys.insert(key);
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(LevelManager::LevelManagerInstance.Get(), &Level());
    EXPECT_TRUE(m_scene.Object("HPanel").IsActiveSelf());
    EXPECT_FALSE(m_scene.Object("VPanel").IsActiveSelf());
}

// The instance is static and would outlast the scene, so ending the run has to unset it before the
// next manager registers.
TEST_F(LevelManagerTest, TheInstanceEndsWithItsRun) {
    Load();
    ASSERT_EQ(LevelManager::LevelManagerInstance.Get(), &Level());
    m_scene.Restart();
    EXPECT_FALSE(LevelManager::LevelManagerInstance.WasSet());
    Load();  // the next run's manager takes the place
    EXPECT_EQ(LevelManager::LevelManagerInstance.Get(), &Level());
}

TEST_F(LevelManagerTest, ARandomSubsetFollowsTheOrderOfTheDraw) {
    levelFields["IsRandomItem"] = true;
    levelFields["MaxRandomItem"] = 3;
    // Seeded right before Load, since the manager draws while the stage loads; another draw in
    // between would shift the sequence.
    engine::Random::Seed(42);
    Load();
    // The same draw, replayed: distinct indexes in draw order.
    engine::Random::Seed(42);
    // Repeats the manager's method, not just its result: an index drawn twice is thrown away but
    // still uses up a draw. Draws of 3, 3, 1, 0 would give D, B, A. The upper bound 5 is
    // exclusive, as the index goes straight into the five names.
    std::vector<std::string> expected;
    while (expected.size() < 3) {
        std::string name = kTargets[static_cast<size_t>(engine::Random::Range(0, 5))];
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            expected.push_back(name);
    }
    EXPECT_EQ(DictionaryNames(), expected);
}

TEST_F(LevelManagerTest, MaxRandomItemBeyondTheTargetsIsClampedWithAWarning) {
    levelFields["IsRandomItem"] = true;
    levelFields["MaxRandomItem"] = 9;
    Load();
    EXPECT_EQ(Level().TargetObjDic.Size(), 5u);
    // The draw puts the targets in random order, so the names are sorted before they are compared
    // with kTargets.
    std::vector<std::string> names = DictionaryNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, kTargets);
    EXPECT_TRUE(
        m_scene.Log().ContainsSubstring("MaxRandomItem 9 is more than the 5 keyed targets"));
}

// A negative maximum gives no targets. An empty dictionary is also what the last find leaves
// behind, so a tap here must not be taken for that find: no blocker, no find sound.
TEST_F(LevelManagerTest, AnEmptySetNeverEndsAndTapsCountForNothing) {
    levelFields["IsRandomItem"] = true;
    levelFields["MaxRandomItem"] = -2;
    Load();
    EXPECT_TRUE(Level().TargetObjDic.Empty());
    EXPECT_TRUE(Listed().empty());
    m_scene.TapObject("A");
    m_scene.Step();
    EXPECT_TRUE(Hidden("A").IsFound);  // local effects only
    EXPECT_FALSE(m_scene.Object("Blocker").IsActiveSelf());
    EXPECT_EQ(Traces("fx right"), 0);
}

TEST_F(LevelManagerTest, ATapFindsTheTargetOnceAndTheListShrinks) {
    Load();
    m_scene.TapObject("B");
    EXPECT_EQ(DictionaryNames(), (std::vector<std::string>{"A", "C", "D", "E"}));
    EXPECT_EQ(Listed().size(), 4u);
    EXPECT_EQ(Traces("fx right audio/fx/right.wav"), 1);
    EXPECT_FALSE(m_scene.Object("B").IsActiveSelf());
    EXPECT_TRUE(Hidden("B").IsFound);
}

TEST_F(LevelManagerTest, PressAndClickOfOneTapCountTheTargetOnce) {
    // Visible after the find, so the release still lands on it and the click path runs too.
    targetFields["B"] = {{"HideWhenFound", false}, {"AudioWhenClick", "audio/fx/click.wav"}};
    Load();
    // Press and release are sent separately to tell the two paths apart. The target is already
    // counted after the press, before any release.
    m_scene.Press(m_scene.ScreenPointOf("B"));
    m_scene.Step();
    EXPECT_EQ(Level().TargetObjDic.Size(), 4u);
    m_scene.Release(m_scene.ScreenPointOf("B"));
    m_scene.Step();
    EXPECT_EQ(Level().TargetObjDic.Size(), 4u);
    EXPECT_EQ(Traces("fx right audio/fx/right.wav"), 1);  // the level's find effect: once
    EXPECT_EQ(Traces("fx right audio/fx/click.wav"), 2);  // the object's own sound: per path
    EXPECT_TRUE(Hidden("B").IsFound);
}

TEST_F(LevelManagerTest, ADragTargetTappedPlaysLocallyButStaysListed) {
    // Type 1 marks a target that counts when it is dragged to a region; the others keep the
    // default and count on a tap. C still takes taps, D does not.
    targetFields["C"] = {{"hiddenObjFoundType", 1}};
    targetFields["D"] = {{"hiddenObjFoundType", 1}, {"isClickActionTrigger", false}};
    Load();
    m_scene.TapObject("C");
    EXPECT_FALSE(m_scene.Object("C").IsActiveSelf());
    EXPECT_TRUE(Hidden("C").IsFound);
    EXPECT_EQ(Level().TargetObjDic.Size(), 5u);

    m_scene.TapObject("D");  // taps switched off: nothing at all
    EXPECT_TRUE(m_scene.Object("D").IsActiveSelf());
    EXPECT_FALSE(Hidden("D").IsFound);

    // The drag road counts it.
    Hidden("D").DragRegionAction();
    EXPECT_EQ(Level().TargetObjDic.Size(), 4u);
    Hidden("A").DragRegionAction();  // a Click target reaching a region: ignored
    EXPECT_EQ(Level().TargetObjDic.Size(), 4u);
}

// HitHiddenObj turns the tap switch back on and then runs the find, so the count falls within the
// call. The object is checked for being hidden only after a frame.
TEST_F(LevelManagerTest, HitHiddenObjRunsTheFindStepEvenWithTapsSwitchedOff) {
    targetFields["A"] = {{"isClickActionTrigger", false}};
    Load();
    Hidden("A").HitHiddenObj();
    EXPECT_TRUE(Hidden("A").isClickActionTrigger);
    EXPECT_EQ(Level().TargetObjDic.Size(), 4u);
    m_scene.Step();
    EXPECT_FALSE(m_scene.Object("A").IsActiveSelf());
}

TEST_F(LevelManagerTest, ToggleItemRevealsAndHidesOnlyUnfoundTargets) {
    targetFields["E"] = {{"HideOnStart", true}};
    Load();
    EXPECT_FALSE(m_scene.Object("E").IsActiveSelf());
    EXPECT_EQ(Level().TargetObjDic.Size(), 5u);  // still keyed and listed
    Hidden("E").ToggleItem();
    EXPECT_TRUE(m_scene.Object("E").IsActiveSelf());
    Hidden("E").ToggleItem();
    EXPECT_FALSE(m_scene.Object("E").IsActiveSelf());
    // Shown again so that it can be tapped. The find then hides it, and the next toggle would
    // bring it back if found targets were not left out.
    Hidden("E").ToggleItem();
    m_scene.TapObject("E");
    Hidden("E").ToggleItem();  // found: nothing
    EXPECT_FALSE(m_scene.Object("E").IsActiveSelf());
}

TEST_F(LevelManagerTest, RebuildsKeepEveryKeyAndTheToggleSwitchesPanels) {
    Load();
    std::vector<engine::Guid> before;
    for (auto& [key, target] : Level().TargetObjDic) before.push_back(key);

    // The switch builds the list again in the other panel. Comparing the keys as ordered vectors
    // shows that neither a key nor its place changes.
    m_scene.Get<engine::Button>("Toggle").onClick.Invoke();
    m_scene.Step();
    EXPECT_FALSE(m_scene.Object("HPanel").IsActiveSelf());
    EXPECT_TRUE(m_scene.Object("VPanel").IsActiveSelf());
    EXPECT_EQ(Listed("VPanelContent").size(), 5u);
    std::vector<engine::Guid> after;
    for (auto& [key, target] : Level().TargetObjDic) after.push_back(key);
    EXPECT_EQ(after, before);

    // Each object's callback still carries its own key.
    Hidden("D").TargetClickAction();
    EXPECT_EQ(DictionaryNames(), (std::vector<std::string>{"A", "B", "C", "E"}));
    EXPECT_FALSE(Level().TargetObjDic.Contains(before[3]));
    EXPECT_EQ(Listed("VPanelContent").size(), 4u);
}

// B exists in the scene but is not on the level's list, so at first it has no key. Adding it gives
// it one, and from then on its tap counts like that of a listed target.
TEST_F(LevelManagerTest, AddHiddenObjectLogsAndListsTheNewTarget) {
    levelFields["TargetObjs"] = {{{"ref", "A"}}};
    Load();
    Level().AddHiddenObject(engine::Ref<game::HiddenObj>(&Hidden("B")));
    EXPECT_TRUE(m_scene.LogHas(engine::LogLevel::Info, "time"));
    EXPECT_EQ(DictionaryNames(), (std::vector<std::string>{"A", "B"}));
    m_scene.TapObject("B");
    EXPECT_EQ(DictionaryNames(), (std::vector<std::string>{"A"}));
}

TEST_F(LevelManagerTest, SceneDataBindsTheOperationsMeantForEventLists) {
    levelFields["TargetObjs"] = {{{"ref", "A"}}};
    targetFields["E"] = {{"HideOnStart", true}, {"isClickActionTrigger", false}};
    // Builds one entry of an event list: the target object, the component on it, the method name
    // and an optional argument. A null argument is left out altogether, so that the entry
    // describes a call without one.
    auto call = [](const char* target, const char* type, const char* method, Json arg) {
        Json c = {{"target", {{"ref", target}, {"component", type}}}, {"method", method}};
        if (!arg.is_null()) c["arg"] = arg;
        return c;
    };
    // The order of the three calls matters. E is shown, then added to the level, and only then are
    // taps switched off for the level's targets, so the last call reaches E as well as A.
    extraObjects.push_back(
        {{"id", "designer"},
         {"name", "Designer"},
         {"components",
          {{{"type", "Button"},
            {"onClick",
             {call("E", "HiddenObj", "ToggleItem", nullptr),
              call("level", "LevelManager", "AddHiddenObject",
                   {{"ref", "E"}, {"component", "HiddenObj"}}),
              call("level", "LevelManager", "SetHiddenObjClickable", false)}}}}}});
    extraObjects.push_back(
        {{"id", "finder"},
         {"name", "Finder"},
         {"components",
          {{{"type", "Button"}, {"onClick", {call("E", "HiddenObj", "HitHiddenObj", nullptr)}}}}}});
    Load();
    m_scene.Get<engine::Button>("Designer").onClick.Invoke();
    EXPECT_TRUE(m_scene.Object("E").IsActiveSelf());
    EXPECT_EQ(DictionaryNames(), (std::vector<std::string>{"A", "E"}));
    EXPECT_FALSE(Hidden("A").isAbleToClick);
    EXPECT_FALSE(Hidden("E").isAbleToClick);

    // Taps are off for E by now, yet the find goes through, because HitHiddenObj does not depend
    // on them.
    m_scene.Get<engine::Button>("Finder").onClick.Invoke();
    EXPECT_EQ(DictionaryNames(), (std::vector<std::string>{"A"}));
}

TEST_F(LevelManagerTest, AUiClickOnTheHintOverlayIsIgnored) {
    // The overlay lies over A, at the same x and y but nearer to the camera.
    extraObjects.push_back({{"id", "overlay"},
                            {"name", "Overlay"},
                            {"tag", "HintOverlay"},
                            {"transform", {{"position", {-2, 1, -1}}}},
                            {"components", {{{"type", "BoxCollider2D"}, {"size", {3, 3}}}}}});
    Load();
    engine::PointerEvent click;
    click.position = m_scene.ScreenPointOf("A");
    // The handler is called directly, as the UI would, so the overlay check inside it is what is
    // tested. An ignored click stays unused; the same event counts once the overlay is off.
    Hidden("A").OnPointerClick(click);
    EXPECT_EQ(Level().TargetObjDic.Size(), 5u);
    EXPECT_FALSE(click.used);

    m_scene.Object("Overlay").SetActive(false);
    Hidden("A").OnPointerClick(click);
    EXPECT_EQ(Level().TargetObjDic.Size(), 4u);
    EXPECT_TRUE(click.used);
}

TEST_F(LevelManagerTest, ConfettiIsSpawnedBelowTheTargetAndDestroyedAfterItsLifespan) {
    levelFields["confettiPrefab"] = "templates/Confetti.json";
    levelFields["confettiLifespan"] = 0.5;
    Load();
    m_scene.Press(m_scene.ScreenPointOf("C"));
    // A press is enough for the find, and the confetti is looked up while the pointer is still
    // down. C stands at (0, 1), so the spawn point 1.8 below it has y -0.8.
    m_scene.Step();
    engine::SceneObject& confetti = m_scene.Object("Confetti");
    engine::Vector3 at = confetti.Transform().Position();
    EXPECT_FLOAT_EQ(at.x, 0.0f);
    EXPECT_FLOAT_EQ(at.y, 1.0f - 1.8f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    m_scene.Release();
    m_scene.StepSeconds(0.6);
    EXPECT_EQ(m_scene.Find("Confetti"), nullptr);
}

TEST_F(LevelManagerTest, TheLastFindBlocksInputAndRunsTheClearSequence) {
    levelFields["UnlockLevelName"] = "Stage2";
    Load();
    for (const char* name : {"A", "B", "C", "D"}) m_scene.TapObject(name);
    EXPECT_FALSE(m_scene.Object("Blocker").IsActiveSelf());
    // 4 x 60 + 7.9 is 247.9 s. With the 0.13 s of the four taps it comes to 248.03, shown as
    // 00:04:08; without them the fraction would be cut to 00:04:07.
    engine::Clock::Advance(4 * 60 + 7.9);  // the player looked around for a while
    m_scene.Press(m_scene.ScreenPointOf("E"));
    m_scene.Step();
    // Read after the frame that handled the last find, so the waits below are measured from the
    // clear itself.
    const double clearedAt = engine::Time::Now();

    EXPECT_TRUE(m_scene.Object("Blocker").IsActiveSelf());
    EXPECT_EQ(m_scene.Get<engine::TextLabel>("Time").Text(), "00:04:08");  // 4 taps took 0.13 s
    EXPECT_EQ(Traces("fx win audio/fx/win.wav"), 1);
    EXPECT_EQ(Traces("fx right"), 5);
    EXPECT_TRUE(game::GlobalSetting::LevelActiveDic.Contains("Stage2"));
    EXPECT_EQ(Traces("config-write"), 2);  // first-run defaults, then the unlock
    EXPECT_FALSE(m_scene.Object("Clear").IsActiveSelf());
    m_scene.Release();

    // The panel is due one second after the clear: 0.95 s is just short of it, and 0.1 s more is
    // past it.
    m_scene.StepSeconds(0.95);
    EXPECT_FALSE(m_scene.Object("Clear").IsActiveSelf());
    EXPECT_EQ(Traces("fx cheer"), 0);
    m_scene.StepSeconds(0.1);
    EXPECT_TRUE(m_scene.Object("Clear").IsActiveSelf());
    EXPECT_EQ(Traces("fx cheer audio/fx/cheer.wav"), 1);
    EXPECT_NE(game::AudioManager::Instance(), nullptr);
    // The items start at scale zero when the panel appears, so nothing shows before its own
    // pop-up.
    EXPECT_EQ(m_scene.Object("P1").Transform().LocalScale(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(m_scene.Object("Next").Transform().LocalScale(), engine::Vector3(0, 0, 0));

    // The whole pop-up run: 1 + 0.2 + 3 x (0.15 + 0.1) + 0.15 s after the clear.
    bool overshot = false;
    // The run ends at 2.10 s, so the loop stops just before that. Going by the times above, P2
    // grows from about 1.45 to 1.60 s, well inside the loop, while Next is still growing when it
    // ends.
    while (engine::Time::Now() - clearedAt < 2.05) {
        m_scene.Step();
        if (m_scene.Object("P2").Transform().LocalScale().x > 1.05f) overshot = true;
        // Only x and y grow with the curve; z is already 1 as soon as the item has any width.
        EXPECT_EQ(m_scene.Object("P2").Transform().LocalScale().z == 1.0f ||
                      m_scene.Object("P2").Transform().LocalScale().x == 0.0f,
                  true);
    }
    EXPECT_TRUE(overshot);
    EXPECT_NE(m_scene.Object("Next").Transform().LocalScale(), engine::Vector3(1, 1, 1));
    m_scene.StepSeconds(0.1);
    for (const char* item : {"P1", "P2", "P3", "Next"})
        EXPECT_EQ(m_scene.Object(item).Transform().LocalScale(), engine::Vector3(1, 1, 1)) << item;
}

// With the end overwritten and no event given, nothing takes the place of the clear sequence. The
// 1.5 s wait is longer than the second after which the panel would normally appear.
TEST_F(LevelManagerTest, AnOverwrittenEndWithoutAnEventOnlyBlocksInput) {
    levelFields["IsOverwriteGameEnd"] = true;
    levelFields["TargetObjs"] = {{{"ref", "A"}}};
    Load();
    m_scene.TapObject("A");
    m_scene.StepSeconds(1.5);
    EXPECT_TRUE(m_scene.Object("Blocker").IsActiveSelf());
    EXPECT_FALSE(m_scene.Object("Clear").IsActiveSelf());
    EXPECT_EQ(Traces("fx win"), 0);
}

TEST(StageClearMath, PlayTimeFormat) {
    struct Case {
        // Whole milliseconds, so the cases can sit just below a full second: 247900 must still
        // give 7 seconds, not 8.
        int64_t ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {(4 * 60 + 7) * 1000 + 900, "00:04:07"},     // fractions cut off
        {(25 * 3600 + 3 * 60) * 1000, "01:03:00"},   // whole days dropped
        {-((4 * 60 + 7) * 1000 + 900), "00:04:07"},  // a clock set back: no sign
        {(23 * 3600 + 59 * 60 + 59) * 1000 + 999, "23:59:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelManager::FormatPlayTime(engine::TimeSpan{c.ms}), c.text) << c.ms;
}

// The curve passes 1 before halfway and comes back to it at the end, which makes the items pop.
// The three middle values fix its shape, and the scan in steps of 0.001 fixes the height of the
// peak, 10 percent over the final size.
TEST(StageClearMath, EaseOutBackOvershootsAndLands) {
    EXPECT_FLOAT_EQ(LevelManager::EaseOutBack(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(LevelManager::EaseOutBack(1.0f), 1.0f);
    EXPECT_NEAR(LevelManager::EaseOutBack(0.25f), 0.817f, 0.001f);
    EXPECT_NEAR(LevelManager::EaseOutBack(0.5f), 1.088f, 0.001f);
    EXPECT_NEAR(LevelManager::EaseOutBack(0.75f), 1.064f, 0.001f);
    float peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, LevelManager::EaseOutBack(i / 1000.0f));
    EXPECT_NEAR(peak, 1.1f, 0.001f);
}
