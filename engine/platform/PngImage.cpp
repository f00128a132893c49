/*
 * Moves PNG pictures between files and byte arrays through libpng's simplified API. Load reads the
 * header first, refuses sizes out of bounds, picks RGB or RGBA, and allocates and decodes after
 * that. Save describes the caller's rows to libpng and writes them in one call. Errors from both
 * start with the path.
 */
#include "engine/platform/PngImage.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace engine {

namespace {

// Frees libpng's state on each way out, early errors included; after a finished read there is
// nothing left and the call does nothing.
struct ImageGuard {
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};

std::string Why(const png_image& image) {
    return image.message[0] ? image.message : "not a readable PNG file";
}

}  // namespace

Result<PngImage> PngImage::Load(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{&image};
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return MakeError(path + ": " + Why(image));
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide)
        return MakeError(path + ": " + std::to_string(image.width) + "x" +
                         std::to_string(image.height) + " pixels, expected 1 to " +
                         std::to_string(kMaxSide) + " a side");
    PngImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // A palette with transparent entries counts as alpha, as a tRNS colour key does.
    out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = out.hasAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Without a gAMA or sRGB chunk 16-bit values would be taken as linear light and
    // converted; the stored values are what the artist saw.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // The size follows from the format chosen above, so that must come first: 100x50 in RGB gives
    // 100 * 3 * 50 = 15000 bytes.
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr))
        return MakeError(path + ": " + Why(image));
    return out;
}

Result<void> PngImage::Save(const std::string& path, int width, int height, bool hasAlpha,
                            const uint8_t* rows, int stride) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !rows)
        return MakeError(path + ": no picture to write");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = hasAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    ImageGuard guard{&image};
    // The 0 asks for no conversion to 8 bits, since the rows are 8-bit already.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rows, stride, nullptr))
        return MakeError(path + ": " + Why(image));
    return {};
}

}  // namespace engine
