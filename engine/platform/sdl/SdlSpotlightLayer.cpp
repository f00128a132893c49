/*
 * Watches whether the spotlight holds still and, once it does, splits its dim into plain
 * rectangles and one small texture for the soft ring and hole. Get compares the shape with the
 * last one and counts consecutive frames; the second such frame triggers Prepare, which fills the
 * layer. A changed shape drops the layer and starts the count again. The rectangles and the ring
 * must not overlap, since both are blended and a pixel covered twice would come out too dark.
 */
#include "engine/platform/sdl/SdlSpotlightLayer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool Same(const SpotlightShape& a, const SpotlightShape& b) {
    // Exact float comparison is intended: even the smallest movement has to count as a change, or
    // a stale layer would be shown.
    return a.area.x == b.area.x && a.area.y == b.area.y && a.area.w == b.area.w &&
           a.area.h == b.area.h && a.centre.x == b.centre.x && a.centre.y == b.centre.y &&
           a.radius == b.radius && a.fade == b.fade && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

// The dim's alpha at the pixel whose top left corner is (x, y), in window pixels.
Uint8 AlphaAt(const SpotlightShape& s, int x, int y) {
    const float radius = std::max(0.0f, s.radius), fade = std::max(0.0f, s.fade);
    // Measured from the pixel's centre, hence the half.
    const float dx = static_cast<float>(x) + 0.5f - s.centre.x;
    const float dy = static_cast<float>(y) + 0.5f - s.centre.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Zero fade takes a hard edge and avoids dividing by zero. With radius 100, fade 20 and alpha
    // 192, a distance of 105 gives t 0.25, smoothed to 0.156, so alpha 30.
    float t = fade > 0 ? std::clamp((d - radius) / fade, 0.0f, 1.0f) : (d >= radius ? 1.0f : 0.0f);
    t = t * t * (3 - 2 * t);
    return static_cast<Uint8>(std::lround(static_cast<float>(s.color.a) * t));
}

}  // namespace

SdlSpotlightLayer::~SdlSpotlightLayer() {
    Drop();
}

// The shape and the streak stay, so after a failed Prepare the next Get with the same shape tries
// again.
void SdlSpotlightLayer::Drop() {
    if (m_layer.ring) SDL_DestroyTexture(m_layer.ring);
    m_layer = {};
    m_prepared = false;
}

const SpotlightLayer* SdlSpotlightLayer::Get(const SpotlightShape& shape, uint64_t frame) {
    if (shape.area.w <= 0 || shape.area.h <= 0) return nullptr;
    if (m_hasShape && Same(shape, m_shape)) {
        // A second call in the same frame, or one after a gap, leaves the streak unchanged. The
        // same shape at frames 10 and 11 reaches 2 and is prepared at 11.
        if (m_lastFrame + 1 == frame) ++m_streak;
    } else {
        Drop();
        m_shape = shape;
        m_hasShape = true;
        m_streak = 1;
    }
    m_lastFrame = frame;
    if (!m_prepared && m_streak >= 2) Prepare();
    return m_prepared ? &m_layer : nullptr;
}

void SdlSpotlightLayer::Prepare() {
    const SpotlightShape& s = m_shape;
    const SDL_Rect& a = s.area;
    const Uint8 full = s.color.a;
    // Set before the work because a layer without a ring is also complete; only a failed texture
    // undoes it, through Drop.
    m_prepared = true;
    // The square around the outer radius, inside the area; all else is at full alpha.
    const float outer = std::max(0.0f, s.radius) + std::max(0.0f, s.fade) + 1;
    const int x0 = std::max(a.x, static_cast<int>(std::floor(s.centre.x - outer)));
    const int x1 = std::min(a.x + a.w, static_cast<int>(std::ceil(s.centre.x + outer)));
    const int y0 = std::max(a.y, static_cast<int>(std::floor(s.centre.y - outer)));
    const int y1 = std::min(a.y + a.h, static_cast<int>(std::ceil(s.centre.y + outer)));
    // The ring's square misses the area, so one fill covers everything.
    if (x1 <= x0 || y1 <= y0) {
        m_layer.dim.push_back(a);
        return;
    }
    auto dim = [&](int x, int y, int w, int h) {
        if (w > 0 && h > 0) m_layer.dim.push_back({x, y, w, h});
    };
    // Above and below take the full width, left and right only the rows between, so the four never
    // overlap.
    dim(a.x, a.y, a.w, y0 - a.y);          // above
    dim(a.x, y1, a.w, a.y + a.h - y1);     // below
    dim(a.x, y0, x0 - a.x, y1 - y0);       // left
    dim(x1, y0, a.x + a.w - x1, y1 - y0);  // right

    // Inside the square, each row's fully dimmed pixels are its two ends (alpha grows with
    // the distance from the centre), so they join the fills; the ring keeps the rest.
    const int w = x1 - x0, h = y1 - y0;
    // Zero means transparent: the ends of a row that go to the fills stay clear in the ring's
    // texture and are not dimmed twice.
    std::vector<Uint32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    const Uint32 rgb = (Uint32{s.color.r} << 16) | (Uint32{s.color.g} << 8) | s.color.b;
    // Starting values for an empty range. ringBottom is the last row itself, while ringRight is
    // one past the last column.
    int ringTop = h, ringBottom = -1, ringLeft = w, ringRight = -1;
    for (int y = 0; y < h; ++y) {
        Uint32* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        int left = 0;
        while (left < w && AlphaAt(s, x0 + left, y0 + y) == full) ++left;
        if (left == w) {
            dim(x0, y0 + y, w, 1);
            continue;
        }
        int right = w;
        while (right > left && AlphaAt(s, x0 + right - 1, y0 + y) == full) --right;
        // In a row 10 wide with left 2 and right 8, two pixels at either end become fills and the
        // ring keeps 2 to 7.
        dim(x0, y0 + y, left, 1);
        dim(x0 + right, y0 + y, w - right, 1);
        for (int x = left; x < right; ++x) {
            const Uint8 alpha = AlphaAt(s, x0 + x, y0 + y);
            // A pixel at full alpha between the ends is drawn by the ring as before.
            row[x] = (Uint32{alpha} << 24) | rgb;
        }
        ringTop = std::min(ringTop, y);
        ringBottom = y;
        ringLeft = std::min(ringLeft, left);
        ringRight = std::max(ringRight, right);
    }
    // No row had a pixel for the ring, so the fills are the whole layer.
    if (ringBottom < ringTop) return;
    const int rw = ringRight - ringLeft, rh = ringBottom - ringTop + 1;
    m_layer.ring =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, rw, rh);
    if (!m_layer.ring) {
        Drop();  // the geometry is drawn instead
        return;
    }
    SDL_Rect part{ringLeft, ringTop, rw, rh};
    // Uploads just the ring's bounds from the larger buffer: the pointer starts at its first
    // texel, and the pitch remains that of the full square.
    SDL_UpdateTexture(m_layer.ring, nullptr,
                      pixels.data() + static_cast<size_t>(ringTop) * static_cast<size_t>(w) +
                          static_cast<size_t>(ringLeft),
                      w * 4);
    SDL_SetTextureBlendMode(m_layer.ring, SDL_BLENDMODE_BLEND);
    m_layer.ringArea = {x0 + part.x, y0 + part.y, rw, rh};
}

}  // namespace engine
