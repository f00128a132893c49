// A window screenshot read back for pixel checks: RGB rows from the top, through the engine's
// own PNG reader.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/PngImage.h"

namespace testsupport {

struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows top to bottom
    struct Pixel {
        int r, g, b;
    };
    Pixel At(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    bool Near(int x, int y, Pixel want, int tolerance = 24) const {
        Pixel p = At(x, y);
        return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
               std::abs(p.b - want.b) <= tolerance;
    }

    // False with the reader's message in `error` for a file that is missing or not a PNG.
    static bool Read(const std::string& path, Screenshot& out, std::string& error) {
        auto png = engine::PngImage::Load(path);
        if (!png) {
            error = png.ErrorText();
            return false;
        }
        const engine::PngImage& image = png.Value();
        out.width = image.width;
        out.height = image.height;
        out.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
        const size_t channels = static_cast<size_t>(image.Channels());
        for (size_t i = 0, n = out.rgb.size() / 3; i < n; ++i)
            for (size_t c = 0; c < 3; ++c) out.rgb[i * 3 + c] = image.pixels[i * channels + c];
        return true;
    }
};

}  // namespace testsupport
