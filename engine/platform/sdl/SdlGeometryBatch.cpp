#include "engine/platform/sdl/SdlGeometryBatch.h"

namespace engine {

void SdlGeometryBatch::Begin(SDL_Texture* texture, bool blend) {
    if (texture == m_texture && blend == m_blend) return;
    Flush();
    m_texture = texture;
    m_blend = blend;
}

void SdlGeometryBatch::Quad(SDL_Texture* texture, const SDL_FPoint (&pos)[4],
                            const SDL_FPoint (&uv)[4], SDL_Color color, bool blend) {
    const SDL_Color colors[4] = {color, color, color, color};
    Quad(texture, pos, uv, colors, blend);
}

void SdlGeometryBatch::Quad(SDL_Texture* texture, const SDL_FPoint (&pos)[4],
                            const SDL_FPoint (&uv)[4], const SDL_Color (&colors)[4], bool blend) {
    Begin(texture, blend);
    int base = static_cast<int>(m_vertices.size());
    for (int i = 0; i < 4; ++i) m_vertices.push_back({pos[i], colors[i], uv[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + i);
}

void SdlGeometryBatch::Triangles(const SDL_Vertex* vertices, int count) {
    Begin(nullptr, true);
    int base = static_cast<int>(m_vertices.size());
    for (int i = 0; i < count; ++i) {
        m_vertices.push_back(vertices[i]);
        m_indices.push_back(base + i);
    }
}

void SdlGeometryBatch::SetClip(const SDL_Rect* clip) {
    bool same = clip ? (m_clipOn && clip->x == m_clip.x && clip->y == m_clip.y &&
                        clip->w == m_clip.w && clip->h == m_clip.h)
                     : !m_clipOn;
    if (same) return;
    Flush();
    m_clipOn = clip != nullptr;
    if (clip) m_clip = *clip;
    SDL_RenderSetClipRect(m_renderer, clip);
}

void SdlGeometryBatch::Flush() {
    if (m_indices.empty()) return;
    SDL_BlendMode mode = m_blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    if (m_texture)
        SDL_SetTextureBlendMode(m_texture, mode);
    else
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
    SDL_RenderGeometry(m_renderer, m_texture, m_vertices.data(),
                       static_cast<int>(m_vertices.size()), m_indices.data(),
                       static_cast<int>(m_indices.size()));
    ++m_drawCalls;
    m_vertices.clear();
    m_indices.clear();
}

}  // namespace engine
