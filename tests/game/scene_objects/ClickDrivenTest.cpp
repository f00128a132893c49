/*
 * Runs components that act on a tap, a press or a direct call inside small JSON scenes, and checks
 * the state they leave behind. Scene() joins a test's object snippets with a main camera, and
 * AssetScene first writes the pictures and the sound that such snippets name. A test loads its
 * scene, steps once so the components get their first frame, acts, and then reads components,
 * probe calls or the log. GlobalSetting holds static state that outlives a scene, which is why the
 * fixture resets it around the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BehaviourTimeline.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/AnimationController.h"
#include "engine/render/SpriteRenderer.h"
#include "game/scene_objects/ClickableFunction.h"
#include "game/scene_objects/DestroyTarget.h"
#include "game/scene_objects/MusicRegion.h"
#include "game/scene_objects/ToggleSprite.h"
#include "game/settings/GlobalSetting.h"
#include "game/stage_play/HiddenObj.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"
#include "support/TinyAssets.h"

namespace {

constexpr const char* kCamera = R"(
    { "id": "cam", "name": "Main Camera", "transform": { "position": [0, 0, -10] },
      "components": [ { "type": "Camera", "main": true, "orthographic": true, "size": 5 } ] })";

// Takes one or more JSON objects joined by commas, without enclosing brackets. The camera and a
// comma come first, so an empty string would leave a trailing comma and no valid JSON.
std::string Scene(const std::string& objects) {
    std::string out = R"({ "objects": [ )";
    out += kCamera;
    out += ", ";
    out += objects;
    out += " ] }";
    return out;
}

// The pictures and the sound the scenes below name, in the scene's own content folder.
void WriteAssets(SceneFixture& scene) {
    // The bare names become paths such as art/objects/key.png, the form the sprite fields use. All
    // four pictures come from the same TinyPng() call, so tests tell sprites apart by path and not
    // by content.
    for (const char* art : {"key", "apple", "book", "amphora"})
        scene.WriteContent(std::string("art/objects/") + art + ".png", testsupport::TinyPng());
    scene.WriteContent("audio/fx/click.wav", testsupport::SilentWav(0.5f));
}

// A scene over those assets; a scene that does not load fails the test.
struct AssetScene : SceneFixture {
    // The base is built without a scene because the files must exist before Load() looks for them.
    // ADD_FAILURE marks the test as failed but lets it run on; the fatal ASSERT macros contain a
    // return with a value and do not compile in a constructor.
    explicit AssetScene(const std::string& json) {
        WriteAssets(*this);
        auto loaded = Load(json);
        if (!loaded) ADD_FAILURE() << loaded.ErrorText();
    }
};

class ClickDrivenTest : public ::testing::Test {
protected:
    // Resetting before as well as after keeps out a volume or listener left by other code, and
    // keeps this test's own changes from reaching the next one.
    void SetUp() override { game::GlobalSetting::ResetForTests(); }
    void TearDown() override { game::GlobalSetting::ResetForTests(); }
};

}  // namespace

TEST_F(ClickDrivenTest, OneTapRunsTheListOnceWhetherItComesThroughTheColliderOrTheUi) {
    SceneFixture scene(Scene(R"(
        { "id": "probe", "name": "Probe", "components": [ { "type": "TestProbe", "label": "p" } ] },
        { "name": "Lamp", "components": [
            { "type": "BoxCollider2D", "size": [2, 2] },
            { "type": "ClickEvent", "OnClickEvent": [
                { "target": { "ref": "probe", "component": "TestProbe" }, "method": "RecordText",
                  "arg": "lamp" } ] } ] },
        { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ] },
        { "name": "Badge", "parent": "canvas", "components": [
            { "type": "LayoutRect", "anchoredPosition": [300, 0], "sizeDelta": [100, 100] },
            { "type": "UIImage" },
            { "type": "ClickEvent", "OnClickEvent": [
                { "target": { "ref": "probe", "component": "TestProbe" }, "method": "RecordText",
                  "arg": "badge" } ] } ] } )"));
    scene.Step();
    scene.TapObject("Lamp");
    scene.Tap(scene.ScreenPointOf("Badge"));
    scene.TapObject("Lamp");
    // The whole list is compared, so a tap that ran its event list twice, or reached the other
    // object's list, fails as surely as a tap that was lost.
    EXPECT_EQ(ListCalls("p"),
              (std::vector<std::string>{"p:text lamp", "p:text badge", "p:text lamp"}));
}

TEST_F(ClickDrivenTest, ToggleNextSpriteStepsThroughTheList) {
    // One row: a list of the first `sprites` entries of `art`, toggled `calls` times.
    struct Case {
        bool loop;
        int sprites;
        int calls;
        int index;  // shown after the calls
    };
    // Without the loop the index stops at the last entry: 3 sprites and 5 calls end at 2. With it
    // the index wraps: 3 calls over 3 sprites give 0, and 4 calls give 1. A single sprite stays at
    // 0 either way.
    const std::vector<Case> cases = {
        {false, 3, 1, 1}, {false, 3, 2, 2}, {false, 3, 5, 2}, {true, 3, 3, 0},
        {true, 3, 4, 1},  {false, 1, 3, 0}, {true, 1, 3, 0},
    };
    const std::vector<std::string> art = {"art/objects/key.png", "art/objects/apple.png",
                                          "art/objects/book.png"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", " << c.sprites << " sprites, "
                                        << c.calls << " calls");
        std::string list;
        // Only entries after the first put a comma before their opening quote, so the list has no
        // stray comma for any count.
        for (int i = 0; i < c.sprites; ++i) list += (i ? ", \"" : "\"") + art[i] + "\"";
        AssetScene scene(Scene(R"({ "name": "Sign", "components": [
            { "type": "SpriteRenderer", "sprite": "art/objects/key.png" },
            { "type": "ToggleSprite", "LoopSprite": )" +
                               std::string(c.loop ? "true" : "false") + R"(, "SpriteList": [ )" +
                               list + " ] } ] }"));
        scene.Step();
        auto& toggle = scene.Get<game::ToggleSprite>("Sign");
        for (int i = 0; i < c.calls; ++i) toggle.ToggleNextSprite();
        EXPECT_EQ(toggle.currentIndex, c.index);
        // The index could move without the picture following, so the renderer's path is checked
        // too.
        EXPECT_EQ(scene.Get<engine::SpriteRenderer>("Sign").GetSprite().Path(), art[c.index]);
    }
}

// Bare has a list but no renderer to show it on; Empty has a renderer but no list. Neither call
// may move the index, and Empty must keep the picture its renderer was loaded with.
TEST_F(ClickDrivenTest, ToggleNextSpriteWithoutRendererOrSpritesDoesNothing) {
    AssetScene scene(Scene(R"(
        { "name": "Bare", "components": [
            { "type": "ToggleSprite", "SpriteList": [ "art/objects/key.png" ] } ] },
        { "name": "Empty", "components": [
            { "type": "SpriteRenderer", "sprite": "art/objects/key.png" },
            { "type": "ToggleSprite" } ] } )"));
    scene.Step();
    scene.Get<game::ToggleSprite>("Bare").ToggleNextSprite();
    scene.Get<game::ToggleSprite>("Empty").ToggleNextSprite();
    EXPECT_EQ(scene.Get<game::ToggleSprite>("Bare").currentIndex, 0);
    EXPECT_EQ(scene.Get<game::ToggleSprite>("Empty").currentIndex, 0);
    EXPECT_EQ(scene.Get<engine::SpriteRenderer>("Empty").GetSprite().Path(), "art/objects/key.png");
}

TEST_F(ClickDrivenTest, ClickableFunctionActionsAndTheirMissingTargets) {
    SceneFixture scene(Scene(R"(
        { "id": "box", "name": "Box", "components": [
            { "type": "ClickableFunction" },
            { "type": "AnimationController", "states": [
                { "name": "Idle", "length": 1 },
                { "name": "Open", "length": 1 } ] } ] },
        { "id": "lid", "name": "Lid" },
        { "name": "Plain", "components": [ { "type": "ClickableFunction" } ] },
        { "name": "Button", "components": [
            { "type": "BoxCollider2D", "size": [1, 1] },
            { "type": "ClickEvent", "OnClickEvent": [
                { "target": { "ref": "box", "component": "ClickableFunction" },
                  "method": "ToggleVisible", "arg": { "ref": "lid" } },
                { "target": { "ref": "box", "component": "ClickableFunction" },
                  "method": "DebugText", "arg": "box tapped" } ] } ] } )"));
    scene.Step();
    auto& box = scene.Get<game::ClickableFunction>("Box");
    auto& animator = scene.Get<engine::AnimationController>("Box");

    // One tap runs both entries of the button's list: ToggleVisible receives Lid as an object
    // reference, and DebugText writes its string to the log at Info level.
    scene.TapObject("Button");
    EXPECT_FALSE(scene.Object("Lid").IsActiveSelf());
    EXPECT_TRUE(scene.LogHas(engine::LogLevel::Info, "box tapped"));
    scene.TapObject("Button");
    EXPECT_TRUE(scene.Object("Lid").IsActiveSelf());  // twice leaves it as it was

    box.DisableAnimator();
    EXPECT_FALSE(animator.IsEnabled());
    // Called while the controller is still disabled, to show that PlayAnimator enables it again as
    // well as entering the state.
    box.PlayAnimator("Open");
    EXPECT_TRUE(animator.IsEnabled());
    EXPECT_EQ(animator.CurrentState(), "Open");

    // SetVisible switches the component's own object, where ToggleVisible takes its target as an
    // argument. The second call shows that it also works while that object is inactive.
    box.SetVisible(false);
    EXPECT_FALSE(scene.Object("Box").IsActiveSelf());
    box.SetVisible(true);
    EXPECT_TRUE(scene.Object("Box").IsActiveSelf());

    auto& plain = scene.Get<game::ClickableFunction>("Plain");
    // Plain has no AnimationController and no HiddenObj, and the reference passed here is empty.
    // Each call must return without effect and without a warning.
    plain.ToggleVisible({});
    plain.DisableAnimator();
    plain.PlayAnimator("Open");
    plain.HitHiddenObj();
    scene.Step();
    EXPECT_TRUE(scene.Object("Plain").IsActiveSelf());
    EXPECT_FALSE(scene.LogHas(engine::LogLevel::Warning, ""));
}

TEST_F(ClickDrivenTest, HitHiddenObjFindsAnObjectWhoseOwnTapsAreOff) {
    AssetScene scene(Scene(R"(
        { "name": "Vase", "components": [
            { "type": "SpriteRenderer", "sprite": "art/objects/amphora.png" },
            { "type": "BoxCollider2D", "size": [1, 1] },
            { "type": "HiddenObj", "isClickActionTrigger": false },
            { "type": "ClickableFunction" } ] } )"));
    scene.Step();
    int hits = 0;
    scene.Get<game::HiddenObj>("Vase").TargetClickAction = [&] { ++hits; };
    scene.TapObject("Vase");
    EXPECT_EQ(hits, 0);
    // The call goes from ClickableFunction to the HiddenObj on the same object and finds it,
    // although isClickActionTrigger kept the tap above from doing so.
    scene.Get<game::ClickableFunction>("Vase").HitHiddenObj();
    scene.Step();
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(scene.Object("Vase").IsActiveSelf());
    EXPECT_TRUE(scene.Get<game::HiddenObj>("Vase").IsFound);
}

TEST_F(ClickDrivenTest, DestroyTargetAndAfterAnimationEvent) {
    SceneFixture scene(Scene(R"(
        { "id": "probe", "name": "Probe", "components": [ { "type": "TestProbe", "label": "p" } ] },
        { "id": "rock", "name": "Rock" },
        { "name": "Breaker", "components": [ { "type": "DestroyTarget", "Target": { "ref": "rock" } } ] },
        { "name": "Nothing", "components": [ { "type": "DestroyTarget" } ] },
        { "name": "Clip", "components": [
            { "type": "AnimationController", "states": [
                { "name": "Pop", "length": 0.5,
                  "events": [ { "time": 0.5, "method": "StartAfterAnimationEvent" } ] } ] },
            { "type": "AfterAnimationFunction", "AfterAnimationEvent": [
                { "target": { "ref": "probe", "component": "TestProbe" }, "method": "Record" } ] } ] } )"));
    scene.Step();
    scene.Get<game::DestroyTarget>("Breaker").DestroyTargetObject();
    // This component has no Target, so the call has nothing to destroy and must simply return.
    scene.Get<game::DestroyTarget>("Nothing").DestroyTargetObject();
    scene.Step();
    EXPECT_EQ(scene.Find("Rock"), nullptr);
    // Fetches the calls anew each time, because the probe's list grows between the two checks.
    auto records = [] {
        auto calls = Probe::CallsOf("p");
        return std::count(calls.begin(), calls.end(), "p:record");
    };
    EXPECT_EQ(records(), 0);
    // The event sits at 0.5, the very end of the Pop state, and 0.6 seconds goes past it. It calls
    // StartAfterAnimationEvent, which runs the AfterAnimationEvent list and so the probe's Record,
    // once.
    scene.StepSeconds(0.6);
    EXPECT_EQ(records(), 1);
}

TEST_F(ClickDrivenTest, MusicRegionPlaysOnPressAtTheSoundVolumeAndFollowsItsChanges) {
    AssetScene scene(Scene(R"(
        { "name": "Bell", "components": [
            { "type": "BoxCollider2D", "size": [1, 1] },
            { "type": "AudioSource", "clip": "audio/fx/click.wav", "volume": 0.9 },
            { "type": "MusicRegion" } ] },
        { "name": "Drum", "transform": { "position": [3, 0, 0] }, "components": [
            { "type": "BoxCollider2D", "size": [1, 1] },
            { "type": "AudioSource", "clip": "audio/fx/click.wav" },
            { "type": "MusicRegion" } ] } )"));
    // Assigned directly, before the first step, so no change is announced and the regions have to
    // read the value themselves. Bell must end at 0.5 and not at the 0.9 of its scene data.
    game::GlobalSetting::SoundVolume = 0.5f;
    scene.Step();
    auto& bell = scene.Get<engine::AudioSource>("Bell");
    auto& drum = scene.Get<engine::AudioSource>("Drum");
    EXPECT_FLOAT_EQ(bell.Volume(), 0.5f);
    EXPECT_FALSE(bell.IsPlaying());

    // Press and release are split to show that the sound starts on the press. Drum stands 3 units
    // away, outside Bell's 1 x 1 collider, and must stay silent.
    scene.Press(scene.ScreenPointOf("Bell"));
    scene.Step();
    EXPECT_TRUE(bell.IsPlaying());
    EXPECT_FALSE(drum.IsPlaying());
    scene.Release();
    scene.Step();

    // Unlike the plain assignment above, this call notifies the listeners, so both sources change
    // without a step in between.
    game::GlobalSetting::ChangeSoundVolume(0.25f);
    EXPECT_FLOAT_EQ(bell.Volume(), 0.25f);
    EXPECT_FLOAT_EQ(drum.Volume(), 0.25f);

    // Only the difference is compared, so the test does not depend on how many listeners a region
    // adds to the total elsewhere. A destroyed region has to take its listener away, or the next
    // volume change would still call it.
    const size_t listeners = game::GlobalSetting::SoundChangeAction.RuntimeCount();
    engine::Destroy(scene.Object("Drum"));
    scene.Step();
    EXPECT_EQ(game::GlobalSetting::SoundChangeAction.RuntimeCount(), listeners - 1);
    game::GlobalSetting::ChangeSoundVolume(0.75f);  // no call reaches the destroyed region
    EXPECT_FLOAT_EQ(bell.Volume(), 0.75f);
}
