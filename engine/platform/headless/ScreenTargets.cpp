#include "engine/platform/headless/ScreenTargets.h"

#include "engine/core/World.h"

#if __has_include("engine/render/Camera.h")
#include "engine/render/Camera.h"
#define GLIMWISE_TARGETS_CAMERA 1
#endif
#if __has_include("engine/physics/Collider2D.h")
#include "engine/physics/Collider2D.h"
#define GLIMWISE_TARGETS_COLLIDER 1
#endif
#if __has_include("engine/ui/LayoutRect.h")
#include "engine/ui/LayoutRect.h"
#define GLIMWISE_TARGETS_UI 1
#endif

namespace engine {

Result<Vector2> ScreenTargets::ObjectPoint(const std::string& name) {
    SceneObject* object = World::Get().FindActiveByName(name);
    if (!object) return MakeError("no active object named '" + name + "'");
    return ObjectPoint(*object);
}

Result<Vector2> ScreenTargets::ObjectPoint(const SceneObject& object) {
#ifdef GLIMWISE_TARGETS_UI
    if (auto* rect = object.GetComponent<LayoutRect>()) return rect->ScreenCenter();
#endif
#ifdef GLIMWISE_TARGETS_CAMERA
    Camera* camera = Camera::Main();
    if (!camera) return MakeError("'" + object.Name() + "' is not UI and there is no main camera");
    Vector3 world = object.Transform().Position();
#ifdef GLIMWISE_TARGETS_COLLIDER
    if (auto* collider = object.GetComponent<Collider2D>()) world = collider->Bounds().center;
#endif
    return camera->WorldToScreenPoint(world).XY();
#else
    return MakeError("'" + object.Name() + "' cannot be aimed at: this build has no camera");
#endif
}

}  // namespace engine
