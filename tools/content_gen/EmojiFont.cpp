/*
 * Opens a colour bitmap font through FreeType and copies single glyphs out as images. Open picks
 * the strike once, and later calls work on that one face. A failure at any step comes back as an
 * error naming the font file or the code point, except when FreeType itself does not start.
 */
#include "tools/content_gen/EmojiFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

namespace tools {

// Owns the FreeType objects. The face goes first, because closing the library also destroys its
// faces. Null members let a half-finished Open clean up correctly.
struct EmojiFont::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Handles() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

namespace {

// Pads to at least four digits: 0x41 becomes U+0041, while 0x1F600 stays U+1F600.
std::string Hex(std::uint32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

}  // namespace

EmojiFont::EmojiFont(std::string path, std::unique_ptr<Handles> handles)
    : m_path(std::move(path)), m_handles(std::move(handles)) {}

// Defined here because the unique_ptr needs the complete Handles type to delete it.
EmojiFont::~EmojiFont() = default;

// The handles have an owner from the start, so each early return releases what was opened so far.
engine::Result<std::unique_ptr<EmojiFont>> EmojiFont::Open(const std::string& path) {
    auto handles = std::make_unique<Handles>();
    if (FT_Init_FreeType(&handles->library) != 0)
        return engine::MakeError("FreeType failed to initialise");
    if (FT_New_Face(handles->library, path.c_str(), 0, &handles->face) != 0)
        return engine::MakeError(path + ": cannot open the emoji font");
    FT_Face face = handles->face;
    if (!FT_HAS_COLOR(face) || face->num_fixed_sizes < 1)
        return engine::MakeError(path + ": not a colour bitmap font (no colour strikes)");
    // Colour bitmap fonts are drawn at a fixed strike; take the largest for the most detail.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i)
        if (face->available_sizes[i].height > face->available_sizes[best].height) best = i;
    if (FT_Select_Size(face, best) != 0)
        return engine::MakeError(path + ": cannot select the colour strike");
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<EmojiFont>(new EmojiFont(path, std::move(handles)));
}

// FreeType returns index 0 for a character that the font does not map.
bool EmojiFont::Has(std::uint32_t codePoint) const {
    return FT_Get_Char_Index(m_handles->face, codePoint) != 0;
}

// Loading overwrites the face's single glyph slot, even though the method is const. The pixels are
// copied before returning, so the image outlives the next call, but two threads must not render
// from one font at once.
engine::Result<Image> EmojiFont::Render(std::uint32_t codePoint) const {
    FT_Face face = m_handles->face;
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index == 0) return engine::MakeError(Hex(codePoint) + " has no glyph in " + m_path);
    if (FT_Load_Glyph(face, index, FT_LOAD_COLOR) != 0)
        return engine::MakeError(Hex(codePoint) + ": cannot load the glyph from " + m_path);
    if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return engine::MakeError(Hex(codePoint) + ": cannot render the glyph");
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        return engine::MakeError(Hex(codePoint) + ": the glyph in " + m_path +
                                 " is not a colour bitmap");
    Image image(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
    for (int y = 0; y < image.Height(); ++y) {
        // Pitch is the distance between rows in bytes and can differ from four times the width.
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        for (int x = 0; x < image.Width(); ++x) {
            // FreeType hands colour glyphs over premultiplied, in BGRA order.
            const unsigned char* p = row + x * 4;
            image.At(x, y) = Rgba{p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f};
        }
    }
    return image;
}

}  // namespace tools
