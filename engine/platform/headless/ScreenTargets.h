// Where scripted and test input aims: the screen point of a named active object.
#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

namespace engine {

class SceneObject;

class ScreenTargets {
public:
    // A UI object's (LayoutRect) screen centre, else its 2D (or 3D) collider's bounds
    // centre through the main camera, else its position through the main camera.
    static Result<Vector2> ObjectPoint(const std::string& name);
    static Result<Vector2> ObjectPoint(const SceneObject& object);
};

}  // namespace engine
