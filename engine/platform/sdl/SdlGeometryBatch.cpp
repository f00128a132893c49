/*
 * Turns quads, fills, images and triangles into SDL draws, cheapest way first. Quads that are not
 * rectangles gather as vertices and indices until the texture, blend mode or clip changes, and
 * Flush then sends them as one run. Rectangles skip that run: they go to SDL as copies or fills,
 * or are blended by hand into the window surface when the software renderer is in use. Since those
 * paths draw at once, they flush the gathered run first, which keeps the drawing in call order.
 * The hand-blending methods return false when they have drawn nothing, and the caller then falls
 * back to SDL.
 */
#include "engine/platform/sdl/SdlGeometryBatch.h"

#include "engine/platform/sdl/SdlTextureCache.h"
#include "engine/platform/sdl/SdlTintedBlend.h"

#include <cmath>
#include <cstddef>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <utility>

namespace engine {

namespace {

// The rectangle before its turn: dst has the quad's centre and side lengths, and angle then turns
// it about that centre.
struct RectShape {
    SDL_FRect dst;
    double angle;  // degrees clockwise on the screen
    bool mirrored;
};

// The quad (corners in order around it) as a rotated rectangle, when it is one.
bool AsRectangle(const SDL_FPoint (&p)[4], RectShape& out) {
    const float ex = p[3].x - p[0].x, ey = p[3].y - p[0].y;  // along the bottom edge
    const float fx = p[1].x - p[0].x, fy = p[1].y - p[0].y;  // up the left edge
    // Going along both edges from corner 0 must reach corner 2 within a quarter of a pixel,
    // otherwise the quad is no parallelogram and needs two triangles.
    if (std::fabs(p[0].x + ex + fx - p[2].x) > 0.25f ||
        std::fabs(p[0].y + ey + fy - p[2].y) > 0.25f)
        return false;
    const float w = std::hypot(ex, ey), h = std::hypot(fx, fy);
    // Sides near zero have no usable direction, and w * h is the yardstick of the next test.
    if (w < 1e-3f || h < 1e-3f) return false;
    // The dot product over w * h is the cosine of the corner, so this accepts about 0.06 degrees
    // off a right angle.
    if (std::fabs(ex * fx + ey * fy) > 1e-3f * w * h) return false;  // sheared
    const float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
    out.dst = {cx - w * 0.5f, cy - h * 0.5f, w, h};
    out.angle = std::atan2(ey, ex) * 180.0 / 3.14159265358979323846;
    // Window y runs down: an upright quad has its top edge at smaller y, so e x f < 0.
    out.mirrored = ex * fy - ey * fx > 0;
    return true;
}

// The software renderer's whole-pixel placement of a rectangle's image: its size rounded, then
// its centre.
void SnapToPixels(SDL_FRect& dst) {
    // The size is rounded without looking at the position, so an image that glides by fractions of
    // a pixel keeps one size. With x 10.3 and w 20.6 the width becomes 21, the centre stays 20.6
    // and the left edge is round(10.1) = 10.
    const float w = static_cast<float>(std::lround(dst.w)),
                h = static_cast<float>(std::lround(dst.h));
    const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
    dst = {std::round(cx - w * 0.5f), std::round(cy - h * 0.5f), w, h};
}

// A fill's box when the quad is an upright or quarter-turned rectangle.
bool FillBox(const SDL_FPoint (&pos)[4], SDL_FRect& box) {
    RectShape shape;
    // The remainder to the nearest multiple of 90 is close to zero for 0, 90, 180 and -90 degrees
    // alike.
    if (!AsRectangle(pos, shape) || std::fabs(std::remainder(shape.angle, 90.0)) >= 1e-3)
        return false;
    box = shape.dst;
    if (std::fabs(std::remainder(shape.angle, 180.0)) > 1e-3) {  // a quarter turn
        const float cx = box.x + box.w * 0.5f, cy = box.y + box.h * 0.5f;
        // A quarter turn about the centre swaps the sides: a 40 x 10 box at (30, 45) covers 10 x
        // 40 at (45, 30).
        std::swap(box.w, box.h);
        box.x = cx - box.w * 0.5f;
        box.y = cy - box.h * 0.5f;
    }
    // Whole-pixel edges: truncating position and size apart would leave a gap column.
    const float x0 = std::round(box.x), y0 = std::round(box.y);
    // Each edge is rounded by itself and the size is their difference. A box from 0.4 to 10.8
    // covers 0 to 11, and a neighbour that starts at 10.8 starts at 11, so the two meet.
    box = {x0, y0, std::round(box.x + box.w) - x0, std::round(box.y + box.h) - y0};
    return true;
}

// The casts drop fractions, which costs nothing here because callers pass boxes already rounded by
// FillBox or SnapToPixels.
SDL_Rect ToRect(const SDL_FRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
            static_cast<int>(r.h)};
}

// x / 255 for x up to 255 * 255, without a division, so the loop below vectorises.
inline Uint32 Div255(Uint32 x) {
    // The result is rounded down: 254 gives 255 >> 8 = 0 and 255 gives 256 >> 8 = 1. The largest
    // input, 65025, makes a sum of 65025 + 1 + 254 = 65280, which still fits the 16-bit lanes used
    // in BlendRow.
    return (x + 1 + (x >> 8)) >> 8;
}

// A row of 0xAARRGGBB pixels, each colour channel c becoming c * keep / 255 + add; alpha
// is kept.
void BlendRow(Uint32* row, int count, Uint32 keep, Uint32 addR, Uint32 addG, Uint32 addB) {
    // Callers must keep c * keep / 255 + add within 255, because the scalar loop does not clamp
    // and a larger sum would carry into the next channel. BlendIntoWindow does so, as its keep and
    // alpha add up to 255.
    int x = 0;
#ifdef __SSE2__
    // Bytes in memory are B, G, R, A: alpha times 255 / 255 plus nothing stays as it was.
    const auto k = static_cast<short>(keep);
    const __m128i keepv = _mm_setr_epi16(k, k, k, 255, k, k, k, 255);
    const __m128i addv = _mm_setr_epi16(static_cast<short>(addB), static_cast<short>(addG),
                                        static_cast<short>(addR), 0, static_cast<short>(addB),
                                        static_cast<short>(addG), static_cast<short>(addR), 0);
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    // Div255 on eight channels at once. The products reach 65025, beyond a signed short, but the
    // low 16 bits hold them whole and the logical shifts treat them as unsigned.
    auto blend = [&](__m128i half) {
        const __m128i v = _mm_mullo_epi16(half, keepv);
        const __m128i q =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(q, addv);
    };
    // Four pixels a step, widened to 16 bits in two halves and packed back. Loads and stores are
    // the unaligned kind because a row may start at any pixel.
    for (; x + 4 <= count; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i lo = blend(_mm_unpacklo_epi8(p, zero)),
                      hi = blend(_mm_unpackhi_epi8(p, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
    }
#endif
    // Takes the last zero to three pixels, or the whole row without SSE2, with the same
    // arithmetic, so no seam shows between the two loops.
    for (; x < count; ++x) {
        const Uint32 p = row[x];
        const Uint32 cr = Div255(((p >> 16) & 255) * keep) + addR;
        const Uint32 cg = Div255(((p >> 8) & 255) * keep) + addG;
        const Uint32 cb = Div255((p & 255) * keep) + addB;
        row[x] = (p & 0xFF000000u) | (cr << 16) | (cg << 8) | cb;
    }
}

}  // namespace

SdlGeometryBatch::SdlGeometryBatch(SDL_Renderer* renderer, SdlTextureCache* resizer)
    : m_renderer(renderer), m_resizer(resizer) {
    SDL_Window* window = resizer ? SDL_RenderGetWindow(renderer) : nullptr;
    const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : 0;
    // Other formats leave m_windowFormat at 0, and Image then asks for no copy in the window's
    // format.
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_BGR888)
        m_windowFormat = format;
}

void SdlGeometryBatch::Begin(SDL_Texture* texture, bool blend) {
    if (texture == m_texture && blend == m_blend) return;
    // The gathered run must go out before the two fields change, as Flush reads its texture and
    // blend mode from them.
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
    // Two triangles share the diagonal from corner 0 to corner 2. Indices count from the whole
    // batch, so a quad added after four vertices uses 4, 5, 6 and 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + i);
}

void SdlGeometryBatch::Image(const SdlTexture& image, const SDL_Rect& texels, bool flipX,
                             bool flipY, const SDL_FPoint (&pos)[4], SDL_Color color, bool blend) {
    RectShape shape;
    if (AsRectangle(pos, shape)) {
        // Everything below draws at once, so quads gathered earlier must land first or they would
        // cover this image.
        Flush();
        SDL_Texture* texture = image.texture;
        SDL_Rect src = texels;
        // A mirrored quad is a turned rectangle flipped vertically, so a requested flipY and a
        // mirrored quad cancel out.
        bool mirrorX = flipX, mirrorY = flipY != shape.mirrored;
        if (m_resizer) {
            SnapToPixels(shape.dst);
            const int w = static_cast<int>(shape.dst.w), h = static_cast<int>(shape.dst.h);
            // Half a turn does not count as upright, although its box is the same.
            const bool upright = std::fabs(shape.angle) < 1e-3;
            const bool tinted =
                color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255;
            SdlCopyKind kind{w, h, false, false, 0, 0};
            if (upright) {
                // Mirrored in the copy, which is then drawn as it is.
                kind.flipX = mirrorX;
                kind.flipY = mirrorY;
                // True means the image is done, draw call counted, or lies wholly outside the
                // clip. False leaves the window untouched and the SDL path below takes over.
                if (blend && tinted && BlendTintedIntoWindow(image, texels, kind, color, shape.dst))
                    return;
                if (blend && !tinted && BlendStraightIntoWindow(image, texels, kind, shape.dst))
                    return;
                // Opaque and drawn over whatever is below: in the window's format, a row copy.
                if (!blend && !tinted) kind.format = m_windowFormat;
            } else if (blend && tinted) {
                // The flips and the angle go into this separate description, so if the blend is
                // refused, kind is still unflipped and SDL applies both flips and the turn itself.
                SdlCopyKind turned{w, h, mirrorX, mirrorY, 0, static_cast<float>(shape.angle)};
                if (BlendTintedIntoWindow(image, texels, turned, color, shape.dst)) return;
            }
            // When size, orientation and format already match, the texture itself serves and no
            // copy is made.
            const bool sameTexels =
                w == texels.w && h == texels.h && !kind.flipX && !kind.flipY && !kind.format;
            if (!sameTexels)
                if (SDL_Texture* copy = m_resizer->Copy(image, texels, kind)) {
                    // Without a copy, texture and src keep their first values and SDL scales the
                    // original. With one, flips already in its pixels are cleared so that they are
                    // not applied twice.
                    texture = copy;
                    src = {0, 0, w, h};
                    if (kind.flipX) mirrorX = false;
                    if (kind.flipY) mirrorY = false;
                }
        }
        const int flip = (mirrorX ? SDL_FLIP_HORIZONTAL : 0) | (mirrorY ? SDL_FLIP_VERTICAL : 0);
        SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        // The turning call gets no centre point, so SDL turns about the middle of dst, which is
        // how AsRectangle laid out the box.
        if (std::fabs(shape.angle) < 1e-3 && flip == 0)
            SDL_RenderCopyF(m_renderer, texture, &src, &shape.dst);
        else
            SDL_RenderCopyExF(m_renderer, texture, &src, &shape.dst, shape.angle, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        // The tint is state held by the texture, so it is put back to neutral for whatever uses
        // the texture next.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        ++m_drawCalls;
        return;
    }
    // The texel rectangle as fractions of the texture: x 32 and width 32 in a 128-wide image give
    // u from 0.25 to 0.5. Flips swap the ends, and a mirrored quad needs no extra step since each
    // corner carries its own coordinate.
    const float tw = static_cast<float>(image.width), th = static_cast<float>(image.height);
    float u0 = static_cast<float>(texels.x) / tw, u1 = static_cast<float>(texels.x + texels.w) / tw;
    float vTop = static_cast<float>(texels.y) / th;
    float vBottom = static_cast<float>(texels.y + texels.h) / th;
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(vTop, vBottom);
    const SDL_FPoint uv[4] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
    Quad(image.texture, pos, uv, color, blend);
}

void SdlGeometryBatch::Fill(const SDL_FPoint (&pos)[4], SDL_Color color) {
    SDL_FRect box;
    if (FillBox(pos, box)) {
        Flush();
        // Rounding can leave a thin box with no width, as when edges at 10.1 and 10.4 both become
        // 10. Such a box goes to SDL directly.
        if (box.w >= 1 && box.h >= 1) {
            // The blended ones land in the window's pixels by hand (FillRects).
            const SDL_Rect r = ToRect(box);
            FillRects(&r, 1, color);
            return;
        }
        SDL_SetRenderDrawBlendMode(m_renderer,
                                   color.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(m_renderer, &box);
        ++m_drawCalls;
        return;
    }
    const SDL_FPoint uv[4] = {};
    Quad(nullptr, pos, uv, color, color.a < 255);
}

bool SdlGeometryBatch::FillCovers(const SDL_FPoint (&pos)[4], SDL_Color color,
                                  SDL_Rect& area) const {
    SDL_FRect box;
    // Uses the same FillBox and ToRect as Fill, so the area reported is the one Fill writes.
    // Change them together, or the painter leaves pixels uncleared that nothing covers.
    if (!m_resizer || color.a < 255 || !FillBox(pos, box) || box.w < 1 || box.h < 1) return false;
    area = ToRect(box);
    return true;
}

bool SdlGeometryBatch::ImageCovers(const SDL_FPoint (&pos)[4], bool flipX, bool flipY, bool blend,
                                   SDL_Rect& area) const {
    RectShape shape;
    // Unblended, upright and unmirrored: a copy (or stretch) that sets every pixel of its box.
    if (!m_resizer || blend || flipX || !AsRectangle(pos, shape) ||
        std::fabs(shape.angle) >= 1e-3 || flipY != shape.mirrored)
        return false;
    // Must match the snapping in Image, for the same reason as in FillCovers.
    SnapToPixels(shape.dst);
    if (shape.dst.w < 1 || shape.dst.h < 1) return false;
    area = ToRect(shape.dst);
    return true;
}

SDL_Surface* SdlGeometryBatch::WindowPixels() {
    // Only the software renderer (the one given a resizer) draws into the window surface;
    // and only where its pixels are the window's own, one to one.
    if (!m_resizer || SDL_GetRenderTarget(m_renderer)) return nullptr;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(m_renderer, &sx, &sy);
    SDL_Rect viewport;
    SDL_RenderGetViewport(m_renderer, &viewport);
    // With a scale or an offset viewport, drawing coordinates would no longer be surface
    // coordinates.
    if (sx != 1 || sy != 1 || viewport.x != 0 || viewport.y != 0) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(m_renderer);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    // BlendRow reads pixels as 32-bit values with red in bits 16 to 23, green in 8 to 15 and blue
    // in 0 to 7, so other layouts are left to SDL.
    if (!surface || surface->format->BytesPerPixel != 4 || surface->format->Rmask != 0x00FF0000 ||
        surface->format->Gmask != 0x0000FF00 || surface->format->Bmask != 0x000000FF)
        return nullptr;
    if (SDL_RenderFlush(m_renderer) != 0) return nullptr;  // what was queued lands first
    return surface;
}

bool SdlGeometryBatch::BlendTintedIntoWindow(const SdlTexture& image, const SDL_Rect& texels,
                                             const SdlCopyKind& kind, SDL_Color color,
                                             const SDL_FRect& dst) {
    Uint32 format = 0;
    if (SDL_QueryTexture(image.texture, &format, nullptr, nullptr, nullptr) != 0 ||
        !BlendsLikeSdl(format, color))
        return false;
    // Asked before the copy is requested, so none is prepared that could not be drawn.
    if (!WindowPixels()) return false;
    SDL_Point at{0, 0};
    // Tinted may set `at`, the offset of the copy's corner from the corner of dst.
    const SDL_Surface* copy = m_resizer->Tinted(image, texels, kind, color, &at);
    return copy && BlendCopyIntoWindow(*copy, at, dst, true);
}

bool SdlGeometryBatch::BlendStraightIntoWindow(const SdlTexture& image, const SDL_Rect& texels,
                                               const SdlCopyKind& kind, const SDL_FRect& dst) {
    // SDL blends what it copies with this arithmetic only for ARGB texels: its own copies
    // are, a texture drawn as it is may not be.
    const bool asItIs = kind.w == texels.w && kind.h == texels.h && !kind.flipX && !kind.flipY;
    Uint32 format = 0;
    if (asItIs && (SDL_QueryTexture(image.texture, &format, nullptr, nullptr, nullptr) != 0 ||
                   format != SDL_PIXELFORMAT_ARGB8888))
        return false;
    if (!WindowPixels()) return false;
    const SDL_Surface* copy = m_resizer->Straight(image, texels, kind);
    return copy && BlendCopyIntoWindow(*copy, {0, 0}, dst, false);
}

bool SdlGeometryBatch::BlendCopyIntoWindow(const SDL_Surface& copy, SDL_Point at,
                                           const SDL_FRect& dst, bool premultiplied) {
    SDL_Surface* surface = WindowPixels();
    if (!surface) return false;
    SDL_Rect bounds{0, 0, surface->w, surface->h};
    // Writing to the surface bypasses the renderer's clip, so it is applied here. m_clip can be
    // used as it is because WindowPixels insists on scale 1 and a viewport at the origin.
    if (m_clipOn && !SDL_IntersectRect(&bounds, &m_clip, &bounds)) return true;  // all clipped
    const SDL_Rect to{static_cast<int>(dst.x) + at.x, static_cast<int>(dst.y) + at.y, copy.w,
                      copy.h};
    SDL_Rect r;
    if (!SDL_IntersectRect(&to, &bounds, &r)) return true;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // The offsets skip the part of the copy that was cut away: with to.x at -5 and r.x at 0,
    // reading starts at column 5.
    if (premultiplied)
        BlendPremultiplied(copy, r.x - to.x, r.y - to.y, *surface, r);
    else
        BlendStraight(copy, r.x - to.x, r.y - to.y, *surface, r);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    ++m_drawCalls;
    return true;
}

bool SdlGeometryBatch::BlendIntoWindow(const SDL_Rect* rects, int count, SDL_Color color) {
    SDL_Surface* surface = WindowPixels();
    if (!surface) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    SDL_Rect bounds{0, 0, surface->w, surface->h};
    // An empty clip gives empty bounds, so each rectangle is skipped and the result is still true,
    // which keeps SDL from being asked to draw.
    if (m_clipOn && !SDL_IntersectRect(&bounds, &m_clip, &bounds)) bounds = {0, 0, 0, 0};
    // SDL's blended fill: each channel c becomes c * (255 - a) / 255 + colour * a / 255.
    const Uint32 keep = 255u - color.a;
    // The colour's share is the same for every pixel, so it is worked out once, rounded down.
    // Colour 200 at alpha 128 adds 100, and a pixel of 100 keeps 100 * 127 / 255 = 49, giving 149.
    const Uint32 addR = Uint32{color.r} * color.a / 255, addG = Uint32{color.g} * color.a / 255,
                 addB = Uint32{color.b} * color.a / 255;
    // Rectangles are blended one after another, so where two overlap the colour is applied twice.
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (!SDL_IntersectRect(&rects[i], &bounds, &r)) continue;
        for (int y = r.y; y < r.y + r.h; ++y) {
            // Rows are pitch bytes apart, which may be more than the width times four.
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                                    static_cast<ptrdiff_t>(y) * surface->pitch) +
                          r.x;
            BlendRow(row, r.w, keep, addR, addG, addB);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    ++m_drawCalls;
    return true;
}

void SdlGeometryBatch::FillRects(const SDL_Rect* rects, int count, SDL_Color color) {
    // A fully transparent fill changes nothing, so it does not even break up the gathered run.
    if (count <= 0 || color.a == 0) return;
    Flush();
    if (color.a < 255 && BlendIntoWindow(rects, count, color)) return;
    // Opaque black comes this way too: keep is then 0, and multiplying by it leaves black.
    if (color.r == 0 && color.g == 0 && color.b == 0) {
        // Black blended at alpha a is the pixel times (255 - a) / 255, which a multiply
        // gives with the same rounding and less work per pixel.
        const Uint8 keep = static_cast<Uint8>(255 - color.a);
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_MOD);
        SDL_SetRenderDrawColor(m_renderer, keep, keep, keep, 255);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer,
                                   color.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    }
    SDL_RenderFillRects(m_renderer, rects, count);
    ++m_drawCalls;
}

void SdlGeometryBatch::Triangles(const SDL_Vertex* vertices, int count) {
    Begin(nullptr, true);
    int base = static_cast<int>(m_vertices.size());
    // Vertices are not shared, so indices simply follow on. The count must be a multiple of three,
    // since the batch's indices are read three to a triangle.
    for (int i = 0; i < count; ++i) {
        m_vertices.push_back(vertices[i]);
        m_indices.push_back(base + i);
    }
}

void SdlGeometryBatch::SetClip(const SDL_Rect* clip) {
    // Compared by value, so setting an equal rectangle again does not split the run.
    bool same = clip ? (m_clipOn && clip->x == m_clip.x && clip->y == m_clip.y &&
                        clip->w == m_clip.w && clip->h == m_clip.h)
                     : !m_clipOn;
    if (same) return;
    // What was gathered belongs to the old clip and has to be drawn before it changes.
    Flush();
    m_clipOn = clip != nullptr;
    if (clip) m_clip = *clip;
    SDL_RenderSetClipRect(m_renderer, clip);
}

void SdlGeometryBatch::Flush() {
    // Makes repeated calls free and keeps empty runs out of the draw call count.
    if (m_indices.empty()) return;
    SDL_BlendMode mode = m_blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    // SDL takes the blend mode of textured geometry from the texture, and that of plain geometry
    // from the renderer's draw state.
    if (m_texture)
        SDL_SetTextureBlendMode(m_texture, mode);
    else
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
    SDL_RenderGeometry(m_renderer, m_texture, m_vertices.data(),
                       static_cast<int>(m_vertices.size()), m_indices.data(),
                       static_cast<int>(m_indices.size()));
    ++m_drawCalls;
    // Clearing keeps the vectors' capacity, so later runs reuse the memory.
    m_vertices.clear();
    m_indices.clear();
}

}  // namespace engine
