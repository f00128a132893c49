/*
 * Turns UTF-8 text into placed glyphs and those into a coverage bitmap, with FreeType reading the
 * font files. Layout decodes the text, takes each character's index and advance from the cached
 * Glyph lookup of this font or the fallback, and breaks lines; Rasterise then draws the result at
 * a pixel scale. Placed glyphs point at their fonts without owning them, so the fonts must live
 * until the layout is drawn. Const calls still write to the font: Glyph fills a cache and
 * Rasterise changes the face's size.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Assets.h"

namespace engine {

namespace {

// The process's, as a platform library is; the fonts made with it are the runtime's assets.
FT_Library Library() {
    // The initialiser runs once, at the first call. A failure is kept as null, so it is logged
    // once and later font loads fail without another try.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) {
            Log::Error("FreeType could not be initialised; no text will show");
            return static_cast<FT_Library>(nullptr);
        }
        return lib;
    }();
    return library;
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Characters that may part from a neighbour without a space. Korean syllables, from 0xAC00, lie
// outside these ranges and so break only at spaces.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Japanese punctuation and small kana that never start a line.
bool NoBreakBefore(char32_t c) {
    // Asked only for breaks beside CJK characters; a break after a space consults neither set.
    static const std::u32string set =
        U"、。，．・：；？！ー‐～…」』）］｝〕〉》】ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ,.!"
        U"?:;)]}";
    return set.find(c) != std::u32string::npos;
}

// Opening brackets that never end a line.
bool NoBreakAfter(char32_t c) {
    static const std::u32string set = U"「『（［｛〔〈《【([{";
    return set.find(c) != std::u32string::npos;
}

// The right edge of the last visible glyph. Trailing spaces drop out, while earlier spaces count
// through the x of what follows; a line of spaces alone has width 0.
float LineWidth(const TextLine& line) {
    float w = 0;
    for (auto& g : line.glyphs)
        if (!IsSpace(g.codepoint)) w = std::max(w, g.x + g.advance);
    return w;
}

}  // namespace

// A malformed or cut-off sequence costs one U+FFFD and one byte, and decoding starts again at the
// next byte. So E3 81 41 gives two U+FFFD and then the letter A.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra = c < 0x80           ? 0
                       : (c >> 5) == 0x6  ? 1
                       : (c >> 4) == 0xE  ? 2
                       : (c >> 3) == 0x1E ? 3
                                          : 9;
        // Keeps s[i + k] below inside the text. The added 1 lets a single-byte character at the
        // very end pass.
        if (extra == 9 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits; each continuation byte adds six more. C3 A9 starts
        // as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0   ? c
                      : extra == 1 ? (c & 0x1F)
                      : extra == 2 ? (c & 0x0F)
                                   : (c & 0x07);
        bool ok = true;
        for (size_t k = 1; k <= extra && ok; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc >> 6) == 0x2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

Result<std::shared_ptr<Font>> Font::LoadAsset(const std::string& fullPath) {
    FT_Library lib = Library();
    if (!lib) return MakeError(fullPath + ": FreeType is not available");
    FT_Face face = nullptr;
    FT_Error err = FT_New_Face(lib, fullPath.c_str(), 0, &face);
    if (err != 0 || !face)
        return MakeError(fullPath + ": not a font FreeType can read (error " + std::to_string(err) +
                         ")");
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return MakeError(fullPath + ": not a scalable font");
    }
    // The constructor is private, which rules out std::make_shared. Once m_face is set, the
    // destructor closes the face; the error path above has to do it by hand.
    std::shared_ptr<Font> font(new Font());
    font->m_path = fullPath;
    font->m_face = face;
    font->m_family = face->family_name ? face->family_name : "";
    // Scale divides by this, so it must not be zero.
    font->m_unitsPerEm = face->units_per_EM > 0 ? static_cast<float>(face->units_per_EM) : 1000.0f;
    font->m_hasKerning = FT_HAS_KERNING(face);
    return font;
}

Font::~Font() {
    if (m_face) FT_Done_Face(m_face);
}

const Font::GlyphInfo& Font::Glyph(char32_t codepoint) const {
    if (auto it = m_glyphs.find(codepoint); it != m_glyphs.end()) return it->second;
    GlyphInfo info;
    info.index = FT_Get_Char_Index(m_face, codepoint);
    // Without scaling, the advance comes in font units whatever size Rasterise last set on the
    // face, so one cache entry serves every text size.
    if (FT_Load_Glyph(m_face, info.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
        info.advanceUnits = static_cast<float>(m_face->glyph->advance.x);
    return m_glyphs.emplace(codepoint, info).first->second;
}

bool Font::HasGlyph(char32_t codepoint) const {
    return Glyph(codepoint).index != 0;
}

float Font::Ascent(float size) const {
    return static_cast<float>(m_face->ascender) * Scale(size);
}
float Font::Descent(float size) const {
    return static_cast<float>(m_face->descender) * Scale(size);
}
float Font::LineHeight(float size) const {
    float h = static_cast<float>(m_face->height);
    if (h <= 0) h = static_cast<float>(m_face->ascender - m_face->descender);
    return h * Scale(size);
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    if (!m_hasKerning || left == 0 || right == 0) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(m_face, left, right, FT_KERNING_UNSCALED, &delta) != 0) return 0;
    return static_cast<float>(delta.x) * Scale(size);
}

TextLayout Font::Layout(std::string_view utf8, float size, float wrapWidth,
                        const Font* fallback) const {
    if (!fallback) fallback = Fallback();
    if (fallback == this) fallback = nullptr;
    TextLayout layout;
    layout.size = size;
    layout.lineHeight = LineHeight(size);
    layout.ascent = Ascent(size);
    std::u32string text = DecodeUtf8(utf8);

    TextLine line;
    float pen = 0;
    size_t breakAt = 0;              // glyphs before this index may end the line; 0: no break yet
    const Font* prevFont = nullptr;  // for kerning
    uint32_t prevGlyph = 0;

    auto finish = [&](TextLine& l) {
        l.width = LineWidth(l);
        layout.width = std::max(layout.width, l.width);
        layout.lines.push_back(std::move(l));
        l = TextLine{};
    };

    for (char32_t c : text) {
        if (c == U'\r') continue;
        if (c == U'\n') {
            finish(line);
            pen = 0;
            breakAt = 0;
            prevFont = nullptr;
            continue;
        }
        // A tab takes the glyph and advance of one space, while the placed glyph keeps the tab's
        // own code point.
        char32_t shown = c == U'\t' ? U' ' : c;
        const Font* font = this;
        const GlyphInfo* info = &Glyph(shown);
        // If the fallback lacks the character too, this font's glyph 0 stays, with its advance.
        if (info->index == 0 && fallback) {
            const GlyphInfo& other = fallback->Glyph(shown);
            if (other.index != 0) {
                font = fallback;
                info = &other;
            }
        }
        float advance = info->advanceUnits * font->Scale(size);
        // Glyph indices mean something only within one font, so a pair that spans two fonts is not
        // kerned.
        if (prevFont == font) pen += font->Kerning(prevGlyph, info->index, size);

        // A break opportunity before this character.
        if (!line.glyphs.empty() && !NoBreakBefore(c) &&
            !NoBreakAfter(line.glyphs.back().codepoint) &&
            (IsCjk(c) || IsCjk(line.glyphs.back().codepoint)) && !IsSpace(c))
            breakAt = line.glyphs.size();

        // A space never starts a wrap; it may hang past the edge. With wrapWidth 50 and 10 per
        // glyph, the second b of "aaa bbb" would end at 60, so the line is cut at breakAt 4: the
        // first b moves from 40 to 0 and the pen goes back to 10.
        if (wrapWidth > 0 && !line.glyphs.empty() && !IsSpace(c) && pen + advance > wrapWidth) {
            // With no break seen, the line ends right before this character, even inside a word.
            // The test for a non-empty line above gives each line at least one glyph, however
            // narrow the width.
            size_t cut = breakAt > 0 ? breakAt : line.glyphs.size();
            TextLine rest;
            float shift = cut < line.glyphs.size() ? line.glyphs[cut].x : pen;
            for (size_t i = cut; i < line.glyphs.size(); ++i) {
                PlacedGlyph g = line.glyphs[i];
                g.x -= shift;
                rest.glyphs.push_back(g);
            }
            line.glyphs.resize(cut);
            finish(line);
            // Spaces at the start of the new line are dropped.
            size_t skip = 0;
            while (skip < rest.glyphs.size() && IsSpace(rest.glyphs[skip].codepoint)) ++skip;
            if (skip > 0) {
                float s = skip < rest.glyphs.size() ? rest.glyphs[skip].x : 0;
                rest.glyphs.erase(rest.glyphs.begin(),
                                  rest.glyphs.begin() + static_cast<long>(skip));
                for (auto& g : rest.glyphs) g.x -= s;
            }
            line = std::move(rest);
            pen = line.glyphs.empty() ? 0 : line.glyphs.back().x + line.glyphs.back().advance;
            breakAt = 0;
        }

        line.glyphs.push_back({font, info->index, c, pen, advance});
        prevFont = font;
        prevGlyph = info->index;
        pen += advance;
        // The space stays on the old line and the next word may move down.
        if (IsSpace(c)) breakAt = line.glyphs.size();
    }
    // Runs for empty text too, so a layout has at least one line and that line's height.
    finish(line);
    layout.height = layout.lineHeight * static_cast<float>(layout.lines.size());
    return layout;
}

TextBitmap Font::Rasterise(const TextLayout& layout, float pixelsPerUnit, float alignX) {
    TextBitmap bmp;
    if (layout.width <= 0 || layout.height <= 0 || pixelsPerUnit <= 0) return bmp;
    float px = layout.size * pixelsPerUnit;
    // A quarter of the em, at least 2 pixels. Size 36 at 2 pixels per unit is a 72 pixel em with
    // 18 of padding, so a block 100 units wide takes 200 + 36 = 236 pixels.
    bmp.padding = std::max(2, static_cast<int>(std::ceil(px * 0.25f)));
    bmp.width = static_cast<int>(std::ceil(layout.width * pixelsPerUnit)) + 2 * bmp.padding;
    bmp.height = static_cast<int>(std::ceil(layout.height * pixelsPerUnit)) + 2 * bmp.padding;
    bmp.alpha.assign(static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height), 0);
    // In 1/64 pixel: a 72 pixel em becomes 4608, and 64 is the floor of one pixel.
    long size26_6 = std::max(64L, std::lround(px * 64.0f));

    for (size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        float baseline =
            static_cast<float>(bmp.padding) +
            (static_cast<float>(li) * layout.lineHeight + layout.ascent) * pixelsPerUnit;
        float startX = static_cast<float>(bmp.padding) +
                       (layout.width - line.width) * Clamp01(alignX) * pixelsPerUnit;
        for (const PlacedGlyph& g : line.glyphs) {
            if (!g.font || IsSpace(g.codepoint)) continue;
            FT_Face face = g.font->m_face;
            // One face serves text of many sizes, so its size is set again only when it differs
            // from the last. At 72 dpi a point equals a pixel.
            if (g.font->m_pixelSize26_6 != size26_6) {
                if (FT_Set_Char_Size(face, 0, size26_6, 72, 72) != 0) continue;
                g.font->m_pixelSize26_6 = size26_6;
            }
            if (FT_Load_Glyph(face, g.glyph, FT_LOAD_RENDER) != 0) continue;
            FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& src = slot->bitmap;
            if (src.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
            // bitmap_left and bitmap_top lead from the pen on the baseline to the bitmap's
            // top-left corner; the top is measured upwards, hence the minus. Rounding the baseline
            // by itself keeps a line's glyphs on one pixel row.
            int ox =
                static_cast<int>(std::lround(startX + g.x * pixelsPerUnit)) + slot->bitmap_left;
            int oy = static_cast<int>(std::lround(baseline)) - slot->bitmap_top;
            for (unsigned row = 0; row < src.rows; ++row) {
                int y = oy + static_cast<int>(row);
                if (y < 0 || y >= bmp.height) continue;
                const unsigned char* in = src.buffer + static_cast<long>(row) * src.pitch;
                for (unsigned col = 0; col < src.width; ++col) {
                    int x = ox + static_cast<int>(col);
                    if (x < 0 || x >= bmp.width) continue;
                    uint8_t& out = bmp.alpha[static_cast<size_t>(y) * bmp.width + x];
                    // Where glyph boxes overlap the larger value wins, so a neighbour's empty
                    // pixels do not erase ink.
                    out = std::max(out, static_cast<uint8_t>(in[col]));
                }
            }
        }
    }
    return bmp;
}

namespace {
struct SharedFonts {
    bool fallbackTried = false;
    Asset<Font> fallback;
    bool defaultTried = false;
    Asset<Font> defaultFont;
    std::string root;
};
SharedFonts& Shared() {
    SharedFonts& s = Runtime::Get<SharedFonts>();
    // A new content root (tests point it elsewhere) means new fonts.
    if (s.root != Assets::ContentRoot()) {
        s = SharedFonts{};
        s.root = Assets::ContentRoot();
    }
    return s;
}
}  // namespace

const Font* Font::Fallback() {
    SharedFonts& s = Shared();
    if (!s.fallbackTried) {
        // Set before the load, so a missing file is tried and warned about once per content root,
        // not once per label.
        s.fallbackTried = true;
        auto loaded = Assets::Load<Font>(kFallbackPath);
        if (loaded)
            s.fallback = loaded.Value();
        else
            Log::Warning("no fallback font; glyphs missing from a label's font will not show: " +
                         loaded.ErrorText());
    }
    return s.fallback.Get();
}

const Font* Font::Default() {
    SharedFonts& s = Shared();
    if (!s.defaultTried) {
        s.defaultTried = true;
        // A missing default goes quietly to the fallback; a file that exists but does not load is
        // logged.
        if (Assets::Exists(kDefaultPath)) {
            auto loaded = Assets::Load<Font>(kDefaultPath);
            if (loaded)
                s.defaultFont = loaded.Value();
            else
                Log::Warning(loaded.ErrorText());
        }
    }
    return s.defaultFont ? s.defaultFont.Get() : Fallback();
}

}  // namespace engine
