// One headless frame (Engine::Step) of a scene with 1,000 active behaviours doing a trivial
// OnFrame and 1,000 colliders, with the pointer held and moving over the picture so routing
// queries the colliders every frame.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {

class Spinner : public Behaviour {
public:
    float angle = 0;
    void OnFrame() override { angle += Time::Delta(); }
};

void BuildScene() {
    InstallEngineSystems();
    Screen::SetSize(540, 960);
    SceneObject& cam = World::Get().CreateObject("Main Camera");
    cam.Transform().SetPosition({0, 0, -10});
    auto& c = cam.AddComponent<Camera>();
    c.SetMain(true);
    c.SetOrthographicSize(9.6f);
    for (int i = 0; i < 1000; ++i) {
        SceneObject& o = World::Get().CreateObject("item" + std::to_string(i));
        float x = static_cast<float>(i % 25) * 0.2f - 2.5f;
        float y = static_cast<float>(i / 25) * 0.4f - 8;
        o.Transform().SetPosition({x, y, 0});
        o.AddComponent<SpriteRenderer>().SetSortingOrder(i % 5);
        o.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
        o.AddComponent<Spinner>();
    }
}

void BM_Step(benchmark::State& state) {
    Runtime runtime;
    BuildScene();
    Engine::Get().Step(1.0 / 60);  // first frames
    Input::QueueMouseButton(0, true, {270, 480});
    float x = 200;
    for (auto _ : state) {
        x = x > 340 ? 200 : x + 1;
        Input::QueueMouseMove({x, 480});
        Engine::Get().Step(1.0 / 60);
    }
}
BENCHMARK(BM_Step);

// The same frame with the pointer still: no pointer work beyond one cached query.
void BM_StepIdle(benchmark::State& state) {
    Runtime runtime;
    BuildScene();
    Engine::Get().Step(1.0 / 60);
    for (auto _ : state) Engine::Get().Step(1.0 / 60);
}
BENCHMARK(BM_StepIdle);

}  // namespace

BENCHMARK_MAIN();
