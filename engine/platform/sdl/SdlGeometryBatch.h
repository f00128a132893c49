// Collects textured or plain triangles and hands runs that share a texture, blend mode and
// clip rectangle to SDL_RenderGeometry in one call.
#pragma once
#include <SDL.h>

#include <vector>

namespace engine {

class SdlTextureCache;
struct SdlCopyKind;
struct SdlTexture;

class SdlGeometryBatch {
public:
    // With `resizer`, rectangles land on whole pixels and textures drawn at a steady size
    // come from its resized copies (the software renderer's way to stay fast and sharp).
    SdlGeometryBatch(SDL_Renderer* renderer, SdlTextureCache* resizer);

    // Corners in window pixels (origin top left), in order around the quad.
    void Quad(SDL_Texture* texture, const SDL_FPoint (&pos)[4], const SDL_FPoint (&uv)[4],
              SDL_Color color, bool blend = true);
    void Quad(SDL_Texture* texture, const SDL_FPoint (&pos)[4], const SDL_FPoint (&uv)[4],
              const SDL_Color (&colors)[4], bool blend = true);
    // A texture's rectangle of texels (origin top left) drawn onto the quad: a rotated copy
    // when the quad is a rectangle (exact and fast on every renderer), else two triangles.
    void Image(const SdlTexture& texture, const SDL_Rect& texels, bool flipX, bool flipY,
               const SDL_FPoint (&pos)[4], SDL_Color color, bool blend);
    // A plain quad; a filled rectangle when it is one.
    void Fill(const SDL_FPoint (&pos)[4], SDL_Color color);
    // The software renderer's window pixels that the same Fill or Image call would set
    // whatever was below, when they form a rectangle; false otherwise (and on other
    // renderers, whose clear costs next to nothing).
    bool FillCovers(const SDL_FPoint (&pos)[4], SDL_Color color, SDL_Rect& area) const;
    bool ImageCovers(const SDL_FPoint (&pos)[4], bool flipX, bool flipY, bool blend,
                     SDL_Rect& area) const;
    // Whole-pixel rectangles of one colour, blended as SDL blends a fill. With the software
    // renderer drawing straight into the window, the pixels are blended here, several
    // times faster than SDL's fill, with its rounding.
    void FillRects(const SDL_Rect* rects, int count, SDL_Color color);
    // Plain-coloured triangles, three vertices each (texture coordinates unused).
    void Triangles(const SDL_Vertex* vertices, int count);
    // nullptr: no clipping. Flushes when it changes.
    void SetClip(const SDL_Rect* clip);
    void Flush();

    int DrawCalls() const { return m_drawCalls; }
    void ResetStats() { m_drawCalls = 0; }

private:
    void Begin(SDL_Texture* texture, bool blend);
    // The window's pixels when the software renderer draws straight into them, one to one,
    // with everything queued drawn; else nullptr.
    SDL_Surface* WindowPixels();
    bool BlendIntoWindow(const SDL_Rect* rects, int count, SDL_Color color);
    // A tinted, blended upright copy of texels at its size, drawn by hand from a cached
    // premultiplied copy; false when SDL is to draw it.
    bool BlendTintedIntoWindow(const SdlTexture& image, const SDL_Rect& texels,
                               const SdlCopyKind& kind, SDL_Color color, const SDL_FRect& dst);
    // The same for an untinted one, where SDL would blend ARGB texels.
    bool BlendStraightIntoWindow(const SdlTexture& image, const SDL_Rect& texels,
                                 const SdlCopyKind& kind, const SDL_FRect& dst);
    // Blends `copy` by hand with its corner `at` pixels from dst's; false when it cannot.
    bool BlendCopyIntoWindow(const SDL_Surface& copy, SDL_Point at, const SDL_FRect& dst,
                             bool premultiplied);

    SDL_Renderer* m_renderer;
    SdlTextureCache* m_resizer;
    Uint32 m_windowFormat = 0;  // the window's pixel format (software renderer), else 0
    SDL_Texture* m_texture = nullptr;
    bool m_blend = true;
    bool m_clipOn = false;
    SDL_Rect m_clip{};
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    int m_drawCalls = 0;
};

}  // namespace engine
