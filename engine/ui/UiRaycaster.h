// UiRaycaster: the front-most graphic under a screen point that takes pointer hits: raycast
// target on, every canvas group above blocking raycasts, inside its rectangle and its clip.
// Transparency does not matter. The pointer router asks it before the world.
#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Graphic;
class SceneObject;

class UiRaycaster {
public:
    static Graphic* RaycastGraphic(Vector2 screen);
    // The hit graphic's object, or nullptr.
    static SceneObject* Raycast(Vector2 screen);
    // Every hit graphic, front to back.
    static std::vector<Graphic*> RaycastAll(Vector2 screen);
};

}  // namespace engine
