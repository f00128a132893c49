// Textures of the window's renderer, loaded from PNG files once and kept by path. For the
// software renderer it also keeps copies of textures drawn the same way frame after frame:
// resized and mirrored as drawn (a plain copy instead of a filtered stretch or a flip every
// frame), opaque ones in the window's own pixel format (a row copy), tinted ones worked out
// for blending by hand (SdlTintedBlend).
#pragma once
#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

struct SdlTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool opaque = false;  // no texel below full alpha: drawn without blending when untinted
    SDL_Surface* pixels = nullptr;  // kept for copies (software renderer only)
    bool keepSize = false;          // copies only at its own size (text)
};

// How a copy of a texture's texels is drawn.
struct SdlCopyKind {
    int w = 0, h = 0;  // the size drawn
    bool flipX = false, flipY = false;
    Uint32 format = 0;  // the copy's pixel format; 0: ARGB8888
    float angle = 0;    // degrees clockwise, turned about the middle (tinted copies only)
    friend bool operator==(const SdlCopyKind&, const SdlCopyKind&) = default;
};

class SdlTextureCache {
public:
    SdlTextureCache(SDL_Renderer* renderer, bool keepResized);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The texture of a PNG file, by the path a Sprite gives (already under the content
    // root: resolving it again would prefix a relative root twice); nullptr when it
    // cannot be read, logged once per path.
    const SdlTexture* Get(const std::string& path);
    // texels of base resized to w x h, once that size has been asked for in consecutive
    // frames; nullptr until then (and always when resized copies are not kept).
    SDL_Texture* Resized(const SdlTexture& base, int x, int y, int texelW, int texelH, int w,
                         int h) {
        return Copy(base, {x, y, texelW, texelH}, {w, h});
    }
    // The same for any kind of copy.
    SDL_Texture* Copy(const SdlTexture& base, const SDL_Rect& texels, const SdlCopyKind& kind);
    // An ARGB8888 copy premultiplied under `tint` (PremultiplyTinted), on the same terms. A
    // turned one is SDL's own turned copy drawn once onto transparent pixels, which holds
    // the same premultiplied values; `at` is where its corner lies from the unturned
    // rectangle's.
    const SDL_Surface* Tinted(const SdlTexture& base, const SDL_Rect& texels,
                              const SdlCopyKind& kind, SDL_Color tint, SDL_Point* at = nullptr);
    // An ARGB8888 copy with straight alpha, as Copy makes it, for blending by hand.
    const SDL_Surface* Straight(const SdlTexture& base, const SDL_Rect& texels,
                                const SdlCopyKind& kind);
    // Once a frame: drops resized copies that went unused for a while.
    void EndFrame();
    // Lets go of the copies of a texture about to be destroyed elsewhere (text).
    void Forget(const SDL_Texture* base);
    // Lets go of every texture (and its resized copies) whose path is not in `keep`.
    void Retain(const std::unordered_set<std::string>& keep);
    void Clear();
    size_t Size() const { return m_textures.size(); }
    size_t ResizedCount() const { return m_resized.size(); }

private:
    // Base, texels, size, mirroring, format, tint (0 for untinted copies), angle.
    using Key =
        std::tuple<const SDL_Texture*, int, int, int, int, int, int, int, Uint32, Uint32, Uint32>;
    struct ResizedCopy {
        SDL_Texture* texture = nullptr;
        SDL_Surface* tinted = nullptr;
        SDL_Point at{0, 0};
        size_t bytes = 0;
        uint64_t lastUsed = 0;
        int streak = 0;  // consecutive frames asked for
    };
    // The entry, counting this frame's use; true once a copy is due or made.
    ResizedCopy* Use(const SdlTexture& base, const SDL_Rect& texels, const SdlCopyKind& kind,
                     Uint32 tint, bool tinted, bool straight = false);
    void Free(ResizedCopy& copy);
    void Turn(const SdlTexture& base, const SDL_Rect& texels, const SdlCopyKind& kind,
              SDL_Color tint, ResizedCopy& out);

    SDL_Renderer* m_renderer;
    bool m_keepResized;
    std::unordered_map<std::string, SdlTexture> m_textures;  // failed loads keep a null entry
    std::map<Key, ResizedCopy> m_resized;
    uint64_t m_frame = 1;
    int m_newKeys = 0;       // this frame's
    size_t m_copyBytes = 0;  // of every copy kept
};

}  // namespace engine
