// Font: a FreeType face loaded from a .ttf/.otf/.ttc file (an asset: Assets::Load<Font>).
// Text is laid out in "text units": a size of 36 makes an em 36 units, whatever the canvas
// scale; rasterising takes the pixels per unit. Glyphs that a font lacks come from the
// fallback font, "fonts/ipag.ttf" in the content (CJK), so English and Japanese both show.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Result.h"

struct FT_FaceRec_;

namespace engine {

class Font;

struct PlacedGlyph {
    const Font* font = nullptr;  // the font that has it (the label's, or the fallback)
    uint32_t glyph = 0;          // glyph index in that font
    char32_t codepoint = 0;
    float x = 0;        // pen position from the line's start, text units
    float advance = 0;  // text units
};

struct TextLine {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;  // without trailing spaces
};

struct TextLayout {
    std::vector<TextLine> lines;
    float size = 0;
    float lineHeight = 0;
    float ascent = 0;
    float width = 0;   // widest line
    float height = 0;  // lines × line height
    Vector2 Size() const { return {width, height}; }
};

// 8-bit coverage, rows top to bottom.
struct TextBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
    // Pixels of margin around the text block on each side (glyphs may overhang it).
    int padding = 0;
    uint8_t At(int x, int y) const { return alpha[static_cast<size_t>(y) * width + x]; }
};

class Font {
public:
    static constexpr const char* kFallbackPath = "fonts/ipag.ttf";
    static constexpr const char* kDefaultPath = "fonts/DejaVuSans.ttf";

    static Result<std::shared_ptr<Font>> LoadAsset(const std::string& fullPath);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return m_path; }
    const std::string& FamilyName() const { return m_family; }
    bool HasGlyph(char32_t codepoint) const;
    float Ascent(float size) const;
    float Descent(float size) const;  // negative: below the baseline
    float LineHeight(float size) const;
    // Kerning between two glyphs of this font, text units.
    float Kerning(uint32_t left, uint32_t right, float size) const;

    // Lays out UTF-8 text; wrapWidth > 0 breaks lines at spaces (and between CJK characters)
    // to fit it. Glyphs missing here come from `fallback` (Fallback() when not given).
    TextLayout Layout(std::string_view utf8, float size, float wrapWidth = 0,
                      const Font* fallback = nullptr) const;
    Vector2 Measure(std::string_view utf8, float size, float wrapWidth = 0) const {
        return Layout(utf8, size, wrapWidth).Size();
    }
    // Draws a layout into a coverage bitmap; alignX places shorter lines (0 left, 1 right).
    static TextBitmap Rasterise(const TextLayout& layout, float pixelsPerUnit, float alignX);

    // The CJK fallback from the content, or nullptr (warned once) when it is missing.
    static const Font* Fallback();
    // The font labels use when they name none: the content's default, else the fallback.
    static const Font* Default();

private:
    Font() = default;
    struct GlyphInfo {
        uint32_t index = 0;
        float advanceUnits = 0;  // font units
    };
    const GlyphInfo& Glyph(char32_t codepoint) const;
    float Scale(float size) const { return size / m_unitsPerEm; }

    std::string m_path;
    std::string m_family;
    FT_FaceRec_* m_face = nullptr;
    float m_unitsPerEm = 1000;
    bool m_hasKerning = false;
    mutable std::unordered_map<char32_t, GlyphInfo> m_glyphs;
    mutable long m_pixelSize26_6 = 0;  // size the face is set to for rendering
    friend struct FontRenderAccess;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace engine
