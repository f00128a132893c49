// FaceOrder: the order in which to paint flat faces (the visible faces of boxes) so that
// nearer faces cover farther ones without a depth buffer. A face that lies wholly on the
// viewer's side of another face's plane, and overlaps it on screen, is painted after it;
// faces with no such relation (or caught in a cycle) go farthest first. Sorting by the
// faces' centres alone paints a wide floor over the objects that stand on its far half.
#pragma once
#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct PaintFace {
    std::array<Vector3, 4> corners;  // world space, a planar convex quad
    Vector3 normal;                  // outward, unit length
    float depth = 0;                 // of its centre, in front of the viewer
    Vector2 screenMin, screenMax;    // its bounding box on screen
    // Its convex outline on screen (a quad cut by the near plane has up to five corners);
    // with fewer than three, the bounding box stands for it.
    std::array<Vector2, 6> outline{};
    int outlineSize = 0;

    // Sets the outline and its bounding box.
    void SetOutline(const Vector2* points, int count);
};

// Indices into faces, first to paint first. eye is the viewer's position (a perspective
// view) and forward its view direction (an orthographic one).
std::vector<int> PaintOrder(const std::vector<PaintFace>& faces, Vector3 eye, Vector3 forward,
                            bool orthographic);

}  // namespace engine
