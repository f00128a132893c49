/*
 * Converts a picture to straight-alpha bytes in memory, then hands them to libpng as rows. The
 * conversion comes first, so no file is open while it runs. Once the file is open, each way out
 * closes it and releases the libpng structures, and failures come back as text that starts with
 * the path.
 */
#include "tools/content_gen/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tools {
namespace {

unsigned char ToByte(float v) {
    return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

engine::Result<void> WritePng(const Image& image, const std::string& path) {
    const int w = image.Width(), h = image.Height();
    std::vector<unsigned char> bytes(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba& p = image.At(x, y);
            unsigned char* out = &bytes[(static_cast<size_t>(y) * w + x) * 4];
            // Dividing by alpha undoes the premultiplication: r 0.25 at alpha 0.5 becomes 0.5 and
            // is stored as 128. Near-zero alpha takes 0 instead, which avoids a division by zero.
            const float inv = p.a > 1e-6f ? 1.0f / p.a : 0.0f;
            out[0] = ToByte(p.r * inv);
            out[1] = ToByte(p.g * inv);
            out[2] = ToByte(p.b * inv);
            out[3] = ToByte(p.a);
            // Fully clear pixels carry no colour, which keeps the files small and stable.
            if (out[3] == 0) out[0] = out[1] = out[2] = 0;
        }
    }
    // These pointers lead into bytes, so bytes must keep its size until writing is done.
    std::vector<png_bytep> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[y] = &bytes[static_cast<size_t>(y) * w * 4];

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return engine::MakeError(path + ": cannot write: " + std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return engine::MakeError(path + ": out of memory in libpng");
    }
    // On an error libpng jumps back here and setjmp returns non-zero. Both vectors are built
    // before this point, so the jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return engine::MakeError(path + ": libpng failed while writing");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only on closing, so a full disk can first show up here.
    if (std::fclose(file) != 0)
        return engine::MakeError(path + ": cannot finish writing: " + std::strerror(errno));
    return {};
}

}  // namespace tools
