#include "engine/platform/sdl/SdlTextureCache.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/PngImage.h"
#include "engine/platform/sdl/SdlResample.h"

namespace engine {

namespace {

bool IsOpaque(const PngImage& image) {
    if (!image.hasAlpha) return true;
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        if (image.pixels[i] != 255) return false;
    return true;
}

// R, G, B(, A) bytes as the file gives them: the layout SDL names RGB24 and RGBA32.
SDL_Surface* ToSurface(const PngImage& image) {
    const Uint32 format = image.hasAlpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, image.Channels() * 8, format);
    if (!surface) return nullptr;
    const size_t rowBytes = static_cast<size_t>(image.width) * image.Channels();
    for (int y = 0; y < image.height; ++y)
        std::memcpy(
            static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
            image.pixels.data() + rowBytes * static_cast<size_t>(y), rowBytes);
    return surface;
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
    auto image = PngImage::Load(path);
    if (!image) {
        Log::Error("texture " + image.ErrorText());
        return nullptr;
    }
    SDL_Surface* surface = ToSurface(*image);
    if (!surface) {
        Log::Error("texture " + path + ": " + SDL_GetError());
        return nullptr;
    }
    entry.opaque = IsOpaque(*image);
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
