/*
 * Float images with premultiplied alpha, and the operations for scaling, compositing and shadows.
 * Draw resizes the source, samples it through an inverse rotation and passes each pixel to Blend,
 * while DrawAt goes to Blend directly with whole-pixel offsets. Blend and Clamp rely on colours
 * already being multiplied by alpha, so straight colours have to go through Premultiply first.
 */
#include "tools/content_gen/Image.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

constexpr float kPi = 3.14159265358979f;

// Catmull-Rom: sharp enough to keep emoji outlines crisp when enlarged a little.
float Cubic(float x) {
    // The weight is 1 at distance 0 and falls to 0 at 1 and at 2, with a negative stretch between
    // those. Halfway between two pixels the four weights are -0.0625, 0.5625, 0.5625 and -0.0625,
    // which add up to 1.
    x = std::fabs(x);
    if (x < 1.0f) return 1.5f * x * x * x - 2.5f * x * x + 1.0f;
    if (x < 2.0f) return -0.5f * x * x * x + 2.5f * x * x - 4.0f * x + 2.0f;
    return 0.0f;
}

// The weights for one output pixel, applied to consecutive source pixels from first on. The index
// first can be negative, and Resized clamps it.
struct Tap {
    int first = 0;
    std::vector<float> weights;
};

// When shrinking, the kernel is widened by the same factor, so that no source pixel is skipped.
// From 4 pixels to 2, stretch is 2 and support 4. Output pixel 0 then has its centre at 1.0 and
// takes source indices -3 to 5.
std::vector<Tap> Taps(int srcSize, int dstSize) {
    const float scale = static_cast<float>(dstSize) / static_cast<float>(srcSize);
    const float stretch = scale < 1.0f ? 1.0f / scale : 1.0f;
    const float support = 2.0f * stretch;
    std::vector<Tap> taps(static_cast<size_t>(dstSize));
    for (int i = 0; i < dstSize; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) / scale;
        const int first = static_cast<int>(std::floor(centre - support));
        const int last = static_cast<int>(std::ceil(centre + support));
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.first = first;
        float sum = 0.0f;
        for (int s = first; s <= last; ++s) {
            const float w = Cubic((static_cast<float>(s) + 0.5f - centre) / stretch);
            tap.weights.push_back(w);
            sum += w;
        }
        // Dividing by the sum keeps an even area at its exact value.
        if (sum != 0.0f)
            for (float& w : tap.weights) w /= sum;
    }
    return taps;
}

// The cubic's negative weights can push values out of range. Alpha is limited first because it is
// the upper bound for premultiplied colour.
Rgba Clamp(Rgba c) {
    c.a = std::clamp(c.a, 0.0f, 1.0f);
    c.r = std::clamp(c.r, 0.0f, c.a);
    c.g = std::clamp(c.g, 0.0f, c.a);
    c.b = std::clamp(c.b, 0.0f, c.a);
    return c;
}

// Blurs rows into tmp and then columns back into a. A running sum makes the cost independent of
// the radius. Pixels outside count as 0, so alpha thins out towards the borders.
void BoxBlurAlpha(std::vector<float>& a, int w, int h, int radius) {
    if (radius <= 0) return;
    std::vector<float> tmp(a.size());
    const float inv = 1.0f / static_cast<float>(2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        float sum = 0;
        for (int x = -radius; x <= radius; ++x) sum += (x >= 0 && x < w) ? a[y * w + x] : 0.0f;
        for (int x = 0; x < w; ++x) {
            tmp[y * w + x] = sum * inv;
            // Moves the window one step on. With radius 1 at x = 2 it covers 1 to 3, so pixel 1
            // leaves and pixel 4 enters.
            const int out = x - radius, in = x + radius + 1;
            if (out >= 0) sum -= a[y * w + out];
            if (in < w) sum += a[y * w + in];
        }
    }
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int y = -radius; y <= radius; ++y) sum += (y >= 0 && y < h) ? tmp[y * w + x] : 0.0f;
        for (int y = 0; y < h; ++y) {
            a[y * w + x] = sum * inv;
            const int out = y - radius, in = y + radius + 1;
            if (out >= 0) sum -= tmp[out * w + x];
            if (in < h) sum += tmp[in * w + x];
        }
    }
}

}  // namespace

// Takes channels from 0 to 255 but alpha from 0 to 1, and does not premultiply.
Rgba Colour(int r, int g, int b, float a) {
    return Rgba{static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, a};
}

Rgba Premultiply(Rgba c) {
    return Rgba{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
}

Image::Image(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height) {}

// Bilinear lookup with pixel centres at half coordinates, so x = 2.5 reads column 2 unmixed.
// Neighbours outside count as empty, which softens the edges of a rotated sprite.
Rgba Image::Sample(float x, float y) const {
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
    auto get = [&](int px, int py) {
        if (px < 0 || py < 0 || px >= m_width || py >= m_height) return Rgba{};
        return At(px, py);
    };
    const Rgba top = Mix(get(x0, y0), get(x0 + 1, y0), tx);
    const Rgba bottom = Mix(get(x0, y0 + 1), get(x0 + 1, y0 + 1), tx);
    return Mix(top, bottom, ty);
}

// Draws c over the stored pixel, with coverage scaling its colour and alpha together. An opaque c
// at coverage 0.25 leaves 0.75 of what was there. Positions outside the image are ignored, so
// callers need not clip.
void Image::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.0f) return;
    Rgba& d = At(x, y);
    const float k = 1.0f - c.a * coverage;
    d.r = c.r * coverage + d.r * k;
    d.g = c.g * coverage + d.g * k;
    d.b = c.b * coverage + d.b * k;
    d.a = c.a * coverage + d.a * k;
}

// Filters rows first and columns second, which needs far fewer reads than one square kernel.
// Values are clamped only at the end, so overshoot from the first pass still reaches the second
// unchanged.
Image Image::Resized(int width, int height) const {
    if (width == m_width && height == m_height) return *this;
    const std::vector<Tap> xs = Taps(m_width, width);
    const std::vector<Tap> ys = Taps(m_height, height);
    Image horizontal(width, m_height);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Tap& tap = xs[static_cast<size_t>(x)];
            Rgba sum;
            for (size_t k = 0; k < tap.weights.size(); ++k) {
                // Edges repeat, so a border pixel keeps its full weight.
                const int sx = std::clamp(tap.first + static_cast<int>(k), 0, m_width - 1);
                const Rgba& p = At(sx, y);
                const float w = tap.weights[k];
                sum.r += p.r * w, sum.g += p.g * w, sum.b += p.b * w, sum.a += p.a * w;
            }
            horizontal.At(x, y) = sum;
        }
    }
    Image out(width, height);
    for (int y = 0; y < height; ++y) {
        const Tap& tap = ys[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            Rgba sum;
            for (size_t k = 0; k < tap.weights.size(); ++k) {
                const int sy = std::clamp(tap.first + static_cast<int>(k), 0, m_height - 1);
                const Rgba& p = horizontal.At(x, sy);
                const float w = tap.weights[k];
                sum.r += p.r * w, sum.g += p.g * w, sum.b += p.b * w, sum.a += p.a * w;
            }
            out.At(x, y) = Clamp(sum);
        }
    }
    return out;
}

// The point (cx, cy) is where the sprite's centre lands, in pixels of this image.
void Image::Draw(const Image& src, float cx, float cy, float scale, float rotationDegrees,
                 float opacity) {
    if (src.Empty() || scale <= 0.0f) return;
    // A tiny scale still leaves one pixel in each direction.
    const int w = std::max(1, static_cast<int>(std::lround(src.Width() * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(src.Height() * scale)));
    const Image sized = src.Resized(w, h);
    // Screen rotation is clockwise in image rows (y down), so negate for anticlockwise.
    const float angle = -rotationDegrees * kPi / 180.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    const float hw = static_cast<float>(w) * 0.5f, hh = static_cast<float>(h) * 0.5f;
    // Half the size of the box around the rotated sprite, plus a pixel for the soft edge. At 90
    // degrees ex becomes hh + 1.
    const float ex = std::fabs(c) * hw + std::fabs(s) * hh + 1.0f;
    const float ey = std::fabs(s) * hw + std::fabs(c) * hh + 1.0f;
    // Limiting the range to the image makes the loops empty for a sprite that lies wholly outside.
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - ex)));
    const int x1 = std::min(m_width - 1, static_cast<int>(std::ceil(cx + ex)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - ey)));
    const int y1 = std::min(m_height - 1, static_cast<int>(std::ceil(cy + ey)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            // Inverse rotation maps the destination pixel back into the sized sprite.
            const float sx = c * dx + s * dy + hw;
            const float sy = -s * dx + c * dy + hh;
            const Rgba p = sized.Sample(sx, sy);
            if (p.a > 0.0f) Blend(x, y, p, opacity);
        }
    }
}

// Offsets may be negative, as they are for shadows, because Blend drops what falls outside.
void Image::DrawAt(const Image& src, int x, int y, float opacity) {
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx) Blend(x + sx, y + sy, src.At(sx, sy), opacity);
}

// Each of the three passes spreads alpha by at most radius, so a border of three times radius
// holds the whole blur. The result is larger than the source by that border on each side, and
// callers must shift it back when drawing. Three box passes come close to a Gaussian blur.
Image Image::Shadow(int radius, float strength) const {
    const int pad = radius * 3;
    const int w = m_width + 2 * pad, h = m_height + 2 * pad;
    std::vector<float> alpha(static_cast<size_t>(w) * h, 0.0f);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) alpha[(y + pad) * w + x + pad] = At(x, y).a;
    for (int pass = 0; pass < 3; ++pass) BoxBlurAlpha(alpha, w, h, radius);
    Image out(w, h);
    for (int i = 0; i < w * h; ++i) out.m_pixels[i] = Rgba{0, 0, 0, alpha[i] * strength};
    return out;
}

// A keep of 1 changes nothing and 0 gives pure grey. Opaque red at 0.5 has grey 0.3 and becomes
// (0.65, 0.15, 0.15). Alpha stays as it is.
Image Image::Desaturated(float keep) const {
    Image out = *this;
    for (Rgba& p : out.m_pixels) {
        const float grey = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
        p.r = grey + (p.r - grey) * keep;
        p.g = grey + (p.g - grey) * keep;
        p.b = grey + (p.b - grey) * keep;
    }
    return out;
}

// All four channels are scaled alike, which keeps the pixels premultiplied.
void Image::MultiplyAlpha(float factor) {
    for (Rgba& p : m_pixels) p.r *= factor, p.g *= factor, p.b *= factor, p.a *= factor;
}

}  // namespace tools
