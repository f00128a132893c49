// Camera: the view of the world. It looks along its transform's forward (+z) with its up
// (+y); the whole screen is its viewport. Screen points are pixels with the origin at the
// bottom left; viewport points run 0..1 across the view; the z of both is the distance in
// front of the camera along its view direction.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Ray.h"
#include "engine/reflect/TypeBuilderFwd.h"

namespace engine {

class Camera final : public Behaviour {
public:
    ~Camera() override;

    // The first camera, in creation order, with `main` set on an active object (and enabled).
    static Camera* Main();
    // Every enabled camera on an active object, in creation order.
    static const std::vector<Camera*>& All();

    bool IsMain() const { return m_main; }
    void SetMain(bool main) { m_main = main; }
    bool IsOrthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    // Half the visible height in world units (orthographic).
    float OrthographicSize() const { return m_size; }
    void SetOrthographicSize(float size) { m_size = size; }
    // Vertical field of view in degrees (perspective).
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    float NearClip() const { return m_nearClip; }
    void SetNearClip(float d) { m_nearClip = d; }
    float FarClip() const { return m_farClip; }
    void SetFarClip(float d) { m_farClip = d; }
    Color BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(Color c) { m_backgroundColor = c; }

    // Width over height of the screen.
    float Aspect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the screen point (unit direction).
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;

    // World to camera space (x right, y up, z forward), ignoring the transform's scale.
    Vector3 WorldToCameraPoint(Vector3 world) const;
    Vector3 CameraToWorldPoint(Vector3 camera) const;

    static void Describe(TypeBuilder<Camera>& type);

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    // Half extents of the view at distance z in front of the camera.
    Vector2 HalfExtentsAt(float z) const;

    bool m_main = false;
    bool m_orthographic = true;
    float m_size = 5;
    float m_fieldOfView = 60;
    float m_nearClip = 0.3f;
    float m_farClip = 1000;
    Color m_backgroundColor{0.1f, 0.1f, 0.12f, 1};
    bool m_registered = false;
};

}  // namespace engine
