// Antialiased vector shapes drawn through signed distance functions (pixels, negative inside).
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/content_gen/Image.h"

namespace tools {

struct Point {
    float x = 0, y = 0;
};

float RoundedBoxDistance(float px, float py, float cx, float cy, float halfW, float halfH,
                         float radius);
float CircleDistance(float px, float py, float cx, float cy, float radius);
float PolygonDistance(float px, float py, const std::vector<Point>& polygon);
std::vector<Point> StarPolygon(float cx, float cy, float outer, float inner, int points,
                               float rotationDegrees);

// Fills the shape over the pixel box [x0, x1) x [y0, y1). shade(x, y) gives the straight colour
// at a pixel; softness widens the edge (1 = a crisp one-pixel ramp, larger = a soft shadow).
template <class Distance, class Shade>
void FillShape(Image& image, int x0, int y0, int x1, int y1, Distance distance, Shade shade,
               float softness = 1.0f) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, image.Width()), y1 = std::min(y1, image.Height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float d = distance(px, py);
            const float coverage = std::clamp(0.5f - d / softness, 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            image.Blend(x, y, Premultiply(shade(px, py)), coverage);
        }
    }
}

template <class Distance, class Shade>
void FillShape(Image& image, Distance distance, Shade shade, float softness = 1.0f) {
    FillShape(image, 0, 0, image.Width(), image.Height(), distance, shade, softness);
}

}  // namespace tools
