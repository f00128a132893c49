/*
 * Lays out a label's text, turns it into a bitmap and finds the bitmap's corners in world space.
 * The work is done on demand: BitmapCorners asks Bitmap, which asks Layout, and each of these two
 * rebuilds its cache when its inputs differ from those of the last build. Layout raises
 * m_layoutVersion on a rebuild, which tells Bitmap that its pixels are out of date. Setters
 * therefore clear no cache, and at most request a new UI layout.
 */
#include "engine/ui/TextLabel.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FitToContent.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/UiLayout.h"

namespace engine {

void TextLabel::Describe(TypeBuilder<TextLabel>& type) {
    type.Base<Graphic>();
    type.Field("text", &TextLabel::text);
    type.Field("font", &TextLabel::font);
    type.Field("fontSize", &TextLabel::fontSize);
    type.Field("alignment", &TextLabel::alignment);
    type.Field("wrap", &TextLabel::wrap);
    type.Method("SetText", &TextLabel::SetText);
}

void TextLabel::OnEnabled() {
    Changed();
}

void TextLabel::Changed() {
    // Only fitted sizes and layout groups depend on text; the label's own rectangle does not.
    if (UiLayout::IsLayingOut()) return;
    // The label's size matters to others if it is fitted to its content or its parent arranges its
    // children; otherwise the caches notice the change at the next read.
    SceneObject& o = Owner();
    const engine::Transform* parent = o.Transform().Parent();
    if (o.GetComponent<FitToContent>() || (parent && parent->Owner().GetComponent<LayoutGroup>()))
        UiLayout::MarkDirty(o);
}

void TextLabel::SetText(std::string value) {
    if (value == text) return;
    text = std::move(value);
    Changed();
}

void TextLabel::SetFontSize(float size) {
    if (size == fontSize) return;
    fontSize = size;
    Changed();
}

void TextLabel::SetAlignment(UiAlignment a) {
    // Alignment does not change the measured size, so no layout is requested. Bitmap compares the
    // horizontal factor, and BitmapCorners reads the alignment afresh.
    alignment = a;
}

void TextLabel::SetWrap(bool on) {
    if (on == wrap) return;
    wrap = on;
    Changed();
}

void TextLabel::SetFont(Asset<Font> f) {
    font = std::move(f);
    Changed();
}

const Font* TextLabel::UsedFont() const {
    return font ? font.Get() : Font::Default();
}

const TextLayout& TextLabel::Layout() {
    const Font* f = UsedFont();
    // Stays 0 without wrapping, so resizing the rectangle then rebuilds nothing.
    float width = 0;
    if (wrap)
        if (LayoutRect* rect = Rect()) width = std::max(0.0f, rect->Rect().width);
    // Version 0 forces a build even if the inputs happen to match the cached ones.
    if (m_layoutVersion == 0 || f != m_layoutFont || fontSize != m_layoutSize ||
        width != m_layoutWidth || text != m_layoutText) {
        m_layout = f ? f->Layout(text, fontSize, width) : TextLayout{};
        m_layoutText = text;
        m_layoutFont = f;
        m_layoutSize = fontSize;
        m_layoutWidth = width;
        ++m_layoutVersion;
    }
    return m_layout;
}

Vector2 TextLabel::PreferredSize() {
    const Font* f = UsedFont();
    if (!f) return {};
    Vector2 unwrapped = f->Measure(text, fontSize);
    if (!wrap) return unwrapped;
    // The width is that of the unwrapped text, but the height belongs to the rectangle's current
    // width and changes with it.
    return {unwrapped.x, Layout().height};
}

float TextLabel::PixelScale() const {
    Canvas* canvas = Canvas::RootOf(Owner());
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

const TextBitmap& TextLabel::Bitmap() {
    // Has to run before the version check, since it may raise m_layoutVersion.
    const TextLayout& layout = Layout();
    float scale = PixelScale(), align = AlignmentFactors(alignment).x;
    // A changed canvas scale needs new pixels, while vertical alignment merely shifts the corners
    // and is not compared.
    if (m_bitmapVersion != m_layoutVersion || scale != m_bitmapScale || align != m_bitmapAlign) {
        m_bitmap = Font::Rasterise(layout, scale, align);
        m_bitmapVersion = m_layoutVersion;
        m_bitmapScale = scale;
        m_bitmapAlign = align;
    }
    return m_bitmap;
}

std::array<Vector3, 4> TextLabel::BitmapCorners() {
    // Fetched first, because it brings m_layout and m_bitmapScale up to date for the lines below.
    const TextBitmap& bmp = Bitmap();
    LayoutRect* rect = Rect();
    engine::Rect r = rect ? rect->Rect() : engine::Rect{};
    Vector2 block = m_layout.Size();
    Vector2 align = AlignmentFactors(alignment);
    float scale = m_bitmapScale > 0 ? m_bitmapScale : 1;
    // Alignment shares out the free space: an 80 wide block centred in a rectangle from -100 with
    // width 200 starts at -100 + 120 * 0.5 = -40.
    float x = r.x + (r.width - block.x) * align.x;
    float y = r.y + (r.height - block.y) * align.y;
    // The bitmap's own size, so that its pixels map one to one at rest.
    float pad = static_cast<float>(bmp.padding) / scale;
    // Pixels divided by the scale give local units, so 300 pixels at scale 2 are 150 units.
    float w = static_cast<float>(bmp.width) / scale, h = static_cast<float>(bmp.height) / scale;
    // The padded top left corner is fixed by the text block, and the bitmap's size sets the other
    // two edges, so any difference in size falls to the right and the bottom.
    float x0 = x - pad, y1 = y + block.y + pad, y0 = y1 - h, x1 = x0 + w;
    const Matrix4& m = Owner().Transform().LocalToWorld();
    // Bottom-left, top-left, top-right, bottom-right, the same order as LayoutRect::WorldCorners.
    return {m.MultiplyPoint({x0, y0, 0}), m.MultiplyPoint({x0, y1, 0}),
            m.MultiplyPoint({x1, y1, 0}), m.MultiplyPoint({x1, y0, 0})};
}

}  // namespace engine
