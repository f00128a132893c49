/*
 * Turns the overlay's list of shapes into quads in the shared geometry batch, a box first and its
 * text over it, in list order. Text is rasterised once into a white texture, kept in a map and
 * tinted by vertex colour when drawn. The frame counter that Draw advances stamps each text it
 * asks for, and the sweep at the end of Draw uses those stamps to destroy textures that have gone
 * unused.
 */
#include "engine/platform/sdl/SdlSdkOverlay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/platform/sdl/SdlGeometryBatch.h"
#include "engine/sdk/SdkOverlay.h"
#include "engine/ui/Font.h"

namespace engine {

namespace {
// Texts not drawn for this many frames (a countdown's old numbers) are let go.
constexpr uint64_t kKeepFrames = 120;

Uint8 Byte(float v) {
    // Clamped first because casting an out-of-range float to Uint8 is undefined; the added half
    // rounds to nearest, so 0.5 becomes 128.
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
}  // namespace

SdlSdkOverlay::~SdlSdkOverlay() {
    for (auto& [key, text] : m_texts)
        if (text.texture) SDL_DestroyTexture(text.texture);
}

SdlSdkOverlay::Text* SdlSdkOverlay::TextFor(const std::string& text, float size, float wrapWidth) {
    // Rounded so that tiny float differences share one texture: sizes 17.6 and 18.2 both give 18,
    // and whichever comes first sets the bitmap.
    Key key{text, static_cast<int>(std::lround(size)), static_cast<int>(std::lround(wrapWidth))};
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        Text entry;
        if (const Font* font = Font::Default()) {
            TextLayout layout = font->Layout(text, size, wrapWidth);
            TextBitmap bmp = Font::Rasterise(layout, 1.0f, 0.5f);
            if (bmp.width > 0 && bmp.height > 0)
                entry.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_STATIC, bmp.width, bmp.height);
            if (entry.texture) {
                std::vector<Uint32> pixels(static_cast<size_t>(bmp.width) * bmp.height);
                for (size_t i = 0; i < pixels.size(); ++i)
                    pixels[i] = (static_cast<Uint32>(bmp.alpha[i]) << 24) | 0x00FFFFFFu;
                SDL_UpdateTexture(entry.texture, nullptr, pixels.data(), bmp.width * 4);
                SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
                entry.width = bmp.width;
                entry.height = bmp.height;
            }
        }
        // Stored even without a texture, so text that gives no bitmap is not laid out again every
        // frame.
        it = m_texts.emplace(std::move(key), entry).first;
    }
    it->second.lastUsed = m_frame;
    return it->second.texture ? &it->second : nullptr;
}

void SdlSdkOverlay::Draw() {
    ++m_frame;
    OverlayFrame frame = SdkOverlay::Layout();
    const float h = static_cast<float>(Screen::Height());
    for (const OverlayShape& shape : frame.shapes) {
        // Shape rectangles count y upwards from the bottom: on a screen 720 high, y 100 with
        // height 50 covers rows 570 to 620.
        const Rect& r = shape.rect;
        // Window pixels: origin top left.
        const float x0 = r.x, x1 = r.x + r.width, y0 = h - (r.y + r.height), y1 = h - r.y;
        if (shape.color.a > 0) {
            const SDL_FPoint pos[4] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
            m_batch.Fill(pos, ToSdl(shape.color));
        }
        if (shape.text.empty() || shape.textSize <= 0) continue;
        Text* text = TextFor(shape.text, shape.textSize, r.width);
        if (!text) continue;
        const float tw = static_cast<float>(text->width), th = static_cast<float>(text->height);
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        // Whole-pixel corners at the bitmap's own size map one texel to one pixel, which keeps
        // glyphs sharp.
        const float tx0 = std::round(cx - tw / 2), ty0 = std::round(cy - th / 2);
        const SDL_FPoint pos[4] = {
            {tx0, ty0 + th}, {tx0, ty0}, {tx0 + tw, ty0}, {tx0 + tw, ty0 + th}};
        const SDL_FPoint uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        m_batch.Quad(text->texture, pos, uv, ToSdl(shape.textColor));
    }
    for (auto it = m_texts.begin(); it != m_texts.end();) {
        // No stamp is ahead of m_frame, so the unsigned difference cannot wrap.
        if (m_frame - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
