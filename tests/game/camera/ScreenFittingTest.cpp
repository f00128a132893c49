// Fitting the camera to a picture or a sprite's width, and panels kept in the safe area.
#include "CameraFixture.h"
#include "engine/ui/LayoutRect.h"
#include "game/camera/FitCameraToFixedSprite.h"
#include "game/camera/SafeAreaAdjusterWithAd.h"

using game::CameraView2D;

TEST_F(CameraFixture, AFixedPictureIsWhollyVisibleOnEveryScreen) {
    struct Case {
        int w, h;
        float size;
    };
    for (const Case& c : {
             Case{1080, 1920, 600 * (1000.0f / 1200) / 0.5625f},  // narrower: the width fits
             Case{1920, 1080, 600},                               // wider: the height fits
             Case{1000, 1200, 600},  // the same aspect: the second branch, exactly half the height
         }) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Build(c.w, c.h, 100, 100, Json::object(),
              Json::array({{{"id", "fit"},
                            {"name", "Fit"},
                            {"components", {{{"type", "FitCameraToFixedSprite"}}}}}}));
        scene.Step();
        EXPECT_NEAR(Size(), c.size, 1e-3f);
    }
    EXPECT_NEAR(600 * (1000.0f / 1200) / 0.5625f, 888.9f, 0.05f);
}

TEST_F(CameraFixture, ASpriteFillsTheScreenWidthAndTheLastFirstFrameSetsTheZoomLimits) {
    // A sprite 10 units wide (2000 texels at half scale, wider than the screen so that the
    // overflow rule leaves the limits alone) on a 1080 x 2340 screen: 10 / 0.4615 / 2.
    const float fitted = 10.0f / (1080.0f / 2340.0f) / 2;
    EXPECT_NEAR(fitted, 10.83f, 0.01f);
    Json sprite = {{"id", "wide"},
                   {"name", "Wide"},
                   {"transform", {{"scale", {0.5, 0.5, 1}}}},
                   {"components", {{{"type", "SpriteRenderer"}, {"sprite", "art/picture.png"}}}}};
    Json fit = {{"id", "fit"},
                {"name", "Fit"},
                {"components",
                 {{{"type", "FitSpriteToScreenWidth"},
                   {"targetSprite", {{"ref", "wide"}, {"component", "SpriteRenderer"}}}}}}};

    // The camera's first frame first, then the fit: from the fitted size out to twice it.
    Build(1080, 2340, 2000, 2000, Json::object(), Json::array({sprite, fit}));
    scene.Step();
    EXPECT_NEAR(Size(), fitted, 1e-3f);
    EXPECT_NEAR(View().zoomMin, fitted, 1e-3f);
    EXPECT_NEAR(View().zoomMax, 2 * fitted, 1e-3f);

    // The fit first (as a stage that wants zooming in sets it up): the camera then takes
    // the fitted size as its widest and zoomInFactor of it as its closest.
    ASSERT_TRUE(scene
                    .Load(Json{{"objects",
                                {sprite,
                                 fit,
                                 {{"id", "cam"},
                                  {"name", "Main Camera"},
                                  {"transform", {{"position", {0, 0, -10}}}},
                                  {"components",
                                   {{{"type", "Camera"}, {"main", true}, {"size", 5}},
                                    {{"type", "CameraView2D"},
                                     {"backgroundSprite",
                                      {{"ref", "wide"}, {"component", "SpriteRenderer"}}}}}}}}}}
                              .dump())
                    .Ok());
    scene.Step();
    EXPECT_NEAR(Size(), fitted, 1e-3f);
    EXPECT_NEAR(View().zoomMin, fitted * 0.5f, 1e-3f);
    EXPECT_NEAR(View().zoomMax, fitted, 1e-3f);

    // Without a stage camera it only fits.
    ASSERT_TRUE(scene
                    .Load(Json{{"objects",
                                {sprite,
                                 fit,
                                 {{"id", "cam"},
                                  {"name", "Main Camera"},
                                  {"transform", {{"position", {0, 0, -10}}}},
                                  {"components", {{{"type", "Camera"}, {"main", true}}}}}}}}
                              .dump())
                    .Ok());
    scene.Step();
    EXPECT_NEAR(Size(), fitted, 1e-3f);
    EXPECT_EQ(CameraView2D::instance(), nullptr);
}

namespace {

// A canvas of scale 2 on a 1080 x 2340 screen, a 200-unit top bar, a 120-unit bottom bar,
// and a panel that follows the safe area.
nlohmann::json SafeAreaScene(nlohmann::json adjuster) {
    auto bar = [](const char* id, float anchorY, float height) {
        return nlohmann::json{{"id", id},
                              {"name", id},
                              {"parent", "canvas"},
                              {"components",
                               {{{"type", "LayoutRect"},
                                 {"anchorMin", {0, anchorY}},
                                 {"anchorMax", {1, anchorY}},
                                 {"anchoredPosition", {7, 0}},
                                 {"sizeDelta", {0, height}}}}}};
    };
    adjuster["type"] = "SafeAreaAdjusterWithAd";
    return nlohmann::json::array(
        {{{"id", "canvas"},
          {"name", "Canvas"},
          {"components",
           {{{"type", "Canvas"}, {"referenceResolution", {540, 1170}}, {"matchWidthOrHeight", 0.5}},
            adjuster}}},
         bar("Top", 1, 200),
         bar("Bottom", 0, 120),
         {{"id", "safe"},
          {"name", "Safe"},
          {"parent", "canvas"},
          {"components",
           {{{"type", "LayoutRect"},
             {"anchorMin", {0.2, 0.2}},
             {"anchorMax", {0.8, 0.8}},
             {"sizeDelta", {0, 0}}},
            {{"type", "SafeAreaController"}}}}}});
}

}  // namespace

TEST_F(CameraFixture, PanelsSitInsideTheSafeAreaAboveTheBanner) {
    // A 132-pixel top inset and a 90-pixel bottom inset, the default banner of 100 pixels.
    engine::Screen::SetSafeArea({0, 90, 1080, 2340 - 132 - 90});
    Json refs = {{"topPanel", {{"ref", "Top"}, {"component", "LayoutRect"}}},
                 {"bottomPanel", {{"ref", "Bottom"}, {"component", "LayoutRect"}}}};
    Build(1080, 2340, 100, 100, Json::object(), SafeAreaScene(refs));
    scene.Step();
    auto& top = scene.Get<engine::LayoutRect>("Top");
    auto& bottom = scene.Get<engine::LayoutRect>("Bottom");
    EXPECT_FLOAT_EQ(top.AnchoredPosition().y, -166);
    EXPECT_FLOAT_EQ(bottom.AnchoredPosition().y, 155);
    EXPECT_FLOAT_EQ(top.AnchoredPosition().x, 7);  // x is kept
    // On the screen: the top bar's top edge at the safe top, the bottom bar 100 px above
    // the safe bottom.
    EXPECT_NEAR(top.ScreenRect().YMax(), 2340 - 132, 0.01f);
    EXPECT_NEAR(bottom.ScreenRect().YMin(), 90 + 100, 0.01f);

    // The banner in density-independent pixels: 50 of them at 320 dpi are the same 100.
    engine::Screen::SetDpi(320);
    refs["adBannerHeightDp"] = 50;
    Build(1080, 2340, 100, 100, Json::object(), SafeAreaScene(refs));
    scene.Step();
    EXPECT_FLOAT_EQ(scene.Get<engine::LayoutRect>("Bottom").AnchoredPosition().y, 155);
    EXPECT_FLOAT_EQ(scene.Get<game::SafeAreaAdjusterWithAd>("Canvas").BannerHeightPixels(), 100);

    // Panels that are not set are skipped.
    Build(1080, 2340, 100, 100, Json::object(), SafeAreaScene(Json::object()));
    scene.Step();
    EXPECT_FLOAT_EQ(scene.Get<engine::LayoutRect>("Top").AnchoredPosition().y, 0);
}

TEST_F(CameraFixture, ASafeAreaPanelCoversTheSafeAreaAndFollowsItsChanges) {
    Build(1080, 2340, 100, 100, Json::object(), SafeAreaScene(Json::object()));
    auto& safe = scene.Get<engine::LayoutRect>("Safe");
    EXPECT_EQ(safe.AnchorMin(), (engine::Vector2{0, 0}));  // the whole screen at first
    EXPECT_EQ(safe.AnchorMax(), (engine::Vector2{1, 1}));

    engine::Screen::SetSafeArea({54, 90, 972, 2118});
    scene.Step();
    EXPECT_NEAR(safe.AnchorMin().x, 0.05f, 1e-6f);
    EXPECT_NEAR(safe.AnchorMin().y, 90.0f / 2340, 1e-6f);
    EXPECT_NEAR(safe.AnchorMax().x, 0.95f, 1e-6f);
    EXPECT_NEAR(safe.AnchorMax().y, 2208.0f / 2340, 1e-6f);
    engine::Rect r = safe.ScreenRect();
    EXPECT_NEAR(r.y, 90, 0.01f);
    EXPECT_NEAR(r.YMax(), 2208, 0.01f);

    // A safe area of nothing equals the starting value: a new panel never applies it.
    engine::Screen::SetSafeArea({0, 0, 0, 0});
    Build(1080, 2340, 100, 100, Json::object(), SafeAreaScene(Json::object()));
    scene.Step(2);
    auto& fresh = scene.Get<engine::LayoutRect>("Safe");
    EXPECT_NEAR(fresh.AnchorMin().x, 0.2f, 1e-6f);
    EXPECT_NEAR(fresh.AnchorMax().y, 0.8f, 1e-6f);
}
