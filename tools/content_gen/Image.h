// An RGBA picture in premultiplied floats, the working format of every generated sprite.
#pragma once
#include <string>
#include <vector>

namespace tools {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Straight (not premultiplied) colour from 0..255 components.
Rgba Colour(int r, int g, int b, float a = 1.0f);
Rgba Premultiply(Rgba straight);
Rgba Mix(Rgba a, Rgba b, float t);

class Image {
public:
    Image() = default;
    Image(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    Rgba& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    const Rgba& At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    // Bilinear sample at a point in pixel coordinates (pixel centres at +0.5); clear outside.
    Rgba Sample(float x, float y) const;
    // Source-over with a premultiplied colour scaled by coverage.
    void Blend(int x, int y, Rgba premultiplied, float coverage = 1.0f);

    // Separable cubic resampling, widened when shrinking so that nothing aliases.
    Image Resized(int width, int height) const;
    // Draws src centred at (cx, cy) in pixels, scaled and rotated (degrees, anticlockwise on
    // screen), using a pre-resized copy so the rotation pass only has to interpolate.
    void Draw(const Image& src, float cx, float cy, float scale, float rotationDegrees = 0,
              float opacity = 1.0f);
    // Draws src unscaled with its top-left corner at (x, y).
    void DrawAt(const Image& src, int x, int y, float opacity = 1.0f);

    // A black silhouette of the alpha channel, box-blurred three times (close to a Gaussian).
    Image Shadow(int radius, float strength) const;
    // Grey version, for disabled or lost states.
    Image Desaturated(float keep) const;
    // Multiplies every channel (premultiplied) by the given factor; used for fading.
    void MultiplyAlpha(float factor);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Rgba> m_pixels;
};

}  // namespace tools
