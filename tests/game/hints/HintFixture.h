// A small stage for the hints: three hint targets in a row and one hidden object without a
// hint target, the hint button with its counter, the spotlight overlay, the reward popup, an
// audio manager with the effects the hints play, and the hint manager.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Prefs.h"
#include "game/hints/HintManager.h"
#include "game/stage_play/HiddenObj.h"
#include "support/SceneFixture.h"
#include "support/TinyAssets.h"

// Builds a complete stage for the hint tests as one JSON text, loads it into a scene and gives the
// tests short ways to press, look and count. A test first sets managerFields, extraObjects or
// room3D, since SceneText reads them when Load runs and later changes have no effect on the loaded
// stage. Load then steps one frame, after which Hints, Spot and the other readers can be used;
// they go through the manager's global instance or look objects up by name, so they need a loaded
// stage.
class HintFixture : public ::testing::Test {
protected:
    // Each name serves as both id and object name, and its index sets the object's place in the
    // row, so the order here matters to the layout.
    static inline const std::vector<std::string> kTargets{"A", "B", "C"};

    // Writes the assets before a scene can name them. The sounds are silent and a tenth of a
    // second long.
    void SetUp() override {
        engine::Log::SetEcho(false);
        for (const char* fx : {"click", "swish_open", "swish_close", "close", "right"})
            m_scene.WriteContent(std::string("audio/fx/") + fx + ".wav",
                                 testsupport::SilentWav(0.1f));
        // The file's radius of 0.5 differs from the 0.4 and 0.1 that the shrinking test expects,
        // so a radius the manager had not written would fail there.
        m_scene.WriteContent("materials/spot.json",
                             R"({"shader": "HintSpotlight", "params": {"_MaskRadius": 0.5}})");
    }

    // Fields of the hint manager (JSON pairs without braces) put after the defaults.
    std::string managerFields;
    // More objects (JSON objects, each with a leading comma) at the end of the scene.
    std::string extraObjects;
    // A room built in 3D instead: a perspective camera and targets with 3D box colliders.
    bool room3D = false;

    // The stage's text.
    std::string SceneText() const {
        std::string t = R"({"objects": [
            {"id": "cam", "name": "Main Camera", "transform": {"position": [0, 0, -10]},
             "components": [{"type": "Camera", "main": true, "orthographic": )" +
                        std::string(room3D ? "false" : "true") + R"(, "size": 5}]},
            {"id": "audio", "name": "AudioManager", "components": [{"type": "AudioSource"},
             {"type": "AudioManager", "bgmSource": {"ref": "audio", "component": "AudioSource"},
              "fxSources": [)";
        // The same five names as in SetUp. The first loop lists them as effects and the second
        // makes the objects they refer to, so "fx_click" is referred to before it appears in the
        // text.
        const char* effects[] = {"click", "swish_open", "swish_close", "close", "right"};
        for (const char* fx : effects) {
            // Compares pointers, not letters: fx is a copy of the array's own pointer, so just the
            // first entry goes without a comma.
            if (fx != effects[0]) t += ", ";
            t += R"({"name": ")";
            t += fx;
            t += R"(", "source": {"ref": "fx_)";
            t += fx;
            t += R"("}})";
        }
        t += "]}]}";
        for (const char* fx : effects) {
            t += R"(, {"id": "fx_)";
            t += fx;
            t += R"(", "parent": "audio", "components": [{"type": "AudioSource"}]})";
        }
        for (size_t i = 0; i < kTargets.size(); ++i) {
            t += R"(, {"id": ")";
            t += kTargets[i];
            t += R"(", "name": ")";
            t += kTargets[i];
            t += R"(", "transform": {"position": [)";
            // The cast comes before the subtraction because size_t is unsigned and 2 * 0 - 2 would
            // wrap to a huge number. The three targets stand at x = -2, 0 and 2.
            t += std::to_string(2 * static_cast<int>(i) - 2);
            // The 3D box is centred half a unit above the object's origin, so a test can tell a
            // spotlight on the shape from one on the origin.
            t += room3D
                     ? R"(, 1, 0]}, "components": [{"type": "BoxCollider", "center": [0, 0.5, 0]},)"
                     : R"(, 1, 0]}, "components": [{"type": "BoxCollider2D", "size": [1, 1]},)";
            t += R"(
                {"type": "HiddenObj"}, {"type": "HintTarget"}]})";
        }
        const char* fullRect = R"({"type": "LayoutRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [0, 0]})";
        // Appends to t, so the place of a call is the button's place in the scene. A null method
        // leaves the onClick list empty, as for the hint button, whose press has to be bound at
        // run time.
        auto button = [&](const char* id, const char* name, const char* parent, const char* pos,
                          const char* method) {
            t += R"(, {"id": ")";
            t += id;
            t += R"(", "name": ")";
            t += name;
            t += R"(", "parent": ")";
            t += parent;
            t += R"(", "components": [{"type": "LayoutRect", "anchorMin": [0.5, 0.5],
                "anchorMax": [0.5, 0.5], "sizeDelta": [80, 40], "anchoredPosition": )";
            t += pos;
            t += R"(}, {"type": "UIImage"}, {"type": "Button", "onClick": [)";
            if (method) {
                t += R"({"target": {"ref": "popup", "component": "RewardButtonHandler"},
                    "method": ")";
                t += method;
                t += "\"}";
            }
            t += "]}]}";
        };
        // The shield lies at z = -1, between the camera and the objects at z = 0, and spans -5 to
        // 5 both ways, covering them all. It starts inactive so that it blocks taps just where a
        // test asks for it.
        t += R"(, {"id": "loose", "name": "Loose", "transform": {"position": [0, -2, 0]},
              "components": [{"type": "BoxCollider2D", "size": [1, 1]}, {"type": "HiddenObj"}]},
            {"id": "shield", "name": "Shield", "tag": "HintOverlay", "active": false,
              "transform": {"position": [0, 0, -1]},
              "components": [{"type": "BoxCollider2D", "size": [10, 10]}]},
            {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"},
              {"type": "CanvasGroup"}]})";
        button("hintBtn", "HintButton", "canvas", "[0, 400]", nullptr);
        t += R"(, {"id": "count", "name": "HintCountText", "parent": "hintBtn", "components": [)";
        t += fullRect;
        t += R"(, {"type": "TextLabel", "text": "?"}]},
            {"id": "overlay", "name": "HintOverlay", "parent": "canvas", "components": [)";
        t += fullRect;
        t += R"(, {"type": "UIImage", "raycastTarget": false, "material": "materials/spot.json"},
              {"type": "HintOverlayMask"}]},
            {"id": "popup", "name": "RewardPopup", "parent": "canvas", "components": [)";
        t += fullRect;
        t += R"(, {"type": "UIImage"}, {"type": "RewardButtonHandler",
              "clickClip": "audio/fx/click.wav", "swish_closeClip": "audio/fx/close.wav"}]})";
        button("reward", "RewardButton", "popup", "[0, 0]", "OnRewardButtonPressed");
        button("close", "CloseButton", "popup", "[0, -100]", "OnHideRewardPopup");
        t += R"(, {"id": "hints", "name": "HintManager", "components": [{"type": "HintManager",
              "hintMaterial": "materials/spot.json", "maskMaterial": "materials/spot.json",
              "clickClip": "audio/fx/click.wav", "swish_openClip": "audio/fx/swish_open.wav",
              "swish_closeClip": "audio/fx/swish_close.wav")";
        // The comma is added along with the fields; with none, it would be left trailing and the
        // JSON would not parse.
        if (!managerFields.empty()) {
            t += ", ";
            t += managerFields;
        }
        t += R"(}]}, {"id": "rewardAds", "name": "RewardScript", "components": [
              {"type": "RewardScript"}]})";
        t += extraObjects;
        t += "]}";
        return t;
    }

    // Builds the stage and steps its first frame.
    void Load() {
        // A failed ASSERT leaves Load but not the test that called it, so the test's later lines
        // still run.
        auto loaded = m_scene.Load(SceneText());
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
        m_scene.Step();
    }

    game::HintManager& Hints() { return *game::HintManager::Instance; }
    std::string CounterText() { return m_scene.Get<engine::TextLabel>("HintCountText").Text(); }
    engine::Material& Spot() { return *Hints().hintMaterial; }
    bool Active(const std::string& name) { return m_scene.Object(name).IsActiveSelf(); }
    // Reads 2D colliders, so it does not suit a stage built with room3D.
    bool ColliderOn(const std::string& name) {
        return m_scene.Get<engine::Collider2D>(name).IsEnabled();
    }
    std::string HintedName() {
        return Hints().currentTarget ? Hints().currentTarget->Owner().Name() : "";
    }
    // The button pressed as a player does; a step more lets the press lock go.
    void PressHintButton() {
        // The 0.12 seconds outlast the tenth of a second in which further presses are dropped, so
        // two calls in a row both count.
        m_scene.TapObject("HintButton");
        m_scene.StepSeconds(0.12);
    }
    // Counts log lines at Trace level. The spaces around the name make it match whole: "close"
    // does not count " fx swish_close ".
    int Fx(const std::string& name) {
        int n = 0;
        for (auto& line : m_scene.Log().Lines())
            if (line.level == engine::LogLevel::Trace &&
                line.text.find(" fx " + name + " ") != std::string::npos)
                ++n;
        return n;
    }

    // A Restart between two loads gives a new hint manager but keeps the stored prefs, so a test
    // wanting a first run clears those too.
    SceneFixture m_scene;
};
