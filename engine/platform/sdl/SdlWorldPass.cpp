#include "engine/platform/sdl/SdlWorldPass.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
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

}  // namespace

void SdlWorldPass::Draw(const Camera& camera) {
    m_items.clear();
    m_boxItems.clear();
    m_faces.clear();
    m_drawn = 0;
    CollectSprites(camera);
    CollectBoxes(camera);
    auto before = [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.creation < b.creation;
    };
    std::stable_sort(m_items.begin(), m_items.end(), before);
    // Box faces keep their own painting order; sprites go in between by the usual rule.
    const std::vector<int> boxOrder =
        PaintOrder(m_faces, camera.Transform().Position(), camera.Transform().Forward(),
                   camera.IsOrthographic());
    size_t sprite = 0;
    for (int index : boxOrder) {
        const Item& face = m_boxItems[index];
        for (; sprite < m_items.size() && before(m_items[sprite], face); ++sprite)
            DrawSprite(camera, *m_items[sprite].sprite);
        DrawBoxFace(camera, *face.box, face.face);
    }
    for (; sprite < m_items.size(); ++sprite) DrawSprite(camera, *m_items[sprite].sprite);
}

void SdlWorldPass::CollectSprites(const Camera& camera) {
    for (const SpriteRenderer* r : SpriteRenderer::All()) {
        if (!r || !r->IsActiveAndEnabled() || !r->GetSprite()) continue;
        if (r->GetColor().a <= 0) continue;
        float depth = camera.WorldToCameraPoint(r->Transform().Position()).z;
        if (depth < camera.NearClip() || depth > camera.FarClip()) continue;
        m_items.push_back({r->SortingOrder(), depth, r->Owner().CreationIndex(), r, nullptr, 0});
    }
}

void SdlWorldPass::CollectBoxes(const Camera& camera) {
    const Vector3 eye = camera.Transform().Position();
    const Vector3 forward = camera.Transform().Forward();
    for (const BoxMesh* box : FindAll<BoxMesh>()) {
        if (!box->IsEnabled() || box->GetColor().a <= 0) continue;
        auto corners = BoxCorners(*box);
        for (int f = 0; f < 6; ++f) {
            const Vector3& a = corners[kFace[f][0]];
            Vector3 normal = Vector3::Cross(corners[kFace[f][1]] - a, corners[kFace[f][3]] - a);
            Vector3 centre =
                (a + corners[kFace[f][1]] + corners[kFace[f][2]] + corners[kFace[f][3]]) * 0.25f;
            Vector3 view = camera.IsOrthographic() ? forward : centre - eye;
            if (Vector3::Dot(normal, view) >= 0) continue;  // faces away
            float depth = camera.WorldToCameraPoint(centre).z;
            if (depth > camera.FarClip()) continue;
            PaintFace paint{{a, corners[kFace[f][1]], corners[kFace[f][2]], corners[kFace[f][3]]},
                            normal.Normalized(),
                            depth,
                            {},
                            {}};
            bool first = true;
            for (const Vector3& c : paint.corners) {
                Vector3 s = camera.WorldToScreenPoint(c);
                Vector2 p{s.x, s.y};
                paint.screenMin = first ? p
                                        : Vector2{std::min(paint.screenMin.x, p.x),
                                                  std::min(paint.screenMin.y, p.y)};
                paint.screenMax = first ? p
                                        : Vector2{std::max(paint.screenMax.x, p.x),
                                                  std::max(paint.screenMax.y, p.y)};
                first = false;
            }
            m_faces.push_back(paint);
            m_boxItems.push_back({0, depth, box->Owner().CreationIndex(), nullptr, box, f});
        }
    }
}

void SdlWorldPass::DrawSprite(const Camera& camera, const SpriteRenderer& r) {
    const Sprite& sprite = *r.GetSprite();
    const SdlTexture* texture = m_textures.Get(sprite.TexturePath());
    if (!texture) return;
    auto corners = r.WorldCorners();
    SDL_FPoint pos[4];
    for (int i = 0; i < 4; ++i)
        if (!Project(camera, corners[i], pos[i])) return;
    Color c = r.GetColor();
    m_batch.Image(*texture, TexelRect(sprite), r.FlipX(), r.FlipY(), pos, ToSdl(c),
                  !(texture->opaque && c.a >= 1));
    ++m_drawn;
}

void SdlWorldPass::DrawBoxFace(const Camera& camera, const BoxMesh& box, int face) {
    auto corners = BoxCorners(box);
    SDL_FPoint pos[4];
    for (int i = 0; i < 4; ++i)
        if (!Project(camera, corners[kFace[face][i]], pos[i])) return;
    const Vector3& a = corners[kFace[face][0]];
    Vector3 normal =
        Vector3::Cross(corners[kFace[face][1]] - a, corners[kFace[face][3]] - a).Normalized();
    float light = kAmbient + kDiffuse * std::max(0.0f, Vector3::Dot(normal, kTowardLight));
    Color c = box.GetColor();
    Color shaded{c.r * light, c.g * light, c.b * light, c.a};
    const SDL_FPoint uv[4] = {};
    m_batch.Quad(nullptr, pos, uv, ToSdl(shaded), c.a < 1);
    ++m_drawn;
}

}  // namespace engine
