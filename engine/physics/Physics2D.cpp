#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/LiveList.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/DrawOrder.h"

namespace engine {

namespace detail {
// The query loop works on cached shapes without re-checking transforms per collider.
struct Collider2DAccess {
    static bool Refresh(const Collider2D& c) { return c.Refresh(); }
    static bool Contains(const Collider2D& c, Vector2 p) { return c.ContainsWorld(p); }
    // The transform and shape versions of the collider's cached world shape.
    static std::pair<uint64_t, uint64_t> Stamp(const Collider2D& c) {
        return {c.m_seenTransformVersion, c.m_seenShapeVersion};
    }
};
}  // namespace detail

namespace {

using detail::Collider2DAccess;

struct Entry {
    float minX, minY, maxX, maxY;
    int order;
    float z;
    uint64_t creation;
    Collider2D* collider;
    bool loose;  // moved since the grid was built: tested from the loose list instead
    // The collider's cache may be refreshed by others; this is what the entry reflects.
    std::pair<uint64_t, uint64_t> stamp;
};

// Front to back: higher sorting order, then lower z, then later creation.
bool Before(const Entry& a, const Entry& b) {
    if (a.order != b.order) return a.order > b.order;
    if (a.z != b.z) return a.z < b.z;
    return a.creation > b.creation;
}

struct State {
    LiveList<Collider2D> live;
    std::vector<Collider2D*> colliders;  // the live list, compacted at every membership change
    bool membershipDirty = true;
    bool orderDirty = true;
    bool shapesDirty = true;
    uint64_t seenTransformVersion = 0;

    std::vector<Entry> entries;
    // Uniform grid in compressed rows: the entries of cell i are
    // cellItems[cellStart[i] .. cellStart[i + 1]).
    float gridMinX = 0, gridMinY = 0, gridMaxX = 0, gridMaxY = 0;
    float invCellW = 1, invCellH = 1;
    int nx = 0, ny = 0;
    std::vector<uint32_t> cellStart, cellItems;
    std::vector<uint32_t> wide;  // entries spanning much of the grid, tested for every query
    std::vector<uint32_t> loose;
};

// Colliders that moved are re-tested one by one until this many have; then the grid is
// rebuilt. Keeps a dragged object from costing a rebuild per frame.
constexpr size_t kMaxLoose = 32;

State& S() {
    return Runtime::Get<State>();
}

// In double and clamped before the cast, so that no coordinate or span overflows it; one
// outside the grid (or NaN) gives an edge cell.
int CellIndex(float v, float min, float invCell, int count) {
    double c = (static_cast<double>(v) - min) * invCell;
    if (!(c > 0)) return 0;
    return c < count ? static_cast<int>(c) : count - 1;
}
int CellX(const State& s, float x) {
    return CellIndex(x, s.gridMinX, s.invCellW, s.nx);
}
int CellY(const State& s, float y) {
    return CellIndex(y, s.gridMinY, s.invCellH, s.ny);
}

// A shape that is not finite (an infinite size or scale, NaN anywhere) is hit by nothing:
// its entry gets empty bounds, which no point is inside and the grid leaves out.
void SetShape(Entry& e, const Bounds& b) {
    Vector3 lo = b.Min(), hi = b.Max();
    bool finite = std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(hi.x) &&
                  std::isfinite(hi.y) && std::isfinite(b.center.z);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    e.minX = finite ? lo.x : kInf;
    e.minY = finite ? lo.y : kInf;
    e.maxX = finite ? hi.x : -kInf;
    e.maxY = finite ? hi.y : -kInf;
    e.z = finite ? b.center.z : 0;
}
bool IsEmpty(const Entry& e) {
    return !(e.minX <= e.maxX && e.minY <= e.maxY);
}
bool IsFinite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void BuildGrid(State& s) {
    s.cellStart.clear();
    s.cellItems.clear();
    s.wide.clear();
    s.loose.clear();
    for (Entry& e : s.entries) e.loose = false;
    size_t n = s.entries.size();
    s.nx = s.ny = 0;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    float minX = kInf, minY = kInf, maxX = -kInf, maxY = -kInf;
    size_t placed = 0;
    for (const Entry& e : s.entries) {
        if (IsEmpty(e)) continue;
        ++placed;
        minX = std::min(minX, e.minX);
        minY = std::min(minY, e.minY);
        maxX = std::max(maxX, e.maxX);
        maxY = std::max(maxY, e.maxY);
    }
    if (placed == 0) return;
    double w = std::max(static_cast<double>(maxX) - minX, 1e-3);
    double h = std::max(static_cast<double>(maxY) - minY, 1e-3);
    // About one cell per collider, shaped like the covered area.
    double cells = static_cast<double>(placed);
    int nx = static_cast<int>(std::lround(std::clamp(std::sqrt(cells * w / h), 1.0, 128.0)));
    int ny = static_cast<int>(std::lround(std::clamp(cells / nx, 1.0, 128.0)));
    s.gridMinX = minX;
    s.gridMinY = minY;
    s.gridMaxX = maxX;
    s.gridMaxY = maxY;
    s.nx = nx;
    s.ny = ny;
    s.invCellW = static_cast<float>(nx / w);
    s.invCellH = static_cast<float>(ny / h);
    size_t total = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    size_t wideLimit = std::max<size_t>(16, total / 4);

    std::vector<uint32_t> counts(total + 1, 0);
    std::vector<uint8_t> isWide(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = s.entries[i];
        if (IsEmpty(e)) continue;
        int x0 = CellX(s, e.minX), x1 = CellX(s, e.maxX);
        int y0 = CellY(s, e.minY), y1 = CellY(s, e.maxY);
        size_t covered = static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(y1 - y0 + 1);
        if (covered > wideLimit) {
            isWide[i] = 1;
            s.wide.push_back(static_cast<uint32_t>(i));
            continue;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) ++counts[static_cast<size_t>(y * nx + x)];
    }
    s.cellStart.assign(total + 1, 0);
    for (size_t c = 0; c < total; ++c) s.cellStart[c + 1] = s.cellStart[c] + counts[c];
    s.cellItems.resize(s.cellStart[total]);
    std::vector<uint32_t> fill(s.cellStart.begin(), s.cellStart.end() - 1);
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = s.entries[i];
        if (isWide[i] || IsEmpty(e)) continue;
        int x0 = CellX(s, e.minX), x1 = CellX(s, e.maxX);
        int y0 = CellY(s, e.minY), y1 = CellY(s, e.maxY);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                s.cellItems[fill[static_cast<size_t>(y * nx + x)]++] = static_cast<uint32_t>(i);
    }
}

Entry MakeEntry(Collider2D* c) {
    Entry e{0, 0, 0, 0, 0, 0, c->Owner().CreationIndex(), c, false, Collider2DAccess::Stamp(*c)};
    SetShape(e, c->Bounds());
    if (auto* r = c->Owner().GetComponent<DrawOrder>()) e.order = r->SortingOrder();
    return e;
}

void Rebuild(State& s) {
    s.entries.clear();
    s.entries.reserve(s.colliders.size());
    for (Collider2D* c : s.colliders) s.entries.push_back(MakeEntry(c));
    BuildGrid(s);
}

void Update() {
    State& s = S();
    uint64_t version = Transform::LatestVersion();
    if (!s.membershipDirty && !s.orderDirty && !s.shapesDirty && version == s.seenTransformVersion)
        return;
    bool full = s.membershipDirty || s.orderDirty;
    if (s.membershipDirty) s.colliders = s.live.Items();
    s.seenTransformVersion = version;
    s.membershipDirty = s.orderDirty = s.shapesDirty = false;
    if (full) {
        for (Collider2D* c : s.colliders) Collider2DAccess::Refresh(*c);
        Rebuild(s);
        return;
    }
    // Same colliders in the same order as the entries: patch the ones that moved.
    for (size_t i = 0; i < s.colliders.size(); ++i) {
        Collider2DAccess::Refresh(*s.colliders[i]);
        Entry& e = s.entries[i];
        auto stamp = Collider2DAccess::Stamp(*s.colliders[i]);
        if (stamp == e.stamp) continue;
        e.stamp = stamp;
        SetShape(e, s.colliders[i]->Bounds());
        if (!e.loose) s.loose.push_back(static_cast<uint32_t>(i));
        e.loose = true;
    }
    if (s.loose.size() > kMaxLoose) BuildGrid(s);
}

template <class Fn>
void ForEachAt(Vector2 p, Fn&& fn) {
    if (!IsFinite(p)) return;
    State& s = S();
    auto test = [&](uint32_t i) {
        const Entry& e = s.entries[i];
        if (p.x < e.minX || p.x > e.maxX || p.y < e.minY || p.y > e.maxY) return;
        if (Collider2DAccess::Contains(*e.collider, p)) fn(e);
    };
    for (uint32_t i : s.loose) test(i);
    for (uint32_t i : s.wide)
        if (!s.entries[i].loose) test(i);
    if (s.nx == 0 || p.x < s.gridMinX || p.x > s.gridMaxX || p.y < s.gridMinY || p.y > s.gridMaxY)
        return;
    size_t cell = static_cast<size_t>(CellY(s, p.y) * s.nx + CellX(s, p.x));
    for (uint32_t k = s.cellStart[cell]; k < s.cellStart[cell + 1]; ++k) {
        uint32_t i = s.cellItems[k];
        if (!s.entries[i].loose) test(i);
    }
}

const Entry* FindEntry(const Collider2D& c) {
    for (const Entry& e : S().entries)
        if (e.collider == &c) return &e;
    return nullptr;
}

}  // namespace

Collider2D* Physics2D::OverlapPoint(Vector2 point) {
    Update();
    const Entry* best = nullptr;
    ForEachAt(point, [&](const Entry& e) {
        if (!best || Before(e, *best)) best = &e;
    });
    return best ? best->collider : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
    Update();
    std::vector<const Entry*> hits;
    ForEachAt(point, [&](const Entry& e) { hits.push_back(&e); });
    std::sort(hits.begin(), hits.end(),
              [](const Entry* a, const Entry* b) { return Before(*a, *b); });
    std::vector<Collider2D*> out;
    out.reserve(hits.size());
    for (const Entry* e : hits) out.push_back(e->collider);
    return out;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance) {
    std::vector<RaycastHit2D> out;
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(distance)) return out;
    float len = direction.Length();
    if (len <= 1e-12f || distance <= 0) {
        for (Collider2D* c : OverlapPointAll(origin)) out.push_back({c, origin, {}, 0});
        return out;
    }
    Update();
    Vector2 dir = direction / len;
    struct Hit {
        RaycastHit2D hit;
        const Entry* entry;
    };
    std::vector<Hit> hits;
    for (const Entry& e : S().entries) {
        if (IsEmpty(e)) continue;
        // Slab test against the entry's bounds before the exact shape.
        float t0 = 0, t1 = distance;
        const float o[2] = {origin.x, origin.y}, d[2] = {dir.x, dir.y};
        const float lo[2] = {e.minX, e.minY}, hi[2] = {e.maxX, e.maxY};
        bool miss = false;
        for (int a = 0; a < 2 && !miss; ++a) {
            if (std::fabs(d[a]) < 1e-12f) {
                miss = o[a] < lo[a] || o[a] > hi[a];
                continue;
            }
            float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            miss = t0 > t1;
        }
        if (miss) continue;
        Vector2 normal;
        float t = e.collider->RaycastDistance(origin, dir, distance, &normal);
        if (t < 0) continue;
        hits.push_back({{e.collider, origin + dir * t, normal, t}, &e});
    }
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
        return Before(*a.entry, *b.entry);
    });
    for (auto& h : hits) out.push_back(h.hit);
    return out;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance) {
    if (direction.Length() <= 1e-12f || distance <= 0) {
        Collider2D* c = OverlapPoint(origin);
        return c ? RaycastHit2D{c, origin, {}, 0} : RaycastHit2D{};
    }
    auto all = RaycastAll(origin, direction, distance);
    return all.empty() ? RaycastHit2D{} : all.front();
}

bool Physics2D::InFront(const Collider2D& a, const Collider2D& b) {
    Update();
    const Entry* ea = FindEntry(a);
    const Entry* eb = FindEntry(b);
    if (!ea || !eb) return ea != nullptr;
    return Before(*ea, *eb);
}

void Physics2D::MarkOrderDirty() {
    S().orderDirty = true;
}
void Physics2D::MarkShapesDirty() {
    S().shapesDirty = true;
}

size_t Physics2D::ColliderCount() {
    return S().live.Count();
}

void Physics2D::Register(Collider2D& collider) {
    State& s = S();
    collider.m_registered = true;
    s.live.Add(&collider, collider.m_physicsSlot);
    s.membershipDirty = true;
}

void Physics2D::Unregister(Collider2D& collider) {
    State& s = S();
    collider.m_registered = false;
    s.live.Remove(collider.m_physicsSlot);
    // Entries and the compacted list may point at the leaving collider; the next query
    // rebuilds them from the live list.
    s.colliders.clear();
    s.entries.clear();
    s.membershipDirty = true;
    s.nx = s.ny = 0;
    s.wide.clear();
    s.loose.clear();
}

}  // namespace engine
