/*
 * Turns an object into the screen point where scripted input should land. The overload by name
 * finds an active object and hands it to the other, which needs a main camera for whatever has no
 * layout rectangle.
 */
#include "engine/platform/headless/ScreenTargets.h"

#include "engine/core/World.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/LayoutRect.h"

namespace engine {

Result<Vector2> ScreenTargets::ObjectPoint(const std::string& name) {
    SceneObject* object = World::Get().FindActiveByName(name);
    if (!object) return MakeError("no active object named '" + name + "'");
    return ObjectPoint(*object);
}

Result<Vector2> ScreenTargets::ObjectPoint(const SceneObject& object) {
    if (auto* rect = object.GetComponent<LayoutRect>()) return rect->ScreenCenter();
    Camera* camera = Camera::Main();
    if (!camera) return MakeError("'" + object.Name() + "' is not UI and there is no main camera");
    // Stands when there is no collider; otherwise the collider's centre is the better aim, since
    // the position may lie outside its shape.
    Vector3 world = object.Transform().Position();
    if (auto* collider = object.GetComponent<Collider2D>())
        world = collider->Bounds().center;
    else if (auto* collider3d = object.GetComponent<Collider>())
        world = collider3d->Bounds().center;
    return camera->WorldToScreenPoint(world).XY();
}

}  // namespace engine
