#include "engine/platform/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/storage/Assets.h"

namespace engine {

namespace {

bool IsOpaque(SDL_Surface* surface) {
    if (!SDL_ISPIXELFORMAT_ALPHA(surface->format->format)) return true;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool opaque = true;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return opaque;
}

}  // namespace

SdlTextureCache::~SdlTextureCache() {
    Clear();
}

void SdlTextureCache::Clear() {
    for (auto& [path, entry] : m_textures)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    m_textures.clear();
}

const SdlTexture* SdlTextureCache::Get(const std::string& path) {
    if (auto it = m_textures.find(path); it != m_textures.end())
        return it->second.texture ? &it->second : nullptr;
    SdlTexture& entry = m_textures[path];
    std::string full = path;
    if (!path.empty() && path.front() != '/') {
        auto resolved = Assets::Resolve(path);
        if (!resolved) {
            Log::Error("texture " + path + ": " + resolved.ErrorText());
            return nullptr;
        }
        full = resolved.Value();
    }
    SDL_Surface* surface = IMG_Load(full.c_str());
    if (!surface) {
        Log::Error("texture " + path + ": " + IMG_GetError());
        return nullptr;
    }
    entry.opaque = IsOpaque(surface);
    entry.width = surface->w;
    entry.height = surface->h;
    entry.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    SDL_FreeSurface(surface);
    if (!entry.texture) {
        Log::Error("texture " + path + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    return &entry;
}

}  // namespace engine
