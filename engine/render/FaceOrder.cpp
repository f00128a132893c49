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

bool OverlapOnScreen(const PaintFace& a, const PaintFace& b) {
    return a.screenMin.x < b.screenMax.x && b.screenMin.x < a.screenMax.x &&
           a.screenMin.y < b.screenMax.y && b.screenMin.y < a.screenMax.y;
}

}  // namespace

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
