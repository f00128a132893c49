// Draws what the stand-in SDKs put over the game (SdkOverlay: test adverts, the banner, the
// consent form) after the UI: plain boxes, and text rasterised with the default font.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlGeometryBatch;

class SdlSdkOverlay {
public:
    SdlSdkOverlay(SDL_Renderer* renderer, SdlGeometryBatch& batch)
        : m_renderer(renderer), m_batch(batch) {}
    ~SdlSdkOverlay();
    SdlSdkOverlay(const SdlSdkOverlay&) = delete;
    SdlSdkOverlay& operator=(const SdlSdkOverlay&) = delete;

    void Draw();

private:
    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int>;  // text, size and wrap width in pixels
    Text* TextFor(const std::string& text, float size, float wrapWidth);

    SDL_Renderer* m_renderer;
    SdlGeometryBatch& m_batch;
    std::map<Key, Text> m_texts;
    uint64_t m_frame = 0;
};

}  // namespace engine
