// GPU textures: they open from the paths sprites give under any form of content root, and
// follow the asset cache (a release at a scene change lets go of the textures that no
// loaded sprite uses). Drawn with SDL's software renderer into a surface, no window.
#include <gtest/gtest.h>

#if GLIMWISE_HAVE_SDL
#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/PngImage.h"
#include "engine/platform/sdl/SdlPainter.h"
#include "engine/platform/sdl/SdlTextureCache.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Assets.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {

struct SdlTextures : ::testing::Test {
    SceneFixture env;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;

    void SetUp() override {
        target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(target) << SDL_GetError();
        renderer = SDL_CreateSoftwareRenderer(target);
        ASSERT_TRUE(renderer) << SDL_GetError();
        env.WriteContent("art/.keep", "");
        for (const char* name : {"kept", "gone"}) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
            std::string path = Assets::ContentRoot() + "/art/" + name + ".png";
            auto saved =
                PngImage::Save(path, 8, 8, true, static_cast<const uint8_t*>(s->pixels), s->pitch);
            ASSERT_TRUE(saved) << saved.ErrorText();
            SDL_FreeSurface(s);
        }
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
};

// Restores the working folder that a test moves to.
struct WorkingFolder {
    std::filesystem::path saved = std::filesystem::current_path();
    ~WorkingFolder() { std::filesystem::current_path(saved); }
};

}  // namespace

TEST_F(SdlTextures, AReleaseDropsTexturesNoLoadedSpriteUses) {
    SdlPainter painter(renderer);
    auto kept = Assets::Load<Sprite>("art/kept.png");
    ASSERT_TRUE(kept) << kept.ErrorText();
    const SdlTexture* keptTexture = painter.Textures().Get(kept.Value()->TexturePath());
    ASSERT_TRUE(keptTexture);
    ASSERT_TRUE(painter.Textures().Get(Assets::Load<Sprite>("art/gone.png")->Get()->TexturePath()));

    painter.Draw();  // nothing released yet
    EXPECT_EQ(painter.Textures().Size(), 2u);
    EXPECT_EQ(Assets::ReleaseUnused(), 1u);
    painter.Draw();
    EXPECT_EQ(painter.Textures().Size(), 1u);
    EXPECT_EQ(painter.Textures().Get(kept.Value()->TexturePath()), keptTexture);  // not reloaded
}

TEST_F(SdlTextures, RetainTakesTheResizedCopiesOfDroppedTexturesWithThem) {
    SdlTextureCache cache(renderer, true);
    std::string kept = Assets::ContentRoot() + "/art/kept.png";
    std::string gone = Assets::ContentRoot() + "/art/gone.png";
    const SdlTexture* goneTexture = cache.Get(gone);
    ASSERT_TRUE(goneTexture && cache.Get(kept));
    // A size asked for in consecutive frames gets a copy.
    cache.Resized(*goneTexture, 0, 0, 8, 8, 16, 16);
    cache.EndFrame();
    ASSERT_TRUE(cache.Resized(*goneTexture, 0, 0, 8, 8, 16, 16));
    EXPECT_EQ(cache.ResizedCount(), 1u);

    cache.Retain({kept});
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.ResizedCount(), 0u);
}

// A tinted copy is made once a way of drawing repeats: mirrored as drawn, with the tint and
// the alpha worked in; the copies of a texture that another cache destroys go with it.
TEST_F(SdlTextures, TintedCopiesAreMirroredAsDrawnAndGoWithTheirTexture) {
    SdlTextureCache cache(renderer, true);
    const uint8_t texels[] = {200, 100, 50, 255, 10, 20, 30, 128};  // opaque, then half alpha
    const std::string path = Assets::ContentRoot() + "/art/pair.png";
    ASSERT_TRUE(PngImage::Save(path, 2, 1, true, texels, 8));
    const SdlTexture* base = cache.Get(path);
    ASSERT_TRUE(base);
    EXPECT_FALSE(base->opaque);
    const SdlCopyKind mirrored{2, 1, true, false, 0, 0};
    const SDL_Color tint{255, 128, 255, 255};
    EXPECT_FALSE(cache.Tinted(*base, {0, 0, 2, 1}, mirrored, tint));  // asked once: no copy yet
    cache.EndFrame();
    const SDL_Surface* copy = cache.Tinted(*base, {0, 0, 2, 1}, mirrored, tint);
    ASSERT_TRUE(copy);
    const auto* px = static_cast<const Uint32*>(copy->pixels);
    // ARGB: the half-transparent texel first, its colour tinted then premultiplied.
    EXPECT_EQ(px[0], (128u << 24) | (10u * 128 / 255 << 16) | ((20u * 128 / 255) * 128 / 255 << 8) |
                         (30u * 128 / 255));
    EXPECT_EQ(px[1], (255u << 24) | (200u << 16) | (100u * 128 / 255 << 8) | 50u);
    EXPECT_EQ(cache.ResizedCount(), 1u);
    cache.Forget(base->texture);
    EXPECT_EQ(cache.ResizedCount(), 0u);
}

// Ways of drawing that change every frame (a size tween of many sprites here) add a bounded
// number of entries a frame, and the entries go once unused.
TEST_F(SdlTextures, DrawingThatChangesEveryFrameKeepsTheCacheBounded) {
    SdlTextureCache cache(renderer, true);
    const SdlTexture* base = cache.Get(Assets::ContentRoot() + "/art/kept.png");
    ASSERT_TRUE(base);
    for (int frame = 0; frame < 150; ++frame) {
        for (int i = 0; i < 500; ++i) cache.Resized(*base, 0, 0, 8, 8, 9 + i, 9 + frame);
        EXPECT_LE(cache.ResizedCount(), 64u * 122u);  // kept 121 frames after their last use
        cache.EndFrame();
    }
    EXPECT_GT(cache.ResizedCount(), 0u);
    for (int frame = 0; frame < 125; ++frame) cache.EndFrame();
    EXPECT_EQ(cache.ResizedCount(), 0u);
}

// A sprite's texture path is the file to open, however the content root was given
// (`glimwise --content build/content` run from the checkout).
TEST_F(SdlTextures, SpriteTexturesOpenUnderEveryFormOfContentRoot) {
    namespace fs = std::filesystem;
    fs::path content = Assets::ContentRoot();
    std::ofstream(content / "art/kept.sprite.json")
        << R"({ "texture": "art/kept.png", "rect": [0, 0, 4, 2] })";
    WorkingFolder restore;
    fs::current_path(content.parent_path());
    std::string name = content.filename().string();
    std::string upAndBack = "../" + content.parent_path().filename().string() + "/" + name;
    for (const std::string& root : {name, "./" + name, name + "/", upAndBack, content.string()}) {
        SCOPED_TRACE(root);
        Assets::SetContentRoot(root);
        SdlTextureCache cache(renderer, false);
        for (const char* asset : {"art/kept.png", "art/kept.sprite.json"}) {
            SCOPED_TRACE(asset);
            auto sprite = Assets::Load<Sprite>(asset);
            ASSERT_TRUE(sprite.Ok()) << sprite.ErrorText();
            const SdlTexture* texture = cache.Get(sprite.Value()->TexturePath());
            ASSERT_NE(texture, nullptr) << sprite.Value()->TexturePath();
            EXPECT_EQ(texture->width, 8);
            EXPECT_EQ(texture->height, 8);
        }
    }
}
#endif
