/*
 * Loads PNG files into blendable textures, once per path, and can also keep their pixels to
 * prepare copies of sprite parts just as they will be drawn: resized, tinted or turned. Copy,
 * Straight and Tinted go through Use, which finds the entry for that exact way of drawing and
 * makes the copy only once it has been wanted in consecutive frames and fits the budget. Until
 * then they return null and the caller has to draw from the base. EndFrame must run once a frame,
 * as streaks, ageing and the allowance of new keys depend on it.
 */
#include "engine/platform/sdl/SdlTextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/PngImage.h"
#include "engine/platform/sdl/SdlResample.h"
#include "engine/platform/sdl/SdlTintedBlend.h"

namespace engine {

namespace {

bool IsOpaque(const PngImage& image) {
    if (!image.hasAlpha) return true;
    // Alpha is the fourth byte of a pixel, so one value below 255 is enough to rule the image out.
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
    // Copied row by row because the surface's pitch may be padded: 5 RGB pixels are 15 bytes in
    // the file's data but can take 16 in the surface.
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
// Ways of drawing that change every frame (a turn, a fade) would add one key a frame each;
// and copies stop at a budget, past which SDL draws as it did.
constexpr int kNewKeysPerFrame = 64;
// That is 64 MiB, or sixteen copies of 1024 x 1024 at four bytes a pixel.
constexpr size_t kCopyBudget = size_t{64} << 20;

}  // namespace

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer, bool keepResized)
    : m_renderer(renderer), m_keepResized(keepResized) {}

SdlTextureCache::~SdlTextureCache() {
    Clear();
}

void SdlTextureCache::Clear() {
    // Free lowers m_copyBytes for each copy, so the budget is whole again after a Clear.
    for (auto& [key, r] : m_resized) Free(r);
    m_resized.clear();
    for (auto& [path, entry] : m_textures) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        if (entry.pixels) SDL_FreeSurface(entry.pixels);
    }
    m_textures.clear();
}

// Releases what the copy holds but leaves its map entry to the caller. Zeroing the bytes keeps a
// repeated call from lowering the total twice.
void SdlTextureCache::Free(ResizedCopy& copy) {
    if (copy.texture) SDL_DestroyTexture(copy.texture);
    if (copy.tinted) SDL_FreeSurface(copy.tinted);
    copy.texture = nullptr;
    copy.tinted = nullptr;
    m_copyBytes -= copy.bytes;
    copy.bytes = 0;
}

// A non-null result only means the entry exists; its texture or tinted surface may still be null.
// Straight and tinted copies both end up in `tinted`, as surfaces, and plain ones in `texture`.
SdlTextureCache::ResizedCopy* SdlTextureCache::Use(const SdlTexture& base, const SDL_Rect& texels,
                                                   const SdlCopyKind& kind, Uint32 tint,
                                                   bool tinted, bool straight) {
    const int w = kind.w, h = kind.h;
    if (!m_keepResized || !base.pixels || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    // Such a base is only copied at its own size, never resampled.
    if (base.keepSize && (w != texels.w || h != texels.h)) return nullptr;
    // The code below reads straight from the base's pixels, so a part reaching outside them has to
    // be refused here.
    if (texels.x < 0 || texels.y < 0 || texels.w <= 0 || texels.h <= 0 ||
        texels.x + texels.w > base.pixels->w || texels.y + texels.h > base.pixels->h)
        return nullptr;
    // Tinted and straight are part of the key because the same draw then has different contents:
    // flipY with tinted gives 2 + 4 = 6.
    const int flip =
        (kind.flipX ? 1 : 0) | (kind.flipY ? 2 : 0) | (tinted ? 4 : 0) | (straight ? 8 : 0);
    Uint32 angle = 0;
    static_assert(sizeof(angle) == sizeof(kind.angle));
    // The angle goes into the key as its raw bits, so two draws share a copy only at exactly the
    // same angle.
    std::memcpy(&angle, &kind.angle, sizeof(angle));
    const Key key{base.texture, texels.x,    texels.y, texels.w, texels.h, w, h,
                  flip,         kind.format, tint,     angle};
    auto it = m_resized.find(key);
    if (it == m_resized.end()) {
        // Only new ways of drawing are turned away for the rest of the frame; keys already known
        // are still served.
        if (m_newKeys >= kNewKeysPerFrame) return nullptr;
        ++m_newKeys;
        it = m_resized.emplace(key, ResizedCopy{}).first;
    }
    ResizedCopy& r = it->second;
    // Used in the frame before: the streak grows. Used earlier this frame: it stays. After a gap
    // it starts again at 1.
    if (r.lastUsed + 1 == m_frame)
        ++r.streak;
    else if (r.lastUsed != m_frame)
        r.streak = 1;
    r.lastUsed = m_frame;
    if (r.texture || r.tinted || r.streak < kStreakBeforeCopy) return &r;
    // The entry stays without a copy, and later uses try again, so one can still be made once
    // others have been freed.
    if (m_copyBytes + static_cast<size_t>(w) * static_cast<size_t>(h) * 4 > kCopyBudget) return &r;
    // Turned copies need SDL's renderer and a larger surface, so Turn makes them whole. The tint
    // is unpacked in the order Tinted packs it, red in the top byte.
    if (tinted && kind.angle != 0) {
        const SDL_Color c{static_cast<Uint8>(tint >> 24), static_cast<Uint8>(tint >> 16),
                          static_cast<Uint8>(tint >> 8), static_cast<Uint8>(tint)};
        Turn(base, texels, kind, c, r);
        return &r;
    }
    // ARGB8888 texels as drawn: resized, then mirrored.
    SDL_Surface* copy = nullptr;
    if (w != texels.w || h != texels.h) {
        copy = ResampleSurface(base.pixels, texels, w, h);
    } else {
        // Only a view into the base's pixels, without a copy of its own. The conversion makes the
        // separate surface that can be changed, and freeing the view leaves the base's pixels in
        // place.
        SDL_Surface* area = SDL_CreateRGBSurfaceWithFormatFrom(
            static_cast<Uint8*>(base.pixels->pixels) + texels.y * base.pixels->pitch +
                texels.x * base.pixels->format->BytesPerPixel,
            w, h, base.pixels->format->BitsPerPixel, base.pixels->pitch,
            base.pixels->format->format);
        if (area) copy = SDL_ConvertSurfaceFormat(area, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(area);
    }
    if (!copy) return &r;
    if (SDL_MUSTLOCK(copy)) SDL_LockSurface(copy);
    for (int y = 0; y < h && (kind.flipX || kind.flipY); ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
        if (kind.flipX) std::reverse(row, row + w);
        if (kind.flipY && y < h / 2) {
            auto* other = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) +
                                                    (h - 1 - y) * copy->pitch);
            std::swap_ranges(row, row + w, other);
        }
    }
    if (SDL_MUSTLOCK(copy)) SDL_UnlockSurface(copy);
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    // Handed over before any tint, with colour not multiplied by alpha.
    if (straight) {
        r.tinted = copy;
        r.bytes = bytes;
        m_copyBytes += bytes;
        return &r;
    }
    if (tinted) {
        const SDL_Color c{static_cast<Uint8>(tint >> 24), static_cast<Uint8>(tint >> 16),
                          static_cast<Uint8>(tint >> 8), static_cast<Uint8>(tint)};
        // Works in place; the entry then owns the surface, so it is not freed here.
        PremultiplyTinted(*copy, c);
        r.tinted = copy;
        r.bytes = bytes;
        m_copyBytes += bytes;
        return &r;
    }
    // Format 0 means the caller has no wish, and SDL picks the texture's format from the surface.
    if (kind.format && kind.format != copy->format->format) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(copy, kind.format, 0);
        SDL_FreeSurface(copy);
        if (!converted) return &r;
        copy = converted;
        // In that format exactly: a texture SDL picked itself could be one it converts from.
        r.texture = SDL_CreateTexture(m_renderer, kind.format, SDL_TEXTUREACCESS_STATIC, w, h);
        // A texture whose upload failed has undefined contents, so it is dropped and the entry
        // counts as having no copy.
        if (r.texture && SDL_UpdateTexture(r.texture, nullptr, copy->pixels, copy->pitch) != 0) {
            SDL_DestroyTexture(r.texture);
            r.texture = nullptr;
        }
    } else {
        r.texture = SDL_CreateTextureFromSurface(m_renderer, copy);
    }
    SDL_FreeSurface(copy);
    // Counted only when there is something to free later. It is four bytes a pixel whatever the
    // format, and Free subtracts the same figure.
    if (r.texture) {
        r.bytes = bytes;
        m_copyBytes += bytes;
    }
    return &r;
}

SDL_Texture* SdlTextureCache::Copy(const SdlTexture& base, const SDL_Rect& texels,
                                   const SdlCopyKind& kind) {
    ResizedCopy* r = Use(base, texels, kind, 0, false);
    return r ? r->texture : nullptr;
}

// Draws the part turned into a temporary target with SDL itself and reads the result back as a
// premultiplied surface. The renderer's target and draw colour are put back on failure too, since
// this can run in the middle of a frame.
void SdlTextureCache::Turn(const SdlTexture& base, const SDL_Rect& texels, const SdlCopyKind& kind,
                           SDL_Color tint, ResizedCopy& out) {
    const int w = kind.w, h = kind.h;
    // What the frame would turn: the resized copy when it is drawn at another size.
    SDL_Texture* input = base.texture;
    SDL_Texture* resized = nullptr;
    SDL_Rect src = texels;
    // Resized first, so that the turn works on texels at their drawn size.
    if (w != texels.w || h != texels.h) {
        SDL_Surface* copy = ResampleSurface(base.pixels, texels, w, h);
        resized = copy ? SDL_CreateTextureFromSurface(m_renderer, copy) : nullptr;
        SDL_FreeSurface(copy);
        if (!resized) return;
        input = resized;
        src = {0, 0, w, h};
    }
    // Room for the turned rectangle, with a margin for SDL's rounding of its size.
    const double turn = static_cast<double>(kind.angle) * 3.14159265358979323846 / 180.0;
    const double c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    // Half of what the turned box gains on each axis, plus 3. At 45 degrees a 100 x 100 part needs
    // 141.4, so the margin is 21 + 3 = 24 and the target 148 wide. A long flat part turned upright
    // gets a negative marginX, which still keeps it centred.
    const int marginX = static_cast<int>(std::ceil((w * c + h * s - w) * 0.5)) + 3;
    const int marginY = static_cast<int>(std::ceil((w * s + h * c - h) * 0.5)) + 3;
    const int bw = w + 2 * marginX, bh = h + 2 * marginY;
    SDL_Texture* target = bw <= 8192 && bh <= 8192
                              ? SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_TARGET, bw, bh)
                              : nullptr;
    SDL_Surface* pixels =
        target ? SDL_CreateRGBSurfaceWithFormat(0, bw, bh, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    SDL_Texture* before = SDL_GetRenderTarget(m_renderer);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(m_renderer, &r, &g, &b, &a);
    // A failed allocation skips the drawing but still passes through the restoring and freeing
    // below.
    bool ok = pixels && SDL_SetRenderTarget(m_renderer, target) == 0;
    if (ok) {
        // Blended onto transparent pixels, SDL's tinted blend leaves exactly the premultiplied
        // colour and the tinted alpha.
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
        SDL_RenderClear(m_renderer);
        SDL_SetTextureBlendMode(input, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(input, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(input, tint.a);
        const SDL_FRect dst{static_cast<float>(marginX), static_cast<float>(marginY),
                            static_cast<float>(w), static_cast<float>(h)};
        const int flip =
            (kind.flipX ? SDL_FLIP_HORIZONTAL : 0) | (kind.flipY ? SDL_FLIP_VERTICAL : 0);
        // The pixels are read while the target is still set; after the switch back they would come
        // from the frame instead.
        ok = SDL_RenderCopyExF(m_renderer, input, &src, &dst, kind.angle, nullptr,
                               static_cast<SDL_RendererFlip>(flip)) == 0 &&
             SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels,
                                  pixels->pitch) == 0;
        // The input may be the base texture itself, which other draws share, so the tint must not
        // stay on it.
        SDL_SetTextureColorMod(input, 255, 255, 255);
        SDL_SetTextureAlphaMod(input, 255);
    }
    SDL_SetRenderTarget(m_renderer, before);
    SDL_SetRenderDrawColor(m_renderer, r, g, b, a);
    if (target) SDL_DestroyTexture(target);
    if (resized) SDL_DestroyTexture(resized);
    // `out` is left untouched and nothing is counted, so a later use can try again.
    if (!ok) {
        SDL_FreeSurface(pixels);
        return;
    }
    out.tinted = pixels;
    // Where the surface goes relative to the unturned rectangle's top left corner: a margin of 24
    // puts it 24 pixels further left and up.
    out.at = {-marginX, -marginY};
    out.bytes = static_cast<size_t>(bw) * static_cast<size_t>(bh) * 4;
    m_copyBytes += out.bytes;
}

const SDL_Surface* SdlTextureCache::Straight(const SdlTexture& base, const SDL_Rect& texels,
                                             const SdlCopyKind& kind) {
    // Neither format nor angle affects this surface, so both are cleared and draws that differ
    // only in them share one copy.
    SdlCopyKind argb = kind;
    argb.format = 0;
    argb.angle = 0;
    ResizedCopy* r = Use(base, texels, argb, 0, false, true);
    return r ? r->tinted : nullptr;
}

const SDL_Surface* SdlTextureCache::Tinted(const SdlTexture& base, const SDL_Rect& texels,
                                           const SdlCopyKind& kind, SDL_Color tint, SDL_Point* at) {
    const Uint32 key =
        (Uint32{tint.r} << 24) | (Uint32{tint.g} << 16) | (Uint32{tint.b} << 8) | tint.a;
    // The format is cleared because the surface is ARGB8888 in either case; the angle stays, since
    // it changes the pixels.
    SdlCopyKind argb = kind;
    argb.format = 0;
    ResizedCopy* r = Use(base, texels, argb, key, true);
    // The offset is written even while the surface is still null, so it means something only
    // together with a surface.
    if (r && at) *at = r->at;
    return r ? r->tinted : nullptr;
}

void SdlTextureCache::EndFrame() {
    for (auto it = m_resized.begin(); it != m_resized.end();) {
        // Last used at frame 10, a copy survives the sweep of frame 130 and goes at 131.
        if (it->second.lastUsed + kKeepFrames < m_frame) {
            Free(it->second);
            it = m_resized.erase(it);
        } else {
            ++it;
        }
    }
    ++m_frame;
    m_newKeys = 0;
}

void SdlTextureCache::Forget(const SDL_Texture* base) {
    for (auto r = m_resized.begin(); r != m_resized.end();) {
        // The base's address is the first part of the key. It is only compared, not followed.
        if (std::get<0>(r->first) == base) {
            Free(r->second);
            r = m_resized.erase(r);
        } else {
            ++r;
        }
    }
}

// Pointers from Get for paths outside `keep` are invalid afterwards. Failed loads outside it are
// forgotten as well, so the next Get reads the file again.
void SdlTextureCache::Retain(const std::unordered_set<std::string>& keep) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        SdlTexture& entry = it->second;
        // A copy is keyed by its base's address, which a later texture may be given.
        Forget(entry.texture);
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        if (entry.pixels) SDL_FreeSurface(entry.pixels);
        it = m_textures.erase(it);
    }
}

const SdlTexture* SdlTextureCache::Get(const std::string& path) {
    if (auto it = m_textures.find(path); it != m_textures.end())
        return it->second.texture ? &it->second : nullptr;
    // The entry is made before loading, so a failed file stays in the map with a null texture and
    // is not read and logged again on every call.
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
    // The entry owns the kept surface even if the texture failed; Clear or Retain frees it.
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
