// A scene list for the stage flow: "Title", the stages "Stage1".."StageN" (each with the
// three end-of-stage buttons on an InterCounter), then "StageAnnounceScene", "LoadingScene",
// "GameScene" and "Demo". The title, announce and loading scenes are empty unless a test
// gives their text.
#pragma once
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Scenes.h"
#include "engine/storage/Prefs.h"
#include "support/SceneFixture.h"

namespace flowtest {

inline constexpr const char* kEmpty = R"({ "objects": [] })";

inline std::string Button(const std::string& name, float y, const std::string& method) {
    return R"({ "id": ")" + name + R"(", "name": ")" + name +
           R"(", "parent": "canvas", "components": [
        { "type": "LayoutRect", "anchoredPosition": [0, )" +
           std::to_string(y) + R"(], "sizeDelta": [300, 120] },
        { "type": "UIImage" },
        { "type": "Button", "onClick": [ { "target": { "ref": "nav", "component": "InterCounter" },
          "method": ")" +
           method + R"(" } ] } ] })";
}

// `counterFields` are extra JSON members of the InterCounter.
inline std::string StageText(const std::string& counterFields = "") {
    return R"({ "objects": [
      { "id": "canvas", "name": "Canvas", "components": [ { "type": "Canvas" } ] },
      )" + Button("NextButton", 300, "OnNextButtonPressed") +
           ",\n" + Button("RetryButton", 0, "OnRetryButtonPressed") + ",\n" +
           Button("TitleButton", -300, "OnTitleButtonPressed") + R"(,
      { "id": "nav", "name": "Nav", "components": [ { "type": "InterCounter" )" +
           (counterFields.empty() ? "" : ", " + counterFields) + R"( } ] } ] })";
}

inline std::string ContentScene(const std::string& name) {
    std::ifstream in(std::string(GLIMWISE_SOURCE_DIR) + "/content/scenes/" + name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct FlowScenes {
    int stages = 5;
    std::string stage = StageText();
    std::string title = kEmpty;
    std::string announce = kEmpty;
    std::string loading = kEmpty;
    std::string game = kEmpty;
    std::string demo = kEmpty;
};

inline void SetFlowScenes(SceneFixture& fixture, const FlowScenes& s) {
    std::vector<std::pair<std::string, std::string>> list = {{"Title", s.title}};
    for (int n = 1; n <= s.stages; ++n) list.push_back({"Stage" + std::to_string(n), s.stage});
    list.push_back({"StageAnnounceScene", s.announce});
    list.push_back({"LoadingScene", s.loading});
    list.push_back({"GameScene", s.game});
    list.push_back({"Demo", s.demo});
    fixture.SetScenes(list);
}

// What reached prefs.json: only saved values count.
inline nlohmann::json SavedPrefs(const SceneFixture& fixture) {
    std::ifstream in(fixture.DataDir() + "/prefs.json");
    if (!in) return nlohmann::json::object({{"ints", {}}, {"strings", {}}});
    return nlohmann::json::parse(in);
}

}  // namespace flowtest
