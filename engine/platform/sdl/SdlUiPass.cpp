#include "engine/platform/sdl/SdlUiPass.h"

#include <SDL.h>

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/SdlGeometryBatch.h"
#include "engine/platform/sdl/SdlSpotlight.h"
#include "engine/platform/sdl/SdlSpotlightLayer.h"
#include "engine/platform/sdl/SdlTexels.h"
#include "engine/platform/sdl/SdlTextCache.h"
#include "engine/platform/sdl/SdlTextureCache.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiKinds.h"

namespace engine {

namespace {

Uint8 ToByte(float v) {
    return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f);
}
SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Engine pixels (origin bottom left) to window pixels (origin top left).
SDL_FPoint ToWindow(Vector3 p) {
    return {p.x, static_cast<float>(Screen::Height()) - p.y};
}

void ToWindow(const std::array<Vector3, 4>& corners, SDL_FPoint (&out)[4]) {
    for (int i = 0; i < 4; ++i) out[i] = ToWindow(corners[i]);
}

SDL_Rect ToWindowRect(const Rect& r) {
    int x0 = static_cast<int>(std::lround(r.XMin()));
    int x1 = static_cast<int>(std::lround(r.XMax()));
    int top = Screen::Height() - static_cast<int>(std::lround(r.YMax()));
    int bottom = Screen::Height() - static_cast<int>(std::lround(r.YMin()));
    return {x0, top, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

}  // namespace

SdlUiPass::SdlUiPass(SdlGeometryBatch& batch, SdlTextureCache& textures, SdlTextCache& text,
                     SDL_Renderer* spotlightRenderer)
    : m_batch(batch), m_textures(textures), m_text(text) {
    if (spotlightRenderer)
        m_spotlightLayer = std::make_unique<SdlSpotlightLayer>(spotlightRenderer);
}

SdlUiPass::~SdlUiPass() = default;

void SdlUiPass::Collect() {
    m_items.clear();
    for (Canvas* canvas : Canvas::RootsInDrawOrder()) CollectTree(canvas->Owner());
}

void SdlUiPass::CollectTree(const SceneObject& object) {
    if (!object.IsActiveInHierarchy()) return;
    for (const auto& component : object.Components()) {
        const uint8_t kinds = UiKinds::Of(component.get());
        if (!(kinds & kUiGraphic)) continue;
        auto& graphic = static_cast<Graphic&>(*component);
        if (!graphic.IsEnabled()) continue;
        if (graphic.material && graphic.material->Shader() == "HintSpotlight")
            Collect(graphic, Kind::Spotlight);
        else if (kinds & kUiImage)
            Collect(graphic, Kind::Image);
        else if (kinds & kUiText)
            Collect(graphic, Kind::Text);
    }
    for (const engine::Transform* child : object.Transform().Children())
        CollectTree(child->Owner());
}

void SdlUiPass::Collect(Graphic& graphic, Kind kind) {
    if (graphic.DrawColor().a <= 0) return;  // hit area only
    Item item{&graphic, kind, false, {}};
    Rect clipRect;
    if (graphic.ScreenClip(clipRect)) {
        item.clip = ToWindowRect(clipRect);
        if (item.clip.w <= 0 || item.clip.h <= 0) return;  // scrolled out of view
        item.clipped = true;
    }
    m_items.push_back(item);
}

void SdlUiPass::AddCovers(std::vector<SDL_Rect>& covers) {
    for (const Item& item : m_items) {
        if (item.kind != Kind::Image || item.clipped) continue;
        auto& image = static_cast<UIImage&>(*item.graphic);
        SDL_FPoint pos[4];
        ToWindow(image.DrawCorners(), pos);
        const Color color = image.DrawColor();
        SDL_Rect area;
        bool covers_ = false;
        if (!image.GetSprite()) {
            covers_ = m_batch.FillCovers(pos, ToSdl(color), area);
        } else if (const SdlTexture* texture = m_textures.Get(image.GetSprite()->TexturePath())) {
            covers_ =
                m_batch.ImageCovers(pos, false, false, !(texture->opaque && color.a >= 1), area);
        }
        if (covers_) covers.push_back(area);
    }
}

void SdlUiPass::Draw() {
    m_drawn = 0;
    ++m_frame;
    for (const Item& item : m_items) {
        const SDL_Rect* clip = item.clipped ? &item.clip : nullptr;
        m_batch.SetClip(clip);
        switch (item.kind) {
            case Kind::Spotlight:
                DrawSpotlight(*item.graphic, clip);
                break;
            case Kind::Image:
                DrawImage(static_cast<UIImage&>(*item.graphic), clip);
                break;
            case Kind::Text:
                DrawText(static_cast<TextLabel&>(*item.graphic), clip);
                break;
        }
    }
    m_batch.SetClip(nullptr);
    m_text.EndFrame();
}

void SdlUiPass::DrawImage(UIImage& image, const SDL_Rect*) {
    SDL_FPoint pos[4];
    ToWindow(image.DrawCorners(), pos);
    Color color = image.DrawColor();
    const SdlTexture* texture = nullptr;
    if (image.GetSprite()) texture = m_textures.Get(image.GetSprite()->TexturePath());
    if (!texture) {
        // A plain rectangle of its colour (also what a sprite that failed to load leaves).
        if (image.GetSprite()) return;
        m_batch.Fill(pos, ToSdl(color));
        ++m_drawn;
        return;
    }
    m_batch.Image(*texture, TexelRect(*image.GetSprite()), false, false, pos, ToSdl(color),
                  !(texture->opaque && color.a >= 1));
    ++m_drawn;
}

void SdlUiPass::DrawText(TextLabel& label, const SDL_Rect*) {
    if (label.Text().empty()) return;
    const SdlTexture* text = m_text.Get(label);
    if (!text) return;
    SDL_FPoint pos[4];
    ToWindow(label.BitmapCorners(), pos);
    m_batch.Image(*text, {0, 0, text->width, text->height}, false, false, pos,
                  ToSdl(label.DrawColor()), true);
    ++m_drawn;
}

void SdlUiPass::DrawSpotlight(Graphic& graphic, const SDL_Rect* clip) {
    const Material& m = *graphic.material;
    Color color = graphic.DrawColor();
    if (m.HasProperty("_Color")) color = color * m.GetColor("_Color");
    auto corners = graphic.WorldCorners();
    Rect area{corners[0].x, corners[0].y, 0, 0};
    float x1 = area.x, y1 = area.y;
    for (const Vector3& c : corners) {
        area.x = std::min(area.x, c.x);
        area.y = std::min(area.y, c.y);
        x1 = std::max(x1, c.x);
        y1 = std::max(y1, c.y);
    }
    area.width = x1 - area.x;
    area.height = y1 - area.y;

    // Centre in viewport units; radius and soft edge in viewport heights.
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    Vector4 centre = m.GetVector("_MaskCenter");
    SpotlightShape shape;
    shape.area = ToWindowRect(area);
    shape.centre = {centre.x * w, h - centre.y * h};
    shape.radius = m.GetFloat("_MaskRadius") * h;
    shape.fade = m.GetFloat("_Fade") * h;
    shape.color = ToSdl(color);
    ++m_drawn;
    if (const SpotlightLayer* layer =
            m_spotlightLayer ? m_spotlightLayer->Get(shape, m_frame) : nullptr) {
        m_batch.FillRects(layer->dim.data(), static_cast<int>(layer->dim.size()), shape.color);
        if (layer->ring) {
            const SDL_Rect& a = layer->ringArea;
            const float x0 = static_cast<float>(a.x), y0 = static_cast<float>(a.y);
            const float x1 = x0 + static_cast<float>(a.w), y1 = y0 + static_cast<float>(a.h);
            const SDL_FPoint pos[4] = {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}};
            m_batch.Image({layer->ring, a.w, a.h, false, nullptr}, {0, 0, a.w, a.h}, false, false,
                          pos, {255, 255, 255, 255}, true);
        }
        return;
    }
    engine::DrawSpotlight(m_batch, shape, clip);
}

}  // namespace engine
