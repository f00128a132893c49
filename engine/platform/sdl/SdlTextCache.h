// Textures of text labels: the label's coverage bitmap uploaded as white with alpha, so the
// label's colour tints it. Rebuilt when what the label shows changes; dropped with the label.
// With `copies` (the software renderer) the pixels stay too, for the tinted copies it makes.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/platform/sdl/SdlTextureCache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Font;
class TextLabel;

class SdlTextCache {
public:
    SdlTextCache(SDL_Renderer* renderer, SdlTextureCache* copies)
        : m_renderer(renderer), m_copies(copies) {}
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The label's texture for this frame, or nullptr when it shows nothing.
    const SdlTexture* Get(TextLabel& label);
    // Drops textures of labels that are gone or were not drawn for a while; once a frame.
    void EndFrame();
    size_t Size() const { return m_entries.size(); }
    int Uploads() const { return m_uploads; }

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        float size = 0, width = 0, scale = 0;
        int alignment = 0;
        bool wrap = false;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Entry {
        Ref<TextLabel> label;
        Key key;
        SdlTexture texture;
        uint64_t lastUsed = 0;
    };
    // Fills `key` with what the label's bitmap depends on; false when it held that already.
    static bool Rekey(TextLabel& label, Key& key);
    void Free(SdlTexture& texture);

    SDL_Renderer* m_renderer;
    SdlTextureCache* m_copies;
    std::unordered_map<const TextLabel*, Entry> m_entries;
    uint64_t m_frame = 0;
    int m_uploads = 0;
};

}  // namespace engine
