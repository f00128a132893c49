#include <gtest/gtest.h>

#include "tools/content_gen/Image.h"
#include "tools/content_gen/ObjectSprites.h"

namespace {

tools::Image Filled(int w, int h, tools::Rgba c) {
    tools::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.At(x, y) = c;
    return img;
}

// Pixels whose alpha passes half, as a bounding box {x0, y0, x1, y1} (inclusive).
std::array<int, 4> OpaqueBox(const tools::Image& img) {
    std::array<int, 4> box = {img.Width(), img.Height(), -1, -1};
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            if (img.At(x, y).a > 0.5f) {
                box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
            }
    return box;
}

TEST(Resampling, KeepsFlatColourFlatAndPremultipliedValuesValid) {
    const tools::Rgba teal{0.1f, 0.4f, 0.35f, 0.5f};
    for (auto [w, h] : {std::pair{160, 150}, std::pair{40, 30}, std::pair{136, 128}}) {
        const tools::Image out = Filled(136, 128, teal).Resized(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_NEAR(out.At(x, y).g, 0.4f, 1e-4f) << w << " " << x << "," << y;
    }
    // A hard edge rings with a cubic filter; the result must stay a valid premultiplied colour.
    tools::Image checker(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x / 4 + y / 4) % 2) checker.At(x, y) = tools::Rgba{1, 1, 1, 1};
    const tools::Image up = checker.Resized(57, 57);
    for (int y = 0; y < 57; ++y)
        for (int x = 0; x < 57; ++x) {
            const tools::Rgba p = up.At(x, y);
            ASSERT_GE(p.a, 0.0f);
            ASSERT_LE(p.a, 1.0f);
            ASSERT_LE(p.r, p.a + 1e-6f);
            ASSERT_GE(p.r, 0.0f);
        }
}

TEST(ObjectSprite, GlyphIsCentredWithItsAspectAndAClearMargin) {
    const tools::Image glyph = Filled(136, 128, tools::Rgba{1, 0, 0, 1});
    const tools::Image sprite = tools::FitToSquare(glyph, 160, 4);
    ASSERT_EQ(sprite.Width(), 160);
    ASSERT_EQ(sprite.Height(), 160);
    const auto box = OpaqueBox(sprite);
    EXPECT_EQ(box[0], 159 - box[2]);  // centred horizontally
    EXPECT_EQ(box[1], 159 - box[3]);  // and vertically
    EXPECT_GE(box[0], 4);
    EXPECT_NEAR(static_cast<float>(box[2] - box[0] + 1) / (box[3] - box[1] + 1), 136.0f / 128.0f,
                0.02f);
    EXPECT_EQ(sprite.At(0, 0).a, 0.0f);
    EXPECT_EQ(sprite.At(159, 159).a, 0.0f);
}

TEST(ObjectSprite, PositiveRotationTurnsAnticlockwiseOnScreen) {
    // A bar with a marked right end: after +90 degrees the mark must be at the top.
    tools::Image bar(40, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            bar.At(x, y) = x >= 30 ? tools::Rgba{1, 0, 0, 1} : tools::Rgba{0, 0, 1, 1};
    tools::Image canvas(60, 60);
    canvas.Draw(bar, 30, 30, 1.0f, 90.0f);
    const auto box = OpaqueBox(canvas);
    EXPECT_GT(box[3] - box[1], box[2] - box[0]);  // now upright
    EXPECT_GT(canvas.At(30, 14).r, 0.9f);         // mark above the centre (rows grow downwards)
    EXPECT_GT(canvas.At(30, 45).b, 0.9f);
}

}  // namespace
