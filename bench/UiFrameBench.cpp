// The UI's share of a frame: a stage-select-like canvas (a scrolled list of 100 entries, each
// an image with a label, laid out by a column with fit-to-content, plus a header row).
// Steady: what every frame costs when nothing changed (draw list and one pointer raycast).
// TextChange: one counter label changes, which lays its tree out again. FullLayout: the
// forced layout of the whole canvas. BehaviourFrame: the UI behaviours' per-frame calls.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/storage/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ColumnLayout.h"
#include "engine/ui/FitToContent.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/RowLayout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRaycaster.h"

using namespace engine;

namespace {

// Prefix and number; appending sidesteps a false -Wrestrict of GCC 12 on "literal" + string.
std::string Named(const char* prefix, int n) {
    std::string s(prefix);
    s.append(std::to_string(n));
    return s;
}

LayoutRect& Rect(SceneObject& o, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                 Vector2 size) {
    auto& r = o.AddComponent<LayoutRect>();
    r.SetAnchorMin(anchorMin);
    r.SetAnchorMax(anchorMax);
    r.SetPivot(pivot);
    r.SetSizeDelta(size);
    return r;
}

struct UiScene {
    TextLabel* counter = nullptr;
    LayoutRect* root = nullptr;
};

// Into the caller's fresh runtime.
UiScene Build() {
    if (std::filesystem::is_directory(GLIMWISE_BUILT_CONTENT))
        Assets::SetContentRoot(GLIMWISE_BUILT_CONTENT);
    Screen::SetSize(1080, 2340);
    World& world = World::Get();
    UiScene scene;
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    scene.root = &canvas.AddComponent<LayoutRect>();

    SceneObject& header = world.CreateObject("Header", &canvas.Transform());
    Rect(header, {0, 1}, {1, 1}, {0.5f, 1}, {0, 200});
    header.AddComponent<UIImage>();
    header.AddComponent<RowLayout>().spacing = 20;
    for (int i = 0; i < 4; ++i) {
        SceneObject& b = world.CreateObject(Named("HeaderButton", i), &header.Transform());
        Rect(b, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {160, 160});
        b.AddComponent<UIImage>();
        b.AddComponent<Button>();
    }
    SceneObject& label = world.CreateObject("HintCountText", &header.Transform());
    Rect(label, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    scene.counter = &label.AddComponent<TextLabel>();
    scene.counter->SetText("x3");
    label.AddComponent<FitToContent>().horizontalFit = true;

    SceneObject& scroll = world.CreateObject("Scroll", &canvas.Transform());
    Rect(scroll, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -400});
    scroll.AddComponent<UIImage>();
    auto& view = scroll.AddComponent<ScrollView>();
    SceneObject& content = world.CreateObject("Content", &scroll.Transform());
    view.content = Ref<LayoutRect>(Rect(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}));
    content.AddComponent<ColumnLayout>().spacing = 10;
    content.AddComponent<FitToContent>().verticalFit = true;
    for (int i = 0; i < 100; ++i) {
        SceneObject& entry = world.CreateObject(Named("Stage", i + 1), &content.Transform());
        Rect(entry, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 160});
        entry.AddComponent<UIImage>();
        entry.AddComponent<Button>();
        SceneObject& text = world.CreateObject("Label", &entry.Transform());
        Rect(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
        auto& t = text.AddComponent<TextLabel>();
        t.SetText(std::to_string(i + 1));
        t.raycastTarget = false;
    }
    UiLayout::ForceUpdateAll();
    return scene;
}

void BM_UiSteadyFrame(benchmark::State& state) {
    Runtime runtime;
    Build();
    std::vector<UiDrawItem> items;
    for (auto _ : state) {
        UiDrawList::Collect(items);
        benchmark::DoNotOptimize(UiRaycaster::Raycast({540, 1200}));
    }
    state.counters["graphics"] = static_cast<double>(items.size());
}
BENCHMARK(BM_UiSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_UiTextChange(benchmark::State& state) {
    Runtime runtime;
    UiScene scene = Build();
    std::vector<UiDrawItem> items;
    int n = 0;
    for (auto _ : state) {
        scene.counter->SetText(Named("x", n++ % 10));
        UiDrawList::Collect(items);
    }
}
BENCHMARK(BM_UiTextChange)->Unit(benchmark::kMicrosecond);

// The UI behaviours' own frame calls: 104 buttons watching their state, the scroll view.
void BM_UiBehaviourFrame(benchmark::State& state) {
    Runtime runtime;
    Build();
    World::Get().RunFirstFrames();
    for (auto _ : state) {
        World::Get().RunFrame();
        World::Get().RunLateFrame();
    }
}
BENCHMARK(BM_UiBehaviourFrame)->Unit(benchmark::kMicrosecond);

void BM_UiFullLayout(benchmark::State& state) {
    Runtime runtime;
    UiScene scene = Build();
    for (auto _ : state) UiLayout::ForceUpdate(*scene.root);
}
BENCHMARK(BM_UiFullLayout)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
