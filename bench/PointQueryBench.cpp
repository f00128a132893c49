// A 2D point query against 1,000 colliders of mixed shapes, as pointer routing and the miss
// detector make on every tap.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

// Counts the background too: BuildScene makes 999 small colliders plus that one.
constexpr int kColliders = 1000;

// A stage-like picture 20 x 12 units with 1,000 small, overlapping, rotated colliders and
// one background collider behind them all.
std::vector<SceneObject*> BuildScene() {
    // A fixed seed gives the same scene on each run with the same standard library, so timings can
    // be compared. Adding or reordering draws changes every later shape.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-10, 10), y(-6, 6), angle(0, 360), size(0.3f, 1.5f);
    std::vector<SceneObject*> objects;
    for (int i = 0; i < kColliders - 1; ++i) {
        SceneObject& o = World::Get().CreateObject("c" + std::to_string(i));
        o.Transform().SetPosition({x(rng), y(rng), 0});
        o.Transform().SetLocalEulerAngles({0, 0, angle(rng)});
        o.AddComponent<SpriteRenderer>().SetSortingOrder(i % 7);
        // The 999 objects split evenly into 333 boxes, 333 circles and 333 polygons.
        switch (i % 3) {
            case 0:
                o.AddComponent<BoxCollider2D>().SetSize({size(rng), size(rng)});
                break;
            case 1:
                // Halved because size is a width: diameters then span 0.3 to 1.5, like the box
                // sides.
                o.AddComponent<CircleCollider2D>().SetRadius(size(rng) * 0.5f);
                break;
            default:
                o.AddComponent<PolygonCollider2D>().SetPoints({{0, 0},
                                                               {size(rng), 0},
                                                               {size(rng), size(rng)},
                                                               {0, size(rng)},
                                                               {-0.3f, 0.4f}});
        }
        // The background is not added to this list, so the move benchmark shifts small colliders
        // only.
        objects.push_back(&o);
    }
    SceneObject& bg = World::Get().CreateObject("background");
    // At z 1 while the small ones sit at z 0. Its 20 x 12 box covers the range the query points
    // are drawn from, so a query has at least this collider under it.
    bg.Transform().SetPosition({0, 0, 1});
    bg.AddComponent<BoxCollider2D>().SetSize({20, 12});
    return objects;
}

std::vector<Vector2> QueryPoints() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(-10, 10), y(-6, 6);
    // A power of two, so that the loops can wrap their index with & 1023: after 1023 comes 1024 &
    // 1023 = 0.
    std::vector<Vector2> points(1024);
    for (auto& p : points) p = {x(rng), y(rng)};
    return points;
}

void BM_OverlapPoint(benchmark::State& state) {
    Runtime runtime;
    BuildScene();
    auto points = QueryPoints();
    Physics2D::OverlapPoint({0, 0});  // builds the cache once
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Physics2D::OverlapPoint(points[i++ & 1023]));
}
BENCHMARK(BM_OverlapPoint);

// Uses the same scene and points as BM_OverlapPoint, so the two times compare directly.
void BM_OverlapPointAll(benchmark::State& state) {
    Runtime runtime;
    BuildScene();
    auto points = QueryPoints();
    Physics2D::OverlapPoint({0, 0});
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Physics2D::OverlapPointAll(points[i++ & 1023]));
}
BENCHMARK(BM_OverlapPointAll);

// The worst case: one collider moved since the last query, so the cache is refreshed.
void BM_OverlapPointAfterAMove(benchmark::State& state) {
    Runtime runtime;
    auto objects = BuildScene();
    auto points = QueryPoints();
    size_t i = 0;
    for (auto _ : state) {
        // The index moves on only in the query below, so this read and the write after it reach
        // the same object. With 999 objects and 1024 points, the pairing shifts on every pass.
        Vector3 p = objects[i % objects.size()]->Transform().Position();
        objects[i % objects.size()]->Transform().SetPosition({p.x, p.y + 1e-4f, 0});
        benchmark::DoNotOptimize(Physics2D::OverlapPoint(points[i++ & 1023]));
    }
}
BENCHMARK(BM_OverlapPointAfterAMove);

}  // namespace

BENCHMARK_MAIN();
