// A small stage: five targets in a row, both list panels, an audio manager with every
// effect, an input blocker and a stage-clear panel, over a temporary content folder.
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/services/AudioManager.h"
#include "game/settings/GlobalSetting.h"
#include "game/stage_play/HiddenObj.h"
#include "game/stage_play/LevelManager.h"
#include "support/SceneFixture.h"

class StageFixture : public ::testing::Test {
protected:
    using Json = nlohmann::json;

    static inline const std::vector<std::string> kTargets{"A", "B", "C", "D", "E"};
    static inline const std::vector<std::string> kEffects{
        "click", "swish_open", "swish_close", "close", "right", "wrong", "failed", "win", "cheer"};

    void SetUp() override {
        engine::Log::SetEcho(false);
        game::GlobalSetting::ResetForTests();
        for (const std::string& fx : kEffects)
            m_scene.WriteContent("audio/fx/" + fx + ".wav", Wav(fx == "cheer" ? 0.5f : 0.2f));
        m_scene.WriteContent("resources/GlimwiseSetting/DefaultGlimwiseSetting.json",
                             R"({"LanguagesKey": ["English", "Japanese"]})");
        m_scene.WriteContent("templates/Entry.json", R"({"objects": [
            {"id": "root", "name": "Entry", "components": [
                {"type": "LayoutRect", "sizeDelta": [100, 100]}, {"type": "UIImage"},
                {"type": "HiddenObjUI", "targetSprite": {"ref": "root", "component": "UIImage"}}]}]})");
        m_scene.WriteContent("templates/Confetti.json", R"({"objects": [
            {"id": "root", "name": "Confetti", "components": [{"type": "ConfettiBurst"}]},
            {"id": "piece", "parent": "root", "components": [{"type": "SpriteRenderer"}]}]})");
        engine::Clock::UseFake(engine::Clock::FakeStart());
    }
    void TearDown() override { game::GlobalSetting::ResetForTests(); }

    // Per-target HiddenObj fields and LevelManager fields, merged over the defaults below.
    Json targetFields = Json::object();
    Json levelFields = Json::object();
    Json extraObjects = Json::array();

    void Load() {
        Json objects = Json::array();
        auto add = [&](Json o) { objects.push_back(std::move(o)); };
        add({{"id", "cam"},
             {"name", "Main Camera"},
             {"transform", {{"position", {0, 0, -10}}}},
             {"components",
              {{{"type", "Camera"}, {"main", true}, {"orthographic", true}, {"size", 5}}}}});
        Json targetRefs = Json::array();
        for (size_t i = 0; i < kTargets.size(); ++i) {
            const std::string& name = kTargets[i];
            Json hidden = {{"type", "HiddenObj"}};
            if (targetFields.contains(name)) hidden.update(targetFields[name]);
            add({{"id", name},
                 {"name", name},
                 {"transform", {{"position", {-2.0 + static_cast<double>(i), 1.0, 0}}}},
                 {"components",
                  {{{"type", "SpriteRenderer"}},
                   {{"type", "BoxCollider2D"}, {"size", {0.8, 0.8}}},
                   hidden}}});
            targetRefs.push_back({{"ref", name}});
        }
        Json fxRows = Json::array();
        add({{"id", "audio"},
             {"name", "AudioManager"},
             {"components", {{{"type", "AudioSource"}}}}});
        for (const std::string& fx : kEffects) {
            add({{"id", "fx_" + fx},
                 {"parent", "audio"},
                 {"components", {{{"type", "AudioSource"}}}}});
            fxRows.push_back({{"name", fx}, {"source", {{"ref", "fx_" + fx}}}});
        }
        objects[objects.size() - kEffects.size() - 1]["components"].push_back(
            {{"type", "AudioManager"},
             {"bgmSource", {{"ref", "audio"}, {"component", "AudioSource"}}},
             {"fxSources", fxRows}});
        add({{"id", "canvas"}, {"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}});
        for (const char* panel : {"HPanel", "VPanel"}) {
            std::string p = panel;
            add({{"id", p},
                 {"name", p},
                 {"parent", "canvas"},
                 {"components",
                  {{{"type", "LayoutRect"}},
                   {{"type", "HiddenScrollView"},
                    {"mainPanel", {{"ref", p}}},
                    {"contentContainer", {{"ref", p + "Content"}}},
                    {"dialogToast", {{"ref", p + "Toast"}}}}}}});
            add({{"id", p + "Content"},
                 {"name", p + "Content"},
                 {"parent", p},
                 {"components", {{{"type", "LayoutRect"}}}}});
            add({{"id", p + "Toast"},
                 {"name", p + "Toast"},
                 {"parent", p},
                 {"active", false},
                 {"components",
                  {{{"type", "LayoutRect"}},
                   {{"type", "DialogToast"},
                    {"dialogText", {{"ref", p + "ToastText"}, {"component", "TextLabel"}}},
                    {"OriginalTransform", {{"ref", p}}},
                    {"AnchorPosition", {0, 120}}}}}});
            add({{"id", p + "ToastText"},
                 {"parent", p + "Toast"},
                 {"components", {{{"type", "LayoutRect"}}, {{"type", "TextLabel"}}}}});
        }
        add({{"id", "toggle"},
             {"name", "Toggle"},
             {"parent", "canvas"},
             {"components", {{{"type", "LayoutRect"}}, {{"type", "Button"}}}}});
        add({{"id", "blocker"},
             {"name", "Blocker"},
             {"parent", "canvas"},
             {"components", {{{"type", "LayoutRect"}}}}});
        add({{"id", "blockers"},
             {"components",
              {{{"type", "InputBlockerManager"}, {"inputBlocker", {{"ref", "blocker"}}}}}}});
        add({{"id", "clear"},
             {"name", "Clear"},
             {"parent", "canvas"},
             {"active", false},
             {"components", {{{"type", "LayoutRect"}}}}});
        for (const char* pic : {"P1", "P2", "P3", "Next"})
            add({{"id", pic},
                 {"name", pic},
                 {"parent", "clear"},
                 {"components", {{{"type", "LayoutRect"}}}}});
        add({{"id", "time"},
             {"name", "Time"},
             {"parent", "clear"},
             {"components", {{{"type", "LayoutRect"}}, {{"type", "TextLabel"}}}}});
        Json level = {
            {"type", "LevelManager"},
            {"TargetObjs", targetRefs},
            {"Canvas", {{"ref", "canvas"}}},
            {"ToggleBtn", {{"ref", "toggle"}, {"component", "Button"}}},
            {"TargetImagePrefab", "templates/Entry.json"},
            {"HorizontalScrollView", {{"ref", "HPanel"}, {"component", "HiddenScrollView"}}},
            {"VerticalScrollView", {{"ref", "VPanel"}, {"component", "HiddenScrollView"}}},
            {"GameEndUI", {{"ref", "clear"}}},
            {"nextButton", {{"ref", "Next"}}},
            {"popupSprites", {{{"ref", "P1"}}, {{"ref", "P2"}}, {{"ref", "P3"}}}},
            {"GameTimeText", {{"ref", "time"}, {"component", "TextLabel"}}},
            {"rightClip", "audio/fx/right.wav"},
            {"winClip", "audio/fx/win.wav"},
            {"cheerClip", "audio/fx/cheer.wav"}};
        level.update(levelFields);
        add({{"id", "level"}, {"name", "Level"}, {"components", {level}}});
        for (const Json& o : extraObjects) add(o);
        auto loaded = m_scene.Load(Json{{"objects", objects}}.dump());
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
        m_scene.Step();  // the level manager's first frame
    }

    game::LevelManager& Level() { return m_scene.Get<game::LevelManager>("Level"); }
    game::HiddenObj& Hidden(const std::string& name) { return m_scene.Get<game::HiddenObj>(name); }
    // Names of the targets listed in the panel, in on-screen order.
    std::vector<std::string> Listed(const std::string& panel = "HPanelContent") {
        std::vector<std::string> out;
        for (engine::Transform* child : m_scene.Object(panel).Transform().Children()) {
            if (!child->Owner().IsActiveSelf()) continue;  // an old entry on its way out
            out.push_back(child->Owner().Name());
        }
        return out;
    }
    std::vector<std::string> DictionaryNames() {
        std::vector<std::string> out;
        for (auto& [key, target] : Level().TargetObjDic) out.push_back(target->Owner().Name());
        return out;
    }
    int Traces(const std::string& event) {
        int n = 0;
        for (auto& line : m_scene.Log().Lines())
            if (line.level == engine::LogLevel::Trace &&
                line.text.find(" " + event) != std::string::npos)
                ++n;
        return n;
    }

    static std::string Wav(float seconds) {
        const uint32_t rate = 22050, frames = static_cast<uint32_t>(seconds * rate);
        std::string b;
        auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        b += "RIFF";
        put(36 + frames * 2, 4);
        b += "WAVEfmt ";
        put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
        b += "data";
        put(frames * 2, 4);
        b.append(frames * 2, '\0');
        return b;
    }

    SceneFixture m_scene;
};
