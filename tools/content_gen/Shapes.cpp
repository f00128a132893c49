/*
 * Computes signed distances from a pixel to a shape's edge, ready for FillShape to turn into
 * coverage, and builds star outlines in the form PolygonDistance takes.
 */
#include "tools/content_gen/Shapes.h"

namespace tools {

float RoundedBoxDistance(float px, float py, float cx, float cy, float halfW, float halfH,
                         float radius) {
    // qx and qy are measured from the box shrunk by radius, which is what rounds the corners. With
    // half sizes 78 and 74 and radius 36, the centre gives -42 and -38, so the result is -38 - 36
    // = -74, the distance to the nearest edge.
    const float qx = std::fabs(px - cx) - halfW + radius;
    const float qy = std::fabs(py - cy) - halfH + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float CircleDistance(float px, float py, float cx, float cy, float radius) {
    return std::hypot(px - cx, py - cy) - radius;
}

float PolygonDistance(float px, float py, const std::vector<Point>& poly) {
    float best = 1e30f;
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point a = poly[j], b = poly[i];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float wx = px - a.x, wy = py - a.y;
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
        // Each edge crossed to the right of the point flips inside, so winding direction does not
        // matter. A level edge fails the first test, which keeps b.y - a.y from being zero in the
        // division.
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) / (b.y - a.y) * (b.x - a.x))
            inside = !inside;
    }
    return inside ? -best : best;
}

std::vector<Point> StarPolygon(float cx, float cy, float outer, float inner, int points,
                               float rotationDegrees) {
    std::vector<Point> out;
    // The 90 degrees taken off put the first outer point straight up, since y grows downwards.
    // Five points give ten corners, 36 degrees apart.
    const float start = (rotationDegrees - 90.0f) * 3.14159265f / 180.0f;
    for (int i = 0; i < points * 2; ++i) {
        const float angle = start + static_cast<float>(i) * 3.14159265f / points;
        const float r = (i % 2 == 0) ? outer : inner;
        out.push_back(Point{cx + std::cos(angle) * r, cy + std::sin(angle) * r});
    }
    return out;
}

}  // namespace tools
