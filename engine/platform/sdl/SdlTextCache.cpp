#include "engine/platform/sdl/SdlTextCache.h"

#include <SDL.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/TextLabel.h"

namespace engine {

namespace {
// Frames a label may go undrawn (hidden panels) before its texture is let go.
constexpr uint64_t kKeepFrames = 300;
}  // namespace

SdlTextCache::~SdlTextCache() {
    for (auto& [label, entry] : m_entries)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
}

// Everything the label's bitmap depends on.
SdlTextCache::Key SdlTextCache::KeyOf(TextLabel& label) {
    Key key;
    key.text = label.Text();
    key.font = label.UsedFont();
    key.size = label.fontSize;
    key.wrap = label.wrap;
    if (LayoutRect* rect = label.Rect()) key.width = rect->Rect().width;
    key.scale = label.PixelScale();
    key.alignment = static_cast<int>(label.alignment);
    return key;
}

SDL_Texture* SdlTextCache::Get(TextLabel& label) {
    Entry& entry = m_entries[&label];
    entry.lastUsed = m_frame;
    Key key = KeyOf(label);
    // The address may belong to a new label once the old one is gone.
    bool same = entry.label.Is(&label) && entry.label && entry.key == key;
    if (same) return entry.texture;
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    entry.texture = nullptr;
    entry.label = Ref<TextLabel>(label);
    entry.key = std::move(key);

    const TextBitmap& bmp = label.Bitmap();
    if (bmp.width <= 0 || bmp.height <= 0) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, bmp.width, bmp.height);
    if (!texture) {
        Log::Error(std::string("text texture: ") + SDL_GetError());
        return nullptr;
    }
    std::vector<Uint32> pixels(static_cast<size_t>(bmp.width) * bmp.height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (static_cast<Uint32>(bmp.alpha[i]) << 24) | 0x00FFFFFFu;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), bmp.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    entry.texture = texture;
    ++m_uploads;
    return texture;
}

void SdlTextCache::EndFrame() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        Entry& e = it->second;
        if (!e.label || m_frame - e.lastUsed > kKeepFrames) {
            if (e.texture) SDL_DestroyTexture(e.texture);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    ++m_frame;
}

}  // namespace engine
