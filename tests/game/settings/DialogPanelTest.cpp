/*
 * Each test loads a small JSON scene around a dialog panel, taps or calls it, and checks the text
 * on screen, the open state, the clickable flag and the event calls. Lines builds the spoken
 * lines, DialogScene puts them into a scene, and Load writes the pictures, loads that scene and
 * runs one step, so a dialog that plays on start is already open at the first check. Events reach
 * a probe object that records their text, and Calls reads those records back. The current language
 * is global state, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "game/settings/DialogPanel.h"
#include "game/settings/GlobalSetting.h"
#include "game/stage_play/HiddenObj.h"
#include "support/Probe.h"
#include "support/SceneFixture.h"
#include "support/TinyAssets.h"

namespace {

using Json = nlohmann::json;

Json Lines(const std::string& prefix, int count) {
    Json lines = Json::array();
    const char* art[] = {"art/objects/cat.png", "art/objects/duck.png", "art/objects/bell.png"};
    for (int i = 0; i < count; ++i)
        lines.push_back({{"CharacterSprite", art[i % 3]},
                         {"Value", prefix + " " + std::to_string(i)},
                         {"SpeakerName", prefix + " speaker"},
                         {"Event",
                          {{{"target", {{"ref", "probe"}, {"component", "TestProbe"}}},
                            {"method", "RecordText"},
                            {"arg", "line " + std::to_string(i)}}}}});
    return lines;
}

// Json::array fixes the outer type as a list; with plain braces nlohmann infers array or object
// from the contents.
Json ProbeCall(const std::string& text) {
    return Json::array({{{"target", {{"ref", "probe"}, {"component", "TestProbe"}}},
                         {"method", "RecordText"},
                         {"arg", text}}});
}

// A level with one target and a dialog panel; `content` is the panel's DialogContent.
std::string DialogScene(const Json& content, bool playOnStart = true) {
    // The raw string is cut where a value goes in, and dump() keeps the quoting of the inserted
    // JSON right. The button stretches over the whole panel, while the face and labels are no
    // raycast targets, so a tap meant for the button is not theirs to take. The vase is the
    // level's one target; its clickable flag shows whether the dialog blocks play.
    return R"({ "objects": [
        { "id": "probe", "name": "Probe", "components": [ { "type": "TestProbe", "label": "p" } ] },
        { "id": "vase", "name": "Vase", "components": [
            { "type": "BoxCollider2D", "size": [1, 1] }, { "type": "HiddenObj" } ] },
        { "id": "level", "name": "Level", "components": [
            { "type": "LevelManager", "TargetObjs": [ { "ref": "vase" } ] } ] },
        { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ] },
        { "id": "panel", "name": "DialogRoot", "parent": "canvas", "components": [
            { "type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1] } ] },
        { "id": "btn", "name": "DialogBtn", "parent": "panel", "components": [
            { "type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1] },
            { "type": "UIImage" }, { "type": "Button" } ] },
        { "id": "face", "name": "Face", "parent": "panel", "components": [
            { "type": "LayoutRect" }, { "type": "UIImage", "raycastTarget": false } ] },
        { "id": "text", "name": "Line", "parent": "panel", "components": [
            { "type": "LayoutRect" }, { "type": "TextLabel", "raycastTarget": false } ] },
        { "id": "speaker", "name": "Speaker", "parent": "panel", "components": [
            { "type": "LayoutRect" }, { "type": "TextLabel", "raycastTarget": false } ] },
        { "id": "dialog", "name": "Dialog", "components": [ { "type": "DialogPanel",
            "MainDialogPanel": { "ref": "panel" },
            "CharacterImage": { "ref": "face", "component": "UIImage" },
            "DialogText": { "ref": "text", "component": "TextLabel" },
            "SpeakerText": { "ref": "speaker", "component": "TextLabel" },
            "DialogBtn": { "ref": "btn", "component": "Button" },
            "IsPlayOnStart": )" +
           std::string(playOnStart ? "true" : "false") + R"(,
            "DialogStartEvent": )" +
           ProbeCall("start").dump() + R"(,
            "DialogEndEvent": )" +
           ProbeCall("end").dump() + R"(,
            "DialogContent": )" +
           content.dump() + R"( } ] } ] })";
}

class DialogPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        // After a reset the language reads "English", which the tests that never set one depend
        // on.
        game::GlobalSetting::ResetForTests();
    }
    void TearDown() override { game::GlobalSetting::ResetForTests(); }

    void Load(const Json& content, bool playOnStart = true) {
        // emplace destroys a scene left from an earlier Load before it builds the new one, so one
        // test can run several scenes in turn.
        m_scene.emplace();
        for (const char* art : {"cat", "duck", "bell"})
            m_scene->WriteContent(std::string("art/objects/") + art + ".png",
                                  testsupport::TinyPng());
        auto loaded = m_scene->Load(DialogScene(content, playOnStart));
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        // The checks in the tests look at the state after this first step.
        m_scene->Step();
    }
    SceneFixture& Scene() { return *m_scene; }
    // A press goes through a screen tap at the button instead of a direct call on the panel, so
    // button wiring is tested too. Objects are looked up by name ("DialogBtn"); the ids ("btn")
    // serve the refs inside the JSON.
    void Press() { Scene().Tap(Scene().ScreenPointOf("DialogBtn")); }
    std::string Text() { return Scene().Get<engine::TextLabel>("Line").Text(); }
    bool Open() { return Scene().Object("DialogRoot").IsActiveSelf(); }
    bool Clickable() { return Scene().Get<game::HiddenObj>("Vase").isAbleToClick; }
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const std::string& c : Probe::CallsOf("p"))
            if (c.rfind("p:text ", 0) == 0) out.push_back(c.substr(7));
        return out;
    }

    // Empty until Load has run, so Scene() and the helpers built on it need a Load first.
    std::optional<SceneFixture> m_scene;
};

}  // namespace

TEST_F(DialogPanelTest, ThreeLinesPlayOneAPressAndThePressAfterTheLastCloses) {
    Load(Json::array({{{"LanguageKey", "English"}, {"Value", Lines("en", 3)}}}));
    EXPECT_TRUE(Open());
    EXPECT_EQ(Text(), "en 0");
    EXPECT_EQ(Scene().Get<engine::TextLabel>("Speaker").Text(), "en speaker");
    EXPECT_EQ(Scene().Get<engine::UIImage>("Face").GetSprite().Path(), "art/objects/cat.png");
    EXPECT_FALSE(Clickable());
    // The first line's own event comes before the start event.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"line 0", "start"}));

    Press();
    EXPECT_EQ(Text(), "en 1");
    EXPECT_EQ(Scene().Get<engine::UIImage>("Face").GetSprite().Path(), "art/objects/duck.png");
    Press();
    EXPECT_EQ(Text(), "en 2");
    EXPECT_TRUE(Open());
    EXPECT_FALSE(Clickable());

    // All three lines have been shown, so this third press finds none left: it closes the panel,
    // empties the text, gives the clicks back and fires the end event.
    Press();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(Clickable());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"line 0", "start", "line 1", "line 2", "end"}));

    // Once over, opening it again shows and closes it at once.
    Scene().Get<game::DialogPanel>("Dialog").PlayDialog();
    EXPECT_FALSE(Open());
    EXPECT_EQ(Calls().back(), "end");
    // The index names the next line to play. It stays at 3, the number of lines, which is why a
    // second PlayDialog has nothing to show.
    EXPECT_EQ(Scene().Get<game::DialogPanel>("Dialog").CurrentDialogIndex, 3);
}

TEST_F(DialogPanelTest, ALanguageChangeMidDialogGoesOnAtTheSameLine) {
    Load(Json::array({{{"LanguageKey", "English"}, {"Value", Lines("en", 3)}},
                      {{"LanguageKey", "Japanese"}, {"Value", Lines("ja", 3)}}}));
    Press();
    EXPECT_EQ(Text(), "en 1");
    game::GlobalSetting::ChangeCurrentLanguage("Japanese");
    // The line on screen follows at once, without its event or a step forward.
    EXPECT_EQ(Text(), "ja 1");
    // The index is already one ahead of the screen: 2 is next, so the line redrawn in the new
    // language is 2 - 1 = 1.
    EXPECT_EQ(Scene().Get<game::DialogPanel>("Dialog").CurrentDialogIndex, 2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"line 0", "start", "line 1"}));
    Press();
    EXPECT_EQ(Text(), "ja 2");
    EXPECT_EQ(Scene().Get<engine::TextLabel>("Speaker").Text(), "ja speaker");
    Press();
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Clickable());
    game::GlobalSetting::ChangeCurrentLanguage("English");  // a closed dialog stays closed
    EXPECT_FALSE(Open());
    EXPECT_EQ(Text(), "");
}

TEST_F(DialogPanelTest, ContentCases) {
    struct Case {
        const char* name;
        Json content;
        std::string language;
        std::string firstText;  // empty: closed at once
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"an empty line list closes at once without the start event",
         Json::array({{{"LanguageKey", "English"}, {"Value", Json::array()}}}),
         "English",
         "",
         {"end"}},
        {"the first entry of a language wins",
         Json::array({{{"LanguageKey", "English"}, {"Value", Lines("first", 1)}},
                      {{"LanguageKey", "English"}, {"Value", Lines("second", 2)}}}),
         "English",
         "first 0",
         {"line 0", "start"}},
        {"a language without lines falls back to English",
         Json::array({{{"LanguageKey", "Japanese"}, {"Value", Lines("ja", 1)}},
                      {{"LanguageKey", "English"}, {"Value", Lines("en", 1)}}}),
         "French",
         "en 0",
         {"line 0", "start"}},
        {"without English it falls back to the first language given",
         Json::array({{{"LanguageKey", "Japanese"}, {"Value", Lines("ja", 1)}}}),
         "French",
         "ja 0",
         {"line 0", "start"}},
        {"no content at all closes at once", Json::array(), "English", "", {"end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Load, so that the panel picks its first line with this language in force.
        game::GlobalSetting::CurrentLanguage = c.language;
        Load(c.content);
        EXPECT_EQ(Open(), !c.firstText.empty());
        EXPECT_EQ(Text(), c.firstText);
        EXPECT_EQ(Calls(), c.calls);
        // The number of presses follows from the content, so a case with more lines needs no
        // change here.
        if (!c.firstText.empty()) {
            while (Open()) Press();
        }
        EXPECT_TRUE(Clickable());  // every dialog ends with the flag set again
        // The old scene goes before the next case changes the language, so no panel from this case
        // is alive by then.
        m_scene.reset();
    }
}

TEST_F(DialogPanelTest, WithoutPlayOnStartThePanelWaitsForPlayDialog) {
    Load(Json::array({{{"LanguageKey", "English"}, {"Value", Lines("en", 2)}}}), false);
    // Three more steps show that the panel does not open late by itself.
    Scene().Step(3);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(Clickable());
    Scene().Get<game::DialogPanel>("Dialog").PlayDialog();
    EXPECT_TRUE(Open());
    EXPECT_EQ(Text(), "en 0");
    EXPECT_FALSE(Clickable());
}

TEST_F(DialogPanelTest, WithoutALevelTheDialogStillPlays) {
    // Only the text label is wired: there is no level, panel root, button, picture, speaker or
    // event, and the dialog must cope with each being absent. IsPlayOnStart is left out as well,
    // and the line still shows after one step, so playing is the default.
    SceneFixture scene(R"({ "objects": [
        { "id": "text", "name": "Line", "components": [ { "type": "TextLabel" } ] },
        { "name": "Dialog", "components": [ { "type": "DialogPanel",
            "DialogText": { "ref": "text", "component": "TextLabel" },
            "DialogContent": [ { "LanguageKey": "English", "Value": [ { "Value": "Hello" } ] } ] } ] }
    ] })");
    scene.Step();
    EXPECT_EQ(scene.Get<engine::TextLabel>("Line").Text(), "Hello");
    // With no button to tap, PlayDialog is called directly; the single line has been used, so this
    // call ends the dialog and empties the label.
    scene.Get<game::DialogPanel>("Dialog").PlayDialog();
    EXPECT_EQ(scene.Get<engine::TextLabel>("Line").Text(), "");
}
