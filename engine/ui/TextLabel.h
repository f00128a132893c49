// TextLabel: text drawn in its rectangle with a font (the content's default when none is
// named), at fontSize canvas units per em, aligned and optionally wrapped to the width.
// The renderer draws Bitmap() (coverage, rasterised at the canvas's pixel scale and cached
// until text, font, size, width or scale change) at BitmapCorners(), in DrawColor().
#pragma once
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class TextLabel final : public Graphic {
public:
    static void Describe(TypeBuilder<TextLabel>& type);

    std::string text;
    Asset<Font> font;
    float fontSize = 36;
    UiAlignment alignment = UiAlignment::UpperLeft;
    bool wrap = true;

    const std::string& Text() const { return text; }
    void SetText(std::string value);
    void SetFontSize(float size);
    void SetAlignment(UiAlignment a);
    void SetWrap(bool on);
    void SetFont(Asset<Font> f);
    // The font glyphs are taken from first (the fallback fills in what it lacks).
    const Font* UsedFont() const;

    // The laid-out text for the current rectangle (wrapped to its width when wrap is on).
    const TextLayout& Layout();
    // Width of the unwrapped text; height of the text as wrapped at the current width.
    Vector2 PreferredSize();

    const TextBitmap& Bitmap();
    // Where Bitmap() goes, in screen pixels (bottom-left, top-left, top-right, bottom-right).
    std::array<Vector3, 4> BitmapCorners();
    float PixelScale() const;

private:
    void OnEnabled() override;
    void Changed();

    // What the cached layout was made from.
    std::string m_layoutText;
    const Font* m_layoutFont = nullptr;
    float m_layoutSize = 0, m_layoutWidth = 0;
    uint64_t m_layoutVersion = 0;  // 0: none yet
    TextLayout m_layout;
    // What the cached bitmap was made from.
    uint64_t m_bitmapVersion = 0;
    float m_bitmapScale = 0, m_bitmapAlign = 0;
    TextBitmap m_bitmap;
    UiKindMark<kUiText> m_textKind{this};
};

}  // namespace engine
