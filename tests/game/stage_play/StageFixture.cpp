/*
 * Builds the stage scene as one JSON text, loads it into m_scene and runs one frame. Small string
 * helpers write references and components, Load gathers one string per object, and the test's own
 * fields are put over the defaults of the targets and the level manager. A test has to fill
 * targetFields, levelFields and extraObjects before it calls Load, because later changes to them
 * do not reach the scene.
 */
#include "StageFixture.h"

namespace {

// The scene is written as text: built from JSON values it takes several times longer to
// compile, and only the tests' own fields need to be values.
std::string Ref(const std::string& id, const std::string& component = "") {
    // Both strings are pasted in unescaped, so they must hold no quotes or backslashes.
    // Ref("toggle", "Button") gives {"ref": "toggle", "component": "Button"}.
    return R"({"ref": ")" + id + "\"" +
           (component.empty() ? "" : R"(, "component": ")" + component + "\"") + "}";
}

std::string Type(const std::string& type, const std::string& fields = "") {
    // `fields` is the inside of a JSON object without its braces; when it is empty the comma goes
    // too, which keeps the text valid.
    return R"({"type": ")" + type + "\"" + (fields.empty() ? "" : ", " + fields) + "}";
}

// `defaults` ("key": value pairs) with the keys of `overrides` put over them.
std::string Merged(const std::string& type,
                   const std::vector<std::pair<std::string, std::string>>& defaults,
                   const nlohmann::json& overrides) {
    std::string fields;
    auto add = [&](const std::string& key, const std::string& value) {
        fields += (fields.empty() ? "" : ", ") + nlohmann::json(key).dump() + ": " + value;
    };
    // An overridden default is left out so that its key is written once. Default values are JSON
    // text already and go in raw, so a string default must carry its own quotes.
    for (auto& [key, value] : defaults)
        if (!overrides.contains(key)) add(key, value);
    // Keys that have no default are written as well, which is how the targets get their fields:
    // their default list is empty.
    for (auto& [key, value] : overrides.items()) add(key, value.dump());
    return Type(type, fields);
}

}  // namespace

void StageFixture::Load() {
    std::vector<std::string> objects;
    auto add = [&](const std::string& id, const std::string& keys, const std::string& components) {
        objects.push_back(R"({"id": ")" + id + "\", " + keys + (keys.empty() ? "" : ", ") +
                          R"("components": [)" + components + "]}");
    };
    add("cam", R"("name": "Main Camera", "transform": {"position": [0, 0, -10]})",
        Type("Camera", R"("main": true, "orthographic": true, "size": 5)"));
    std::string targetRefs;
    for (size_t i = 0; i < kTargets.size(); ++i) {
        const std::string& name = kTargets[i];
        // Used when the test set nothing for a target. The contains check below matters, since
        // operator[] on a non-const object would insert a null entry for the name.
        const nlohmann::json none = nlohmann::json::object();
        // The index is cast to int before 2 is subtracted, as an unsigned 0 - 2 would wrap round.
        // Five targets get x from -2 to 2.
        add(name,
            R"("name": ")" + name + R"(", "transform": {"position": [)" +
                std::to_string(static_cast<int>(i) - 2) + ", 1, 0]}",
            Type("SpriteRenderer") + ", " + Type("BoxCollider2D", R"("size": [0.8, 0.8])") + ", " +
                Merged("HiddenObj", {}, targetFields.contains(name) ? targetFields[name] : none));
        targetRefs += (i ? ", " : "") + Ref(name);
    }
    std::string fxRows;
    // Each row names an effect and points at its own object, fx_click for click, which is added
    // only after the audio object that refers to it.
    for (const std::string& fx : kEffects)
        fxRows += std::string(fxRows.empty() ? "" : ", ") + R"({"name": ")" + fx +
                  R"(", "source": )" + Ref("fx_" + fx) + "}";
    add("audio", R"("name": "AudioManager")",
        Type("AudioSource") + ", " +
            Type("AudioManager", R"("bgmSource": )" + Ref("audio", "AudioSource") +
                                     R"(, "fxSources": [)" + fxRows + "]"));
    for (const std::string& fx : kEffects)
        add("fx_" + fx, R"("parent": "audio")", Type("AudioSource"));
    add("canvas", R"("name": "Canvas")", Type("Canvas"));
    // Both panels get the same parts, with ids built from the panel name: HPanel, HPanelContent,
    // HPanelToast and HPanelToastText. Tests look objects up by these ids.
    for (std::string p : {"HPanel", "VPanel"}) {
        add(p, R"("name": ")" + p + R"(", "parent": "canvas")",
            Type("LayoutRect") + ", " +
                Type("HiddenScrollView", R"("mainPanel": )" + Ref(p) + R"(, "contentContainer": )" +
                                             Ref(p + "Content") + R"(, "dialogToast": )" +
                                             Ref(p + "Toast")));
        add(p + "Content", R"("name": ")" + p + R"(Content", "parent": ")" + p + "\"",
            Type("LayoutRect"));
        // The toast starts inactive, so an active toast in a test means that something has opened
        // it.
        add(p + "Toast",
            R"("name": ")" + p + R"(Toast", "parent": ")" + p + R"(", "active": false)",
            Type("LayoutRect") + ", " +
                Type("DialogToast", R"("dialogText": )" + Ref(p + "ToastText", "TextLabel") +
                                        R"(, "OriginalTransform": )" + Ref(p) +
                                        R"(, "AnchorPosition": [0, 120])"));
        add(p + "ToastText", R"("parent": ")" + p + "Toast\"",
            Type("LayoutRect") + ", " + Type("TextLabel"));
    }
    add("toggle", R"("name": "Toggle", "parent": "canvas")",
        Type("LayoutRect") + ", " + Type("Button"));
    add("blocker", R"("name": "Blocker", "parent": "canvas")", Type("LayoutRect"));
    add("blockers", "", Type("InputBlockerManager", R"("inputBlocker": )" + Ref("blocker")));
    add("clear", R"("name": "Clear", "parent": "canvas", "active": false)", Type("LayoutRect"));
    for (std::string pic : {"P1", "P2", "P3", "Next"})
        add(pic, R"("name": ")" + pic + R"(", "parent": "clear")", Type("LayoutRect"));
    add("time", R"("name": "Time", "parent": "clear")",
        Type("LayoutRect") + ", " + Type("TextLabel"));
    // An override replaces the whole value of its key: a popupSprites set by a test drops all
    // three default pictures and is not joined with them.
    add("level", R"("name": "Level")",
        Merged("LevelManager",
               {{"TargetObjs", "[" + targetRefs + "]"},
                {"Canvas", Ref("canvas")},
                {"ToggleBtn", Ref("toggle", "Button")},
                {"TargetImagePrefab", R"("templates/Entry.json")"},
                {"HorizontalScrollView", Ref("HPanel", "HiddenScrollView")},
                {"VerticalScrollView", Ref("VPanel", "HiddenScrollView")},
                {"GameEndUI", Ref("clear")},
                {"nextButton", Ref("Next")},
                {"popupSprites", "[" + Ref("P1") + ", " + Ref("P2") + ", " + Ref("P3") + "]"},
                {"GameTimeText", Ref("time", "TextLabel")},
                {"rightClip", R"("audio/fx/right.wav")"},
                {"winClip", R"("audio/fx/win.wav")"},
                {"cheerClip", R"("audio/fx/cheer.wav")"}},
               levelFields));
    // Extra objects are taken as they are, so each must be a complete scene object.
    for (const nlohmann::json& o : extraObjects) objects.push_back(o.dump());
    std::string text = R"({"objects": [)";
    for (size_t i = 0; i < objects.size(); ++i) text += (i ? ",\n" : "\n") + objects[i];
    auto loaded = m_scene.Load(text + "\n]}");
    // A failed ASSERT leaves only Load, so the first step is skipped but the calling test's body
    // still carries on.
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    m_scene.Step();  // the level manager's first frame
}
