#include "engine/platform/sdl/SdlWorldPass.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/sdl/SdlGeometryBatch.h"
#include "engine/platform/sdl/SdlTexels.h"
#include "engine/platform/sdl/SdlTextureCache.h"
#include "engine/render/BoxMesh.h"
#include "engine/render/Camera.h"
#include "engine/render/FaceOrder.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

// Box corners as signs of the half size; faces as corner indices, counter-clockwise seen
// from outside, so that the cross product of the first two edges points outwards.
constexpr float kCorner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                 {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
constexpr int kFace[6][4] = {
    {0, 3, 2, 1},  // -z
    {4, 5, 6, 7},  // +z
    {0, 4, 7, 3},  // -x
    {1, 2, 6, 5},  // +x
    {0, 1, 5, 4},  // -y
    {3, 7, 6, 2},  // +y
};

// Light from above, to the left and in front of a camera looking along +z.
const Vector3 kTowardLight = Vector3{-0.35f, 0.8f, -0.5f}.Normalized();
constexpr float kAmbient = 0.45f;
constexpr float kDiffuse = 0.55f;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

std::array<Vector3, 8> BoxCorners(const BoxMesh& box) {
    Vector3 half = box.Size() * 0.5f;
    const Matrix4& m = box.Transform().LocalToWorld();
    std::array<Vector3, 8> out;
    for (int i = 0; i < 8; ++i)
        out[i] = m.MultiplyPoint(
            {kCorner[i][0] * half.x, kCorner[i][1] * half.y, kCorner[i][2] * half.z});
    return out;
}

// Screen position in window pixels (origin top left); false when behind the near plane.
bool Project(const Camera& camera, Vector3 world, SDL_FPoint& out) {
    Vector3 s = camera.WorldToScreenPoint(world);
    if (!camera.IsOrthographic() && s.z < camera.NearClip()) return false;
    out = {s.x, static_cast<float>(Screen::Height()) - s.y};
    return true;
}

// The quad's outline in screen pixels (origin bottom left), cut where it passes behind the
// camera's near plane, so that a wall beside the camera is drawn up to the screen's edge
// rather than left out. Returns the number of corners (0 when nothing is in front).
int ScreenOutline(const Camera& camera, const std::array<Vector3, 4>& quad, Vector2 (&out)[6]) {
    const float near = camera.IsOrthographic() ? -1e30f : camera.NearClip();
    Vector3 local[4];
    for (int i = 0; i < 4; ++i) local[i] = camera.WorldToCameraPoint(quad[i]);
    Vector3 kept[6];
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3 a = local[i], b = local[(i + 1) % 4];
        const bool aIn = a.z >= near, bIn = b.z >= near;
        if (aIn) kept[count++] = a;
        if (aIn != bIn) kept[count++] = Vector3::Lerp(a, b, (near - a.z) / (b.z - a.z));
    }
    for (int i = 0; i < count; ++i) {
        const Vector3 s = camera.WorldToScreenPoint(camera.CameraToWorldPoint(kept[i]));
        out[i] = {s.x, s.y};
    }
    return count;
}

}  // namespace

bool SdlWorldPass::Before(const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.creation < b.creation;
}

void SdlWorldPass::Collect(const Camera& camera) {
    m_items.clear();
    m_boxItems.clear();
    m_faces.clear();
    CollectSprites(camera);
    CollectBoxes(camera);
    std::stable_sort(m_items.begin(), m_items.end(), Before);
    // Box faces keep their own painting order; sprites go in between by the usual rule.
    m_boxOrder = PaintOrder(m_faces, camera.Transform().Position(), camera.Transform().Forward(),
                            camera.IsOrthographic());
}

void SdlWorldPass::AddCovers(const Camera& camera, std::vector<SDL_Rect>& covers) {
    for (const Item& item : m_items) {
        SDL_FPoint pos[4];
        const SdlTexture* texture = SpriteQuad(camera, *item.sprite, pos);
        if (!texture) continue;
        const SpriteRenderer& r = *item.sprite;
        SDL_Rect area;
        if (m_batch.ImageCovers(pos, r.FlipX(), r.FlipY(),
                                !(texture->opaque && r.GetColor().a >= 1), area))
            covers.push_back(area);
    }
}

void SdlWorldPass::Draw(const Camera& camera) {
    m_drawn = 0;
    size_t sprite = 0;
    for (int index : m_boxOrder) {
        const Item& face = m_boxItems[index];
        for (; sprite < m_items.size() && Before(m_items[sprite], face); ++sprite)
            DrawSprite(camera, *m_items[sprite].sprite);
        DrawBoxFace(face, m_faces[index]);
    }
    for (; sprite < m_items.size(); ++sprite) DrawSprite(camera, *m_items[sprite].sprite);
}

void SdlWorldPass::CollectSprites(const Camera& camera) {
    for (const SpriteRenderer* r : SpriteRenderer::All()) {
        if (!r || !r->IsActiveAndEnabled() || !r->GetSprite()) continue;
        if (r->GetColor().a <= 0) continue;
        float depth = camera.WorldToCameraPoint(r->Transform().Position()).z;
        if (depth < camera.NearClip() || depth > camera.FarClip()) continue;
        m_items.push_back(
            {r->SortingOrder(), depth, r->Owner().CreationIndex(), r, nullptr, 0, {}});
    }
}

void SdlWorldPass::CollectBoxes(const Camera& camera) {
    const Vector3 eye = camera.Transform().Position();
    const Vector3 forward = camera.Transform().Forward();
    for (const BoxMesh* box : BoxMesh::OnActiveObjects()) {
        if (!box->IsEnabled() || box->GetColor().a <= 0) continue;
        auto corners = BoxCorners(*box);
        for (int f = 0; f < 6; ++f) {
            PaintFace paint;
            for (int k = 0; k < 4; ++k) paint.corners[k] = corners[kFace[f][k]];
            const Vector3& a = paint.corners[0];
            Vector3 normal = Vector3::Cross(paint.corners[1] - a, paint.corners[3] - a);
            Vector3 centre = (a + paint.corners[1] + paint.corners[2] + paint.corners[3]) * 0.25f;
            Vector3 view = camera.IsOrthographic() ? forward : centre - eye;
            if (Vector3::Dot(normal, view) >= 0) continue;  // faces away
            paint.normal = normal.Normalized();
            paint.depth = camera.WorldToCameraPoint(centre).z;
            if (paint.depth > camera.FarClip()) continue;
            Vector2 outline[6];
            const int count = ScreenOutline(camera, paint.corners, outline);
            if (count < 3) continue;  // wholly behind the near plane
            paint.SetOutline(outline, count);
            const float light =
                kAmbient + kDiffuse * std::max(0.0f, Vector3::Dot(paint.normal, kTowardLight));
            const Color c = box->GetColor();
            m_faces.push_back(paint);
            m_boxItems.push_back({0, paint.depth, box->Owner().CreationIndex(), nullptr, box, f,
                                  Color{c.r * light, c.g * light, c.b * light, c.a}});
        }
    }
}

const SdlTexture* SdlWorldPass::SpriteQuad(const Camera& camera, const SpriteRenderer& r,
                                           SDL_FPoint (&pos)[4]) {
    const SdlTexture* texture = m_textures.Get(r.GetSprite()->TexturePath());
    if (!texture) return nullptr;
    auto corners = r.WorldCorners();
    for (int i = 0; i < 4; ++i)
        if (!Project(camera, corners[i], pos[i])) return nullptr;
    return texture;
}

void SdlWorldPass::DrawSprite(const Camera& camera, const SpriteRenderer& r) {
    SDL_FPoint pos[4];
    const SdlTexture* texture = SpriteQuad(camera, r, pos);
    if (!texture) return;
    Color c = r.GetColor();
    m_batch.Image(*texture, TexelRect(*r.GetSprite()), r.FlipX(), r.FlipY(), pos, ToSdl(c),
                  !(texture->opaque && c.a >= 1));
    ++m_drawn;
}

void SdlWorldPass::DrawBoxFace(const Item& item, const PaintFace& face) {
    // A fan over the outline, which is convex.
    const SDL_Color colour = ToSdl(item.shade);
    const float height = static_cast<float>(Screen::Height());
    auto vertex = [&](int i) {
        return SDL_Vertex{{face.outline[i].x, height - face.outline[i].y}, colour, {0, 0}};
    };
    SDL_Vertex triangles[12];
    int n = 0;
    for (int i = 1; i + 1 < face.outlineSize; ++i) {
        triangles[n++] = vertex(0);
        triangles[n++] = vertex(i);
        triangles[n++] = vertex(i + 1);
    }
    m_batch.Triangles(triangles, n);
    ++m_drawn;
}

}  // namespace engine
