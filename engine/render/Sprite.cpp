/*
 * Loads sprites and works out their size in world units. LoadAsset takes either a bare PNG, which
 * becomes a sprite of the whole texture, or a .sprite.json that names a texture and may set the
 * rectangle, scale and pivot. Both ways call ReadPngSize, which gets the dimensions through libpng
 * without decoding pixels. The JSON way also uses the size to check that the rectangle fits.
 */
#include "engine/render/Sprite.h"

#include <png.h>

#include <cstdio>
#include <fstream>

#include "engine/reflect/DataDocument.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"

namespace engine {

namespace {

// The length test comes first because the subtraction is unsigned and would wrap for a string
// shorter than the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Needs exactly `count` numbers. `out` may be partly overwritten on failure, so callers must drop
// it then, as LoadAsset does by returning an error.
bool ReadNumbers(DataValue j, float* out, size_t count) {
    if (!j.IsArray() || j.Size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].IsNumber()) return false;
        out[i] = static_cast<float>(j[i].Double());
    }
    return true;
}

}  // namespace

// A scale of zero or less is replaced by the default, since WorldSize divides by it.
Sprite::Sprite(std::string texturePath, Vector2 textureSize, engine::Rect rect, float pixelsPerUnit,
               Vector2 pivot)
    : m_texturePath(std::move(texturePath)),
      m_textureSize(textureSize),
      m_rect(rect),
      m_pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit),
      m_pivot(pivot) {}

Vector2 Sprite::WorldSize() const {
    return m_rect.Size() / m_pixelsPerUnit;
}

// The pivot is the local origin. A 200x100 texel rect at 100 pixels per unit with pivot (0.5, 0.5)
// is 2x1 units and gives (-1, -0.5, 2, 1).
engine::Rect Sprite::LocalRect() const {
    Vector2 size = WorldSize();
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Result<Vector2> Sprite::ReadPngSize(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return MakeError(path + ": cannot open the file");
    png_byte signature[8];
    if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        std::fclose(file);
        return MakeError(path + ": not a PNG file");
    }
    // With no error handlers given, libpng reports errors by jumping to the png_jmpbuf point set
    // below.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Either pointer may be null here; libpng's destroy call accepts that and frees what
        // exists.
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return MakeError(path + ": out of memory reading the PNG header");
    }
    // Must be set before the calls below, because a libpng error in them returns here with a
    // non-zero value. The jump skips destructors, so keep objects that own anything out of that
    // stretch; the file and the structs are released by hand on both ways out.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return MakeError(path + ": broken PNG header");
    }
    png_init_io(png, file);
    // The signature check has already consumed eight bytes, and libpng would otherwise look for
    // them again at the current position.
    png_set_sig_bytes(png, 8);
    // Reads up to the start of the image data, which is enough for the width and height.
    png_read_info(png, info);
    Vector2 size{static_cast<float>(png_get_image_width(png, info)),
                 static_cast<float>(png_get_image_height(png, info))};
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return size;
}

Result<std::shared_ptr<Sprite>> Sprite::LoadAsset(const std::string& fullPath) {
    if (!EndsWith(fullPath, ".sprite.json")) {
        auto size = ReadPngSize(fullPath);
        if (!size) return size.TakeError();
        Vector2 s = size.Value();
        return std::make_shared<Sprite>(fullPath, s, engine::Rect{0, 0, s.x, s.y});
    }
    std::ifstream in(fullPath);
    if (!in) return MakeError(fullPath + ": cannot open the file");
    std::string text;
    if (Files::ReadRest(in, text) != Files::ReadEnd::Whole)
        return MakeError(fullPath + ": cannot read the file");
    auto doc = DataDocument::ParseJson(text);
    DataValue j = doc ? doc.Value().Root() : DataValue();
    if (!j.IsObject()) return MakeError(fullPath + ": expected a JSON object");
    auto fail = [&](const std::string& where, const std::string& what) {
        return MakeError(fullPath + ", at $." + where + ": " + what);
    };
    if (!j.Find("texture").IsString())
        return fail("texture", "expected the texture's content path (a string)");
    auto texture = Assets::Resolve(std::string(j.Find("texture").String()));
    if (!texture) return fail("texture", texture.ErrorText());
    auto size = ReadPngSize(texture.Value());
    if (!size) return fail("texture", size.ErrorText());
    Vector2 texSize = size.Value();

    engine::Rect rect{0, 0, texSize.x, texSize.y};
    if (j.Contains("rect")) {
        // Fills x, y, width and height through the address of x, so this relies on Rect keeping
        // them as four consecutive floats in that order. The pivot below is read the same way.
        if (!ReadNumbers(j.Find("rect"), &rect.x, 4))
            return fail("rect", "expected [x, y, width, height] in texels");
        // Touching the far edge is allowed: in a 64x64 texture [32, 0, 32, 64] ends at 64 and
        // passes, while a width of 33 fails.
        if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
            rect.XMax() > texSize.x || rect.YMax() > texSize.y)
            return fail("rect", "the rectangle must be non-empty and lie inside the " +
                                    std::to_string(static_cast<int>(texSize.x)) + "x" +
                                    std::to_string(static_cast<int>(texSize.y)) + " texture");
    }
    float ppu = kDefaultPixelsPerUnit;
    if (DataValue v = j.Find("pixelsPerUnit"); !v.IsMissing()) {
        // Tested after narrowing to float, so a tiny positive number that becomes 0 as a float is
        // refused as well.
        if (!v.IsNumber() || static_cast<float>(v.Double()) <= 0)
            return fail("pixelsPerUnit", "expected a positive number");
        ppu = static_cast<float>(v.Double());
    }
    Vector2 pivot{0.5f, 0.5f};
    if (j.Contains("pivot") && !ReadNumbers(j.Find("pivot"), &pivot.x, 2))
        return fail("pivot", "expected [x, y], normalised within the rect");
    for (auto [key, value] : j.Members())
        if (key != "texture" && key != "rect" && key != "pixelsPerUnit" && key != "pivot")
            return fail(std::string(key), "unknown field");
    return std::make_shared<Sprite>(texture.Value(), texSize, rect, ppu, pivot);
}

}  // namespace engine
