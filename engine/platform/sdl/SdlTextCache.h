// Textures of text labels: the label's coverage bitmap uploaded as white with alpha, so the
// label's colour tints it. Rebuilt when what the label shows changes; dropped with the label.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Font;
class TextLabel;

class SdlTextCache {
public:
    explicit SdlTextCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The label's texture for this frame, or nullptr when it shows nothing.
    SDL_Texture* Get(TextLabel& label);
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
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    static Key KeyOf(TextLabel& label);

    SDL_Renderer* m_renderer;
    std::unordered_map<const TextLabel*, Entry> m_entries;
    uint64_t m_frame = 0;
    int m_uploads = 0;
};

}  // namespace engine
