// PNG files as 8-bit pixels with straight alpha, rows from the top: the window's textures and
// its screenshots. Read and written with libpng alone, so the window program carries no
// decoder of any other image format.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

struct PngImage {
    // Larger sides are refused: no renderer takes them, and a damaged header must not ask for
    // gigabytes.
    static constexpr int kMaxSide = 16384;

    int width = 0, height = 0;
    bool hasAlpha = false;        // R, G, B, A bytes a pixel; else R, G, B
    std::vector<uint8_t> pixels;  // rows top-down, no padding

    int Channels() const { return hasAlpha ? 4 : 3; }

    // Every kind of PNG (palette, grey, 16-bit, interlaced) comes out as 8-bit RGB, or RGBA
    // when the file has any transparency; straight alpha, and the stored values of files in
    // sRGB (those without a gAMA chunk of another gamma) unconverted.
    static Result<PngImage> Load(const std::string& path);
    // `rows` top-down, `stride` bytes apart, 3 or 4 bytes a pixel as `hasAlpha` says.
    static Result<void> Save(const std::string& path, int width, int height, bool hasAlpha,
                             const uint8_t* rows, int stride);
};

}  // namespace engine
