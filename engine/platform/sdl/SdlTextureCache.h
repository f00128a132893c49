// Textures of the window's renderer, loaded from PNG files once and kept by path. For the
// software renderer it also keeps resized copies of textures drawn at one size frame after
// frame, so that drawing them is a plain copy instead of a filtered stretch every frame.
#pragma once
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
    SDL_Surface* pixels = nullptr;  // kept for resizing (software renderer only)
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
                         int h);
    // Once a frame: drops resized copies that went unused for a while.
    void EndFrame();
    // Lets go of every texture (and its resized copies) whose path is not in `keep`.
    void Retain(const std::unordered_set<std::string>& keep);
    void Clear();
    size_t Size() const { return m_textures.size(); }
    size_t ResizedCount() const { return m_resized.size(); }

private:
    using Key = std::tuple<const SDL_Texture*, int, int, int, int, int, int>;
    struct ResizedCopy {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
        int streak = 0;  // consecutive frames asked for
    };

    SDL_Renderer* m_renderer;
    bool m_keepResized;
    std::unordered_map<std::string, SdlTexture> m_textures;  // failed loads keep a null entry
    std::map<Key, ResizedCopy> m_resized;
    uint64_t m_frame = 1;
};

}  // namespace engine
