// Helpers for UI test scenes: JSON for objects with a rectangle, and screen rectangles.
#pragma once
#include <string>

#include "engine/ui/LayoutRect.h"
#include "support/SceneFixture.h"

namespace uitest {

inline std::string V(float x, float y) {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + "]";
}

// A LayoutRect component; anchors given as min and max, pivot, position and size delta.
inline std::string RectJson(const std::string& anchorMin, const std::string& anchorMax,
                            const std::string& pivot, const std::string& pos,
                            const std::string& size) {
    return R"({ "type": "LayoutRect", "anchorMin": )" + anchorMin + R"(, "anchorMax": )" +
           anchorMax + R"(, "pivot": )" + pivot + R"(, "anchoredPosition": )" + pos +
           R"(, "sizeDelta": )" + size + " }";
}

// A centred rectangle of a size at a position.
inline std::string Box(float x, float y, float w, float h) {
    return RectJson("[0.5, 0.5]", "[0.5, 0.5]", "[0.5, 0.5]", V(x, y), V(w, h));
}

inline std::string Obj(const std::string& id, const std::string& parent,
                       const std::string& components, const std::string& extra = "") {
    std::string s = R"({ "id": ")" + id + R"(", "name": ")" + id + "\"";
    if (!parent.empty()) s += R"(, "parent": ")" + parent + "\"";
    if (!extra.empty()) s += ", " + extra;
    return s + R"(, "components": [ )" + components + " ] }";
}

// A root canvas with reference 1080x1920 matched by width unless told otherwise.
inline std::string CanvasObj(const std::string& id, int sortingOrder = 0, float match = 0,
                             const std::string& extra = "") {
    return Obj(id, "",
               R"({ "type": "Canvas", "sortingOrder": )" + std::to_string(sortingOrder) +
                   R"(, "referenceResolution": [1080, 1920], "matchWidthOrHeight": )" +
                   std::to_string(match) + " }" + extra);
}

inline std::string Scene(std::initializer_list<std::string> objects) {
    std::string s = R"({ "objects": [ )";
    bool first = true;
    for (auto& o : objects) {
        if (!first) s += ", ";
        s += o;
        first = false;
    }
    return s + " ] }";
}

inline engine::Rect ScreenRectOf(SceneFixture& scene, const std::string& name) {
    return scene.Get<engine::LayoutRect>(name).ScreenRect();
}

}  // namespace uitest
