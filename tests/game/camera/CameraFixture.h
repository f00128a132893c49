// A 2D stage for the camera behaviours: an orthographic main camera, a picture of a given
// size in texels (100 per world unit) and, behind nothing, a tap counter on the picture.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/PointerEvents.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraView2D.h"
#include "support/SceneFixture.h"
#include "support/TinyAssets.h"

// Counts the clicks (press and release on it) that reach its object.
class ClickCounter final : public engine::Behaviour, public engine::PointerClickHandler {
public:
    static void Describe(engine::TypeBuilder<ClickCounter>&) {}
    int clicks = 0;
    void OnPointerClick(engine::PointerEvent&) override { ++clicks; }
};

class CameraFixture : public ::testing::Test {
protected:
    using Json = nlohmann::json;

    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::TypeRegistry::Get().Add<ClickCounter>("ClickCounter");
    }

    // The start of a PNG of that size, up to its (empty) image data: all that sprites read.
    static std::string Png(uint32_t width, uint32_t height) {
        auto be32 = [](uint32_t v) {
            std::string s;
            for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
            return s;
        };
        auto crc = [](const std::string& bytes) {
            uint32_t c = 0xFFFFFFFFu;
            for (unsigned char b : bytes) {
                c ^= b;
                for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
            }
            return c ^ 0xFFFFFFFFu;
        };
        std::string ihdr = "IHDR" + be32(width) + be32(height) + std::string("\x08\x06\0\0\0", 5);
        return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc(ihdr)) + be32(0) +
               "IDAT" + be32(crc("IDAT"));
    }

    // The stage on a screen of w x h pixels, with a picture of texW x texH texels; `view`
    // fields go over CameraView2D's, `extra` objects are appended. Nothing is stepped yet.
    void Build(int w, int h, uint32_t texW, uint32_t texH, Json view = Json::object(),
               Json extra = Json::array(), float size = 4.8f) {
        engine::Screen::SetSize(w, h);
        scene.WriteContent("art/picture.png", Png(texW, texH));
        Json viewComponent = {
            {"type", "CameraView2D"},
            {"backgroundSprite", {{"ref", "picture"}, {"component", "SpriteRenderer"}}}};
        viewComponent.update(view);
        Json objects = Json::array({
            {{"id", "cam"},
             {"name", "Main Camera"},
             {"transform", {{"position", {0, 0, -10}}}},
             {"components",
              {{{"type", "Camera"}, {"main", true}, {"orthographic", true}, {"size", size}},
               viewComponent}}},
            {{"id", "picture"},
             {"name", "Picture"},
             {"components",
              {{{"type", "SpriteRenderer"}, {"sprite", "art/picture.png"}},
               {{"type", "BoxCollider2D"}, {"size", {texW / 100.0, texH / 100.0}}},
               {{"type", "ClickCounter"}}}}},
        });
        for (auto& o : extra) objects.push_back(o);
        auto loaded = scene.Load(Json{{"objects", objects}}.dump());
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    }

    game::CameraView2D& View() { return scene.Get<game::CameraView2D>("Main Camera"); }
    engine::Camera& Cam() { return scene.Get<engine::Camera>("Main Camera"); }
    engine::Vector3 CamPos() { return Cam().Transform().Position(); }
    float Size() { return Cam().OrthographicSize(); }
    int Clicks() { return scene.Get<ClickCounter>("Picture").clicks; }

    // Press at a, move to b in `frames` equal steps (a frame each), hold a frame.
    void DragHold(engine::Vector2 a, engine::Vector2 b, int frames = 5) {
        scene.Press(a);
        scene.Step();
        for (int k = 1; k <= frames; ++k) {
            scene.Move(a + (b - a) * (static_cast<float>(k) / static_cast<float>(frames)));
            scene.Step();
        }
        scene.Step();
    }
    void Drag(engine::Vector2 a, engine::Vector2 b, int frames = 5) {
        DragHold(a, b, frames);
        scene.Release(b);
        scene.Step();
    }

    SceneFixture scene;
};
