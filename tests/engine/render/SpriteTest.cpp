/*
 * Checks that sprites load from a PNG or a JSON descriptor with the right size, pivot and bounds,
 * that faulty files are refused with a telling error, and that materials parse. The sprite fixture
 * builds a content folder on disk with one 200 x 100 picture and points the asset loader at it;
 * tests add their own files there before loading them. The material test parses text directly and
 * needs no folder.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Assets.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void WritePng(const fs::path& path, int w, int h) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A fatal assertion in a helper returns from the helper only, so the calling SetUp would carry
    // on after it.
    ASSERT_TRUE(f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Four bytes per pixel, all 255: one opaque white row, written h times.
    std::vector<png_byte> row(static_cast<size_t>(w) * 4, 255);
    for (int y = 0; y < h; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

struct Sprites : ::testing::Test {
    Runtime runtime;
    fs::path root;
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() / ("glimwise_sprites_" + std::to_string(::getpid()));
        // Must come before WritePng, since fopen does not create folders.
        fs::create_directories(root / "art");
        WritePng(root / "art/pic.png", 200, 100);
        Assets::SetContentRoot(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the test loads it.
        std::ofstream(root / rel) << text;
    }
};

}  // namespace

TEST_F(Sprites, PngSpriteBoundsFollowTheTransformAndFlip) {
    auto sprite = Assets::Load<Sprite>("art/pic.png");
    ASSERT_TRUE(sprite) << sprite.ErrorText();
    EXPECT_EQ(sprite.Value()->TextureSize(), (Vector2{200, 100}));
    // Without a descriptor, 100 pixels make one world unit.
    EXPECT_EQ(sprite.Value()->WorldSize(), (Vector2{2, 1}));

    SceneObject& o = World::Get().CreateObject("pic");
    o.Transform().SetPosition({3, 1, 0});
    o.Transform().SetLocalScale({2, 3, 1});
    auto& r = o.AddComponent<SpriteRenderer>();
    r.SetSprite(sprite.Value());
    // The 2 x 1 sprite scaled by (2, 3) is 4 x 3 around its centre at (3, 1), so x runs from 1 to
    // 5 and y from -0.5 to 2.5.
    Bounds b = r.Bounds();
    EXPECT_NEAR(b.Min().x, 1, 1e-5f);
    EXPECT_NEAR(b.Max().x, 5, 1e-5f);
    EXPECT_NEAR(b.Min().y, -0.5f, 1e-5f);
    EXPECT_NEAR(b.Max().y, 2.5f, 1e-5f);

    // A quarter turn swaps the sides of the box around the sprite: 4 x 3 becomes 3 x 4.
    o.Transform().SetLocalEulerAngles({0, 0, 90});
    b = r.Bounds();
    EXPECT_NEAR(b.Size().x, 3, 1e-4f);
    EXPECT_NEAR(b.Size().y, 4, 1e-4f);
}

TEST_F(Sprites, DescriptorSetsRectPivotAndPixelsPerUnit) {
    Write("art/part.sprite.json",
          R"({"texture": "art/pic.png", "rect": [100, 0, 100, 50], "pixelsPerUnit": 50,
              "pivot": [0, 0]})");
    auto sprite = Assets::Load<Sprite>("art/part.sprite.json");
    ASSERT_TRUE(sprite) << sprite.ErrorText();
    const Sprite& s = *sprite.Value();
    EXPECT_EQ(s.Rect(), (Rect{100, 0, 100, 50}));
    // 100 x 50 pixels at 50 per unit.
    EXPECT_EQ(s.WorldSize(), (Vector2{2, 1}));
    // The texture path counts from the content root, not from the descriptor's own folder.
    EXPECT_EQ(s.TexturePath(), (root / "art/pic.png").string());

    SceneObject& o = World::Get().CreateObject("part");
    auto& r = o.AddComponent<SpriteRenderer>();
    r.SetSprite(sprite.Value());
    EXPECT_EQ(r.LocalRect(), (Rect{0, 0, 2, 1}));
    r.SetFlipX(true);  // mirrored about the pivot
    EXPECT_EQ(r.LocalRect(), (Rect{-2, 0, 2, 1}));
}

TEST_F(Sprites, BadSpriteFilesGiveReadableErrors) {
    Write("art/notpng.png", "hello");
    Write("art/outside.sprite.json", R"({"texture": "art/pic.png", "rect": [150, 0, 100, 50]})");
    Write("art/nofile.sprite.json", R"({"texture": "art/missing.png"})");
    Write("art/typo.sprite.json", R"({"texture": "art/pic.png", "pivto": [0, 0]})");
    struct Case {
        std::string path, mentions;
    };
    // The rect case reaches x = 150 + 100 = 250 in a texture 200 wide.
    for (auto& c : std::vector<Case>{{"art/notpng.png", "not a PNG"},
                                     {"art/outside.sprite.json", "$.rect"},
                                     {"art/nofile.sprite.json", "$.texture"},
                                     {"art/typo.sprite.json", "pivto"}}) {
        auto r = Assets::Load<Sprite>(c.path);
        ASSERT_FALSE(r) << c.path;
        EXPECT_NE(r.ErrorText().find(c.mentions), std::string::npos) << r.ErrorText();
    }
}

TEST(MaterialAsset, ParsesParametersAndRejectsUnknownShaders) {
    auto m = Material::Parse(
        R"({"shader": "HintSpotlight", "params": {"_MaskRadius": 0.1, "_MaskCenter": [0.5, 0.25],
            "_Tint": "#FF000080"}})",
        "spot.json");
    ASSERT_TRUE(m) << m.ErrorText();
    Material& mat = *m.Value();
    EXPECT_EQ(mat.Shader(), "HintSpotlight");
    EXPECT_FLOAT_EQ(mat.GetFloat("_MaskRadius"), 0.1f);
    // Two numbers fill x and y; z and w become 0.
    EXPECT_EQ(mat.GetVector("_MaskCenter"), (Vector4{0.5f, 0.25f, 0, 0}));
    // The last two hex digits are alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(mat.GetColor("_Tint").a, 128 / 255.0f, 1e-6f);
    mat.SetVector("_MaskCenter", {0.1f, 0.2f, 0, 0});
    // A parameter the file did not list can still be set, and one that was never set reads as 0.
    mat.SetFloat("_Fade", 1);
    EXPECT_EQ(mat.GetVector("_MaskCenter").y, 0.2f);
    EXPECT_EQ(mat.GetFloat("_Fade"), 1);
    EXPECT_EQ(mat.GetFloat("_Missing"), 0);

    auto bad = Material::Parse(R"({"shader": "Glow"})", "glow.json");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.ErrorText().find("unknown shader 'Glow'"), std::string::npos);
    auto badParam = Material::Parse(R"({"params": {"_X": [1]}})", "x.json");
    ASSERT_FALSE(badParam);
    EXPECT_NE(badParam.ErrorText().find("$.params._X"), std::string::npos);
}
