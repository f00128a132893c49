#include "engine/render/FaceOrder.h"

#include <algorithm>

namespace engine {

namespace {

constexpr float kPlaneSlack = 1e-3f;

// Is every corner of b on the viewer's side of a's plane (touching counts)?
bool InFrontOfPlane(const PaintFace& a, const PaintFace& b) {
    const float offset = Vector3::Dot(a.normal, a.corners[0]);
    for (const Vector3& c : b.corners)
        if (Vector3::Dot(a.normal, c) - offset < -kPlaneSlack) return false;
    return true;
}

// Faces that only touch along an edge (neighbours on a box) do not overlap.
constexpr float kTouchPixels = 0.5f;

// Is there a gap between a and b along the normal of one of `edges`' sides?
bool SeparatedByAnEdgeOf(const PaintFace& edges, const PaintFace& a, const PaintFace& b) {
    for (int i = 0; i < edges.outlineSize; ++i) {
        const Vector2 p = edges.outline[i], q = edges.outline[(i + 1) % edges.outlineSize];
        const Vector2 axis{q.y - p.y, p.x - q.x};
        const float length = axis.Length();
        if (length < 1e-6f) continue;
        auto extent = [&](const PaintFace& f, float& lo, float& hi) {
            lo = 1e30f, hi = -1e30f;
            for (int k = 0; k < f.outlineSize; ++k) {
                const float d = (f.outline[k].x * axis.x + f.outline[k].y * axis.y) / length;
                lo = std::min(lo, d), hi = std::max(hi, d);
            }
        };
        float aLo, aHi, bLo, bHi;
        extent(a, aLo, aHi);
        extent(b, bLo, bHi);
        if (aHi <= bLo + kTouchPixels || bHi <= aLo + kTouchPixels) return true;
    }
    return false;
}

bool OverlapOnScreen(const PaintFace& a, const PaintFace& b) {
    if (!(a.screenMin.x < b.screenMax.x && b.screenMin.x < a.screenMax.x &&
          a.screenMin.y < b.screenMax.y && b.screenMin.y < a.screenMax.y))
        return false;
    if (a.outlineSize < 3 || b.outlineSize < 3) return true;
    return !SeparatedByAnEdgeOf(a, a, b) && !SeparatedByAnEdgeOf(b, a, b);
}

}  // namespace

void PaintFace::SetOutline(const Vector2* points, int count) {
    outlineSize = std::min(count, static_cast<int>(outline.size()));
    for (int i = 0; i < outlineSize; ++i) {
        outline[i] = points[i];
        screenMin = i == 0 ? points[i]
                           : Vector2{std::min(screenMin.x, points[i].x),
                                     std::min(screenMin.y, points[i].y)};
        screenMax = i == 0 ? points[i]
                           : Vector2{std::max(screenMax.x, points[i].x),
                                     std::max(screenMax.y, points[i].y)};
    }
}

std::vector<int> PaintOrder(const std::vector<PaintFace>& faces, Vector3 eye, Vector3 forward,
                            bool orthographic) {
    const int n = static_cast<int>(faces.size());
    // after[a] lists the faces that must be painted after a; blockers[b] counts those before b.
    std::vector<std::vector<int>> after(n);
    std::vector<int> blockers(n, 0);
    for (int a = 0; a < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            if (!OverlapOnScreen(faces[a], faces[b])) continue;
            const bool bInFrontOfA = InFrontOfPlane(faces[a], faces[b]);
            const bool aInFrontOfB = InFrontOfPlane(faces[b], faces[a]);
            if (bInFrontOfA == aInFrontOfB) continue;  // coplanar, or no plane separates them
            // Only a plane the viewer is in front of orders the pair.
            const PaintFace& plane = bInFrontOfA ? faces[a] : faces[b];
            const Vector3 toViewer = orthographic ? -forward : eye - plane.corners[0];
            if (Vector3::Dot(plane.normal, toViewer) <= 0) continue;
            const int first = bInFrontOfA ? a : b, second = bInFrontOfA ? b : a;
            after[first].push_back(second);
            ++blockers[second];
        }
    }
    // Farthest first among the faces that nothing still has to precede; a cycle is broken
    // at its farthest face.
    std::vector<int> order;
    order.reserve(n);
    std::vector<bool> done(n, false);
    std::vector<int> byDepth(n);
    for (int i = 0; i < n; ++i) byDepth[i] = i;
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [&](int x, int y) { return faces[x].depth > faces[y].depth; });
    while (static_cast<int>(order.size()) < n) {
        int pick = -1;
        for (int i : byDepth)
            if (!done[i] && blockers[i] == 0) {
                pick = i;
                break;
            }
        if (pick < 0)
            for (int i : byDepth)
                if (!done[i]) {
                    pick = i;
                    break;
                }
        done[pick] = true;
        order.push_back(pick);
        for (int next : after[pick]) --blockers[next];
    }
    return order;
}

}  // namespace engine
