// The title and stage scenes of the built content over a scene list of the test's choosing,
// with every other listed scene empty; build settings with known links; the log captured.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Scenes.h"
#include "engine/sdk/BuildSettings.h"
#include "engine/sdk/Platform.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Prefs.h"
#include "game/settings/GlobalSetting.h"
#include "support/SceneFixture.h"

class TitleFixture : public ::testing::Test {
protected:
    static constexpr const char* kEmptyScene = R"({"objects": []})";
    static inline const std::vector<std::string> kKeys{
        "LAST_UNLOCKED_STAGE", "CURRENT_STAGE",      "NEXT_STAGE_INDEX", "LAST_GAME_SCENE",
        "GAME_CLEAR",          "RESET_BUTTON_SHOWN", "AD_COUNTER",       "HintCount"};

    void SetUp() override {
        game::GlobalSetting::ResetForTests();
        UseTestLinks();
    }
    void TearDown() override { game::GlobalSetting::ResetForTests(); }

    void UseTestLinks() {
        engine::BuildSettings settings;
        settings.applicationIdentifier = "com.example.game";
        settings.webHost = "https://game.example.com";
        settings.storeAppLink = "market://details?id={id}";
        settings.storeWebLink = "https://store.example.com/store/apps/details?id={id}";
        engine::Platform::UseBuildSettings(settings);
    }

    static std::string ContentText(const std::string& relative) {
        std::ifstream in(std::filesystem::path(engine::Assets::ContentRoot()) / relative);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The list in order; "Title" and "Stage1" are the content's, the rest empty scenes
    // unless given in `texts`. Then scene `first` is built and its first frame run.
    void Start(const std::vector<std::string>& list, const std::string& first = "Title",
               std::vector<std::pair<std::string, std::string>> texts = {}) {
        std::vector<std::pair<std::string, std::string>> scenes;
        for (const std::string& name : list) {
            std::string text = kEmptyScene;
            if (name == "Title" || name == "Stage1") text = ContentText("scenes/" + name + ".json");
            for (auto& [n, t] : texts)
                if (n == name) text = t;
            scenes.emplace_back(name, text);
        }
        m_scene.SetScenes(scenes);
        auto loaded = engine::Scenes::LoadNow(first);
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        m_scene.Step();
    }
    // A new run on the same data folder, back at `first`.
    void Restart(const std::vector<std::string>& list, const std::string& first = "Title") {
        game::GlobalSetting::ResetForTests();
        m_scene.Restart();
        UseTestLinks();
        Start(list, first);
    }

    bool Active(const std::string& name) {
        engine::SceneObject* o = m_scene.Find(name);
        return o && o->IsActiveInHierarchy();
    }
    // Trace lines of `event` whose arguments start with `args`, in order.
    std::vector<std::string> Traces(const std::string& event, const std::string& args = "") {
        std::vector<std::string> out;
        for (const engine::LogLine& line : m_scene.Log().Lines()) {
            if (line.level != engine::LogLevel::Trace) continue;
            const size_t at = line.text.find(' ', line.text.find(' ') + 1);  // after "f=.. t=.."
            std::string rest = line.text.substr(at + 1);
            if (rest.rfind(event + " " + args, 0) == 0 || (args.empty() && rest == event))
                out.push_back(rest.substr(std::min(rest.size(), event.size() + 1)));
        }
        return out;
    }
    // Index of the first log line containing `text`; -1 when none.
    int LineIndex(const std::string& text) {
        const auto& lines = m_scene.Log().Lines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].text.find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    std::string ActiveScene() { return engine::Scenes::Active().name; }

    SceneFixture m_scene;
};
