#include "engine/platform/sdl/SdlTextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlResample.h"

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

// Frames a resized copy may go unused before it is let go, and consecutive frames of one
// size before a copy is made (a size that animates is stretched each frame instead).
constexpr uint64_t kKeepFrames = 120;
constexpr int kStreakBeforeCopy = 2;

}  // namespace

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, bool keepResized)
    : m_renderer(renderer), m_keepResized(keepResized) {}

SdlTextureCache::~SdlTextureCache() {
    Clear();
}

void SdlTextureCache::Clear() {
    for (auto& [key, r] : m_resized)
        if (r.texture) SDL_DestroyTexture(r.texture);
    m_resized.clear();
    for (auto& [path, entry] : m_textures) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        if (entry.pixels) SDL_FreeSurface(entry.pixels);
    }
    m_textures.clear();
}

SDL_Texture* SdlTextureCache::Resized(const SdlTexture& base, int x, int y, int texelW, int texelH,
                                      int w, int h) {
    if (!m_keepResized || !base.pixels || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    ResizedCopy& r = m_resized[Key{base.texture, x, y, texelW, texelH, w, h}];
    if (r.lastUsed + 1 == m_frame)
        ++r.streak;
    else if (r.lastUsed != m_frame)
        r.streak = 1;
    r.lastUsed = m_frame;
    if (r.texture || r.streak < kStreakBeforeCopy) return r.texture;
    SDL_Surface* resized = ResampleSurface(base.pixels, {x, y, texelW, texelH}, w, h);
    if (!resized) return nullptr;
    r.texture = SDL_CreateTextureFromSurface(m_renderer, resized);
    SDL_FreeSurface(resized);
    return r.texture;
}

void SdlTextureCache::EndFrame() {
    for (auto it = m_resized.begin(); it != m_resized.end();) {
        if (it->second.lastUsed + kKeepFrames < m_frame) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_resized.erase(it);
        } else {
            ++it;
        }
    }
    ++m_frame;
}

void SdlTextureCache::Retain(const std::unordered_set<std::string>& keep) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        SdlTexture& entry = it->second;
        // A copy is keyed by its base's address, which a later texture may be given.
        for (auto r = m_resized.begin(); r != m_resized.end();) {
            if (std::get<0>(r->first) == entry.texture) {
                if (r->second.texture) SDL_DestroyTexture(r->second.texture);
                r = m_resized.erase(r);
            } else {
                ++r;
            }
        }
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        if (entry.pixels) SDL_FreeSurface(entry.pixels);
        it = m_textures.erase(it);
    }
}

const SdlTexture* SdlTextureCache::Get(const std::string& path) {
    if (auto it = m_textures.find(path); it != m_textures.end())
        return it->second.texture ? &it->second : nullptr;
    SdlTexture& entry = m_textures[path];
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        Log::Error("texture " + path + ": " + IMG_GetError());
        return nullptr;
    }
    entry.opaque = IsOpaque(surface);
    entry.width = surface->w;
    entry.height = surface->h;
    entry.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    if (m_keepResized)
        entry.pixels = surface;
    else
        SDL_FreeSurface(surface);
    if (!entry.texture) {
        Log::Error("texture " + path + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    return &entry;
}

}  // namespace engine
