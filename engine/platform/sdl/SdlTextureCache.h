// Textures of the window's renderer, loaded from PNG files once and kept by path.
#pragma once
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct SdlTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool opaque = false;  // no texel below full alpha: drawn without blending when untinted
};

class SdlTextureCache {
public:
    explicit SdlTextureCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    // The texture of a PNG (absolute path, or relative to the content root); nullptr when
    // it cannot be read, logged once per path.
    const SdlTexture* Get(const std::string& path);
    void Clear();
    size_t Size() const { return m_textures.size(); }

private:
    SDL_Renderer* m_renderer;
    std::unordered_map<std::string, SdlTexture> m_textures;  // failed loads keep a null entry
};

}  // namespace engine
