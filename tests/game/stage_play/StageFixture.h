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
#include "support/TinyAssets.h"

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
            m_scene.WriteContent("audio/fx/" + fx + ".wav",
                                 testsupport::SilentWav(fx == "cheer" ? 0.5f : 0.2f));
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

    // Builds the stage scene with the fields above and steps its first frame.
    void Load();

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

    SceneFixture m_scene;
};
