/*
 * Keeps the enabled cameras in a list ordered by their objects' creation, and converts points
 * between world, camera, viewport and screen space. World to screen goes through camera space,
 * then a division by the half extents of the view at the point's depth, then a scaling to pixels;
 * the way back reverses each step. In all these spaces z stays the depth along the camera's own z
 * axis, in world units, so a point survives the round trip.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

namespace {
struct LiveCameras {
    std::vector<Camera*> list;
};

std::vector<Camera*>& Registry() {
    return Runtime::Get<LiveCameras>().list;
}
}  // namespace

Camera::~Camera() {
    if (m_registered) std::erase(Registry(), this);
}

void Camera::Describe(TypeBuilder<Camera>& type) {
    type.Field("main", &Camera::m_main)
        .Field("orthographic", &Camera::m_orthographic)
        .Field("size", &Camera::m_size)
        .Field("fieldOfView", &Camera::m_fieldOfView)
        .Field("nearClip", &Camera::m_nearClip)
        .Field("farClip", &Camera::m_farClip)
        .Field("backgroundColor", &Camera::m_backgroundColor);
}

void Camera::OnEnabled() {
    if (m_registered) return;
    auto& all = Registry();
    uint64_t index = Owner().CreationIndex();
    // Inserting before the first newer object keeps the list sorted: with indices 2 and 7 present,
    // 5 goes between them. Main() relies on this order.
    auto at = std::find_if(all.begin(), all.end(),
                           [&](Camera* c) { return c->Owner().CreationIndex() > index; });
    all.insert(at, this);
    m_registered = true;
}

void Camera::OnDisabled() {
    if (!m_registered) return;
    std::erase(Registry(), this);
    m_registered = false;
}

// With several enabled main cameras the one on the oldest object wins; null when there is none.
Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (c->m_main) return c;
    return nullptr;
}

// This is the live list, so enabling or disabling a camera while iterating over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::All() {
    return Registry();
}

float Camera::Aspect() const {
    return static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
}
int Camera::PixelWidth() const {
    return Screen::Width();
}
int Camera::PixelHeight() const {
    return Screen::Height();
}

Vector2 Camera::HalfExtentsAt(float z) const {
    // Orthographic extents ignore depth. In perspective they grow with it: a 90 degree field of
    // view at z = 10 gives a half height of 10, and a negative z gives negative extents.
    float halfH = m_orthographic ? m_size : std::tan(m_fieldOfView * 0.5f * kDegToRad) * z;
    return {halfH * Aspect(), halfH};
}

// Only position and rotation count; the object's scale does not change the view.
Vector3 Camera::WorldToCameraPoint(Vector3 world) const {
    const engine::Transform& t = Transform();
    return t.Rotation().Inverse().Rotate(world - t.Position());
}

Vector3 Camera::CameraToWorldPoint(Vector3 camera) const {
    const engine::Transform& t = Transform();
    return t.Position() + t.Rotation().Rotate(camera);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = WorldToCameraPoint(world);
    Vector2 half = HalfExtentsAt(c.z);
    // At zero depth a perspective view has no extent, so the centre is returned instead of
    // dividing by zero.
    if (std::fabs(half.x) < 1e-12f || std::fabs(half.y) < 1e-12f) return {0.5f, 0.5f, c.z};
    return {c.x / half.x * 0.5f + 0.5f, c.y / half.y * 0.5f + 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector2 half = HalfExtentsAt(v.z);
    return CameraToWorldPoint({(v.x - 0.5f) * 2 * half.x, (v.y - 0.5f) * 2 * half.y, v.z});
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, m_nearClip});
    // Orthographic rays are parallel; perspective ones fan out from the camera's position, with
    // any positive depth giving the same direction. Both start on the near plane.
    if (m_orthographic) return {nearPoint, Transform().Forward()};
    Vector3 dir =
        (ViewportToWorldPoint({viewport.x, viewport.y, 1}) - Transform().Position()).Normalized();
    return {nearPoint, dir};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    Vector3 v = ScreenToViewportPoint(Vector3(screen));
    return ViewportPointToRay({v.x, v.y});
}

}  // namespace engine
