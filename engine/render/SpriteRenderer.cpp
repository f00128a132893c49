/*
 * Keeps a list of live sprite renderers and computes the quad each one covers. The constructor and
 * destructor add to and remove from a registry held by Runtime. Both, like a change of sorting
 * order, mark the Physics2D order dirty. Geometry flows from the sprite's local rect, through the
 * flips, to world corners and then to bounds.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/LiveList.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

namespace {
LiveList<SpriteRenderer>& Registry() {
    return Runtime::Get<LiveList<SpriteRenderer>>();
}
}  // namespace

// Colliders on the same object take their query order from this renderer.
SpriteRenderer::SpriteRenderer() {
    Registry().Add(this, m_liveSlot);
    Physics2D::MarkOrderDirty();
}

SpriteRenderer::~SpriteRenderer() {
    Registry().Remove(m_liveSlot);
    Physics2D::MarkOrderDirty();
}

const std::vector<SpriteRenderer*>& SpriteRenderer::All() {
    return Registry().Items();
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& type) {
    type.Field("sprite", &SpriteRenderer::m_sprite)
        .Field("color", &SpriteRenderer::m_color)
        .Field("flipX", &SpriteRenderer::m_flipX)
        .Field("flipY", &SpriteRenderer::m_flipY)
        .Field("sortingOrder", &SpriteRenderer::m_sortingOrder);
}

void SpriteRenderer::SetSortingOrder(int order) {
    // Setting the same order again must not cost a re-sort, so it returns before marking anything
    // dirty.
    if (order == m_sortingOrder) return;
    m_sortingOrder = order;
    Physics2D::MarkOrderDirty();
}

engine::Rect SpriteRenderer::LocalRect() const {
    if (!m_sprite) return {};
    engine::Rect r = m_sprite->LocalRect();
    // Mirroring about the pivot turns the old right edge into the new left one. A rect from -0.5
    // to 1.5 gets x = -1.5 and, its width unchanged, spans -1.5 to 0.5.
    if (m_flipX) r.x = -r.XMax();
    if (m_flipY) r.y = -r.YMax();
    return r;
}

std::array<Vector3, 4> SpriteRenderer::WorldCorners() const {
    engine::Rect r = LocalRect();
    const Matrix4& m = Transform().LocalToWorld();
    return {m.MultiplyPoint({r.XMin(), r.YMin(), 0}), m.MultiplyPoint({r.XMin(), r.YMax(), 0}),
            m.MultiplyPoint({r.XMax(), r.YMax(), 0}), m.MultiplyPoint({r.XMax(), r.YMin(), 0})};
}

engine::Bounds SpriteRenderer::Bounds() const {
    if (!m_sprite) return {Transform().Position(), {}};
    auto corners = WorldCorners();
    // Starts at a corner rather than at the world origin, which would otherwise be drawn into the
    // box. For a rotated quad the result is the enclosing box.
    engine::Bounds b{corners[0], {}};
    for (const Vector3& c : corners) b.Encapsulate(c);
    return b;
}

}  // namespace engine
