#include "StageFixture.h"

void StageFixture::Load() {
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
    add({{"id", "audio"}, {"name", "AudioManager"}, {"components", {{{"type", "AudioSource"}}}}});
    for (const std::string& fx : kEffects) {
        add({{"id", "fx_" + fx}, {"parent", "audio"}, {"components", {{{"type", "AudioSource"}}}}});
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
    Json level = {{"type", "LevelManager"},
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
