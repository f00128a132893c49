/*
 * Keeps one texture per label, found by the label's address, and rebuilds it when the text, font,
 * size or other inputs of its bitmap change. Get stamps the entry with the current frame, lets
 * Rekey decide whether the stored texture still fits, and otherwise frees it and uploads the
 * label's bitmap anew. EndFrame sweeps out entries whose label is gone or long undrawn, then
 * advances the frame counter, so it belongs after the frame's Get calls.
 */
#include "engine/platform/sdl/SdlTextCache.h"

#include <SDL.h>

#include <cstddef>

#include "engine/core/Log.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {
// Frames a label may go undrawn (hidden panels) before its texture is let go.
constexpr uint64_t kKeepFrames = 300;
}  // namespace

SdlTextCache::~SdlTextCache() {
    // Free calls into m_copies when it is set, so that cache has to outlive this one, as does the
    // renderer.
    for (auto& [label, entry] : m_entries) Free(entry.texture);
}

void SdlTextCache::Free(SdlTexture& texture) {
    if (texture.texture) {
        // Its copies are keyed by its address, which a later texture may be given.
        if (m_copies) m_copies->Forget(texture.texture);
        SDL_DestroyTexture(texture.texture);
    }
    if (texture.pixels) SDL_FreeSurface(texture.pixels);
    // Emptied so that a second Free does nothing and Get sees no texture.
    texture = {};
}

bool SdlTextCache::Rekey(TextLabel& label, Key& key) {
    // Compared before anything is copied: the label's text is not copied every frame.
    const float width = label.Rect() ? label.Rect()->Rect().width : 0;
    if (key.text == label.Text() && key.font == label.UsedFont() && key.size == label.fontSize &&
        key.wrap == label.wrap && key.width == width && key.scale == label.PixelScale() &&
        key.alignment == static_cast<int>(label.alignment))
        return false;
    key.text = label.Text();
    key.font = label.UsedFont();
    key.size = label.fontSize;
    key.wrap = label.wrap;
    key.width = width;
    key.scale = label.PixelScale();
    key.alignment = static_cast<int>(label.alignment);
    return true;
}

const SdlTexture* SdlTextCache::Get(TextLabel& label) {
    Entry& entry = m_entries[&label];
    entry.lastUsed = m_frame;
    // The address may belong to a new label once the old one is gone.
    const bool sameLabel = entry.label.Is(&label) && entry.label;
    // Rekey comes first in the test so that the key is brought up to date even for a new label at
    // an old address. If nothing changed, a null texture is returned as it stands: empty or failed
    // text is not rasterised again every frame.
    if (!Rekey(label, entry.key) && sameLabel)
        return entry.texture.texture ? &entry.texture : nullptr;
    Free(entry.texture);
    entry.label = Ref<TextLabel>(label);

    const TextBitmap& bmp = label.Bitmap();
    if (bmp.width <= 0 || bmp.height <= 0) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, bmp.width, bmp.height);
    SDL_Surface* pixels = texture ? SDL_CreateRGBSurfaceWithFormat(0, bmp.width, bmp.height, 32,
                                                                   SDL_PIXELFORMAT_ARGB8888)
                                  : nullptr;
    if (!texture || !pixels) {
        Log::Error(std::string("text texture: ") + SDL_GetError());
        if (texture) SDL_DestroyTexture(texture);
        return nullptr;
    }
    for (int y = 0; y < bmp.height; ++y) {
        // Rows are found by pitch, which SDL may pad beyond four bytes a pixel.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) +
                                              static_cast<ptrdiff_t>(y) * pixels->pitch);
        for (int x = 0; x < bmp.width; ++x)
            row[x] = (static_cast<Uint32>(bmp.At(x, y)) << 24) | 0x00FFFFFFu;
    }
    SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    entry.texture = {texture, bmp.width, bmp.height, false, nullptr, true};
    // With m_copies the entry takes ownership of the surface and Free releases it; without, it was
    // only needed for the upload.
    if (m_copies)
        entry.texture.pixels = pixels;
    else
        SDL_FreeSurface(pixels);
    ++m_uploads;
    return &entry.texture;
}

void SdlTextCache::EndFrame() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& e = it->second;
        // A label drawn this frame has a difference of 0, and one last drawn 300 frames ago is
        // still kept.
        if (!e.label || m_frame - e.lastUsed > kKeepFrames) {
            Free(e.texture);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    ++m_frame;
}

}  // namespace engine
