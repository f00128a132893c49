/*
 * Checks text from loading a font to drawing a label, using real system fonts. A font lays a
 * string out into lines of glyphs, each glyph recording the font it came from, and the layout is
 * then rasterised into a coverage bitmap. Characters the Latin font lacks come from the shared
 * fallback font. The fixture gives each test a temporary content root, which has to be set before
 * a font is loaded.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "UiScene.h"
#include "engine/platform/Screen.h"
#include "engine/storage/Assets.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLabel.h"

using namespace uitest;
using engine::Font;

namespace fs = std::filesystem;

namespace {

const char* kLatin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kCjk = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// A content root holding just the fonts (links to the system's copies).
class TextTest : public ::testing::Test {
protected:
    // A skip leaves m_root empty, which tells TearDown, still run after it, that there is nothing
    // to remove.
    void SetUp() override {
        if (!fs::exists(kLatin) || !fs::exists(kCjk)) GTEST_SKIP() << "system fonts missing";
        // The process id keeps test runs going on at the same time out of each other's folders.
        m_root = fs::temp_directory_path() / ("glimwise-ui-fonts-" + std::to_string(::getpid()));
        fs::create_directories(m_root / "fonts");
        fs::create_symlink(kLatin, m_root / "fonts/DejaVuSans.ttf");
        fs::create_symlink(kCjk, m_root / "fonts/ipag.ttf");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a test loads it.
        std::ofstream(m_root / "fonts/broken.ttf") << "not a font";
        UseRoot(m_root.string());
    }
    // Tests in one process share the folder name, and creating a link that already exists throws,
    // so the folder must go before the next SetUp. Removing it deletes the links, not the system
    // fonts they point to.
    void TearDown() override {
        if (!m_root.empty()) fs::remove_all(m_root);
    }
    static void UseRoot(const std::string& root) { engine::Assets::SetContentRoot(root); }
    static const Font& Latin() {
        auto font = engine::Assets::Load<Font>("fonts/DejaVuSans.ttf");
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void.
        EXPECT_TRUE(font) << font.ErrorText();
        return *font.Value();
    }

    SceneFixture m_scene;
    fs::path m_root;
};

// Reads the text back from the glyphs, so a space kept at the end of a line shows up in the
// comparison.
std::u32string LineText(const engine::TextLine& line) {
    std::u32string s;
    for (auto& g : line.glyphs) s += g.codepoint;
    return s;
}

}  // namespace

TEST_F(TextTest, LoadsFontsAndRefusesOthersWithTheirPath) {
    EXPECT_EQ(Latin().FamilyName(), "DejaVu Sans");
    // This file exists but holds no font, whereas missing.ttf below does not exist at all; both
    // must come back as a failed result.
    auto broken = engine::Assets::Load<Font>("fonts/broken.ttf");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.ErrorText().find("broken.ttf"), std::string::npos) << broken.ErrorText();
    EXPECT_FALSE(engine::Assets::Load<Font>("fonts/missing.ttf"));
}

TEST_F(TextTest, MeasuresLatinAndTakesMissingGlyphsFromTheFallback) {
    const Font& latin = Latin();
    ASSERT_NE(Font::Fallback(), nullptr);
    EXPECT_FALSE(latin.HasGlyph(U'日'));
    EXPECT_TRUE(Font::Fallback()->HasGlyph(U'日'));

    engine::Vector2 hello = latin.Measure("Hello", 40);
    EXPECT_GT(hello.x, 40);
    EXPECT_NEAR(hello.y, latin.LineHeight(40), 1e-4f);
    // Size is linear: twice the size, twice the width.
    EXPECT_NEAR(latin.Measure("Hello", 80).x, 2 * hello.x, 1e-3f);
    // Kerning draws A and V together, so the pair is narrower than the two letters measured apart.
    EXPECT_LT(latin.Measure("AV", 40).x, latin.Measure("A", 40).x + latin.Measure("V", 40).x)
        << "kerned";

    engine::TextLayout mixed = latin.Layout("Go 日本", 40);
    ASSERT_EQ(mixed.lines.size(), 1u);
    const auto& glyphs = mixed.lines[0].glyphs;
    // G, o, the space and two Japanese characters, so index 3 is the first glyph from the
    // fallback.
    ASSERT_EQ(glyphs.size(), 5u);
    EXPECT_EQ(glyphs[0].font, &latin);
    EXPECT_EQ(glyphs[3].font, Font::Fallback());
    // Glyph 0 is the missing-glyph box in TrueType and OpenType fonts.
    EXPECT_NE(glyphs[3].glyph, 0u);
    EXPECT_NEAR(glyphs[3].advance, 40, 0.5f) << "a full-width character is one em";
    EXPECT_NEAR(mixed.width, glyphs[4].x + glyphs[4].advance, 1e-4f);
}

TEST_F(TextTest, WrapsAtSpacesAndBetweenJapaneseCharacters) {
    const Font& latin = Latin();
    float twoWords = latin.Measure("one two", 30).x;
    // One unit more than the two words need: rounding cannot push the second word down, and the
    // third has no room.
    engine::TextLayout words = latin.Layout("one two three", 30, twoWords + 1);
    ASSERT_EQ(words.lines.size(), 2u);
    EXPECT_EQ(LineText(words.lines[0]), U"one two ");
    EXPECT_EQ(LineText(words.lines[1]), U"three");
    EXPECT_NEAR(words.lines[0].width, twoWords, 1e-3f) << "trailing space not counted";
    EXPECT_NEAR(words.height, 2 * latin.LineHeight(30), 1e-3f);

    // Room for five characters of 30 and one unit to spare, so ten characters make two lines of
    // five.
    engine::TextLayout kana = latin.Layout("あいうえおかきくけこ", 30, 30 * 5 + 1);
    ASSERT_EQ(kana.lines.size(), 2u);
    EXPECT_EQ(LineText(kana.lines[1]), U"かきくけこ");
    // A comma never starts a line: the character before it moves down with it.
    engine::TextLayout comma = latin.Layout("あいうえ、お", 30, 30 * 4 + 1);
    ASSERT_EQ(comma.lines.size(), 2u);
    EXPECT_EQ(LineText(comma.lines[0]), U"あいう");
    EXPECT_EQ(LineText(comma.lines[1]), U"え、お");
    // Explicit breaks and a word longer than the width.
    EXPECT_EQ(latin.Layout("a\nb", 30).lines.size(), 2u);
    // With no space to break at, the word is split between letters. The exact count depends on the
    // letter widths, so only a minimum is checked.
    EXPECT_GE(latin.Layout("abcdefghij", 30, 40).lines.size(), 3u);
}

TEST_F(TextTest, RasterisesBothScriptsIntoCoverage) {
    const Font& latin = Latin();
    engine::TextLayout layout = latin.Layout("Hi 日本", 20);
    // Drawn at two pixels per layout unit, which is why the bitmap must be at least twice the
    // layout's size.
    engine::TextBitmap bmp = Font::Rasterise(layout, 2, 0);
    ASSERT_GT(bmp.width, 0);
    EXPECT_GE(bmp.width, static_cast<int>(layout.width * 2));
    EXPECT_GE(bmp.height, static_cast<int>(layout.height * 2));
    // Counts the pixels of more than about half coverage in a vertical strip, given as fractions
    // of the bitmap's width.
    auto inked = [&](float from, float to) {
        int n = 0;
        for (int y = 0; y < bmp.height; ++y)
            for (int x = static_cast<int>(from * bmp.width); x < static_cast<int>(to * bmp.width);
                 ++x)
                n += bmp.At(x, y) > 128;
        return n;
    };
    // The middle from 0.3 to 0.6 is left out, so the place where the scripts meet need not be
    // known exactly.
    EXPECT_GT(inked(0, 0.3f), 20) << "Latin drawn";
    EXPECT_GT(inked(0.6f, 1), 20) << "Japanese drawn from the fallback";
}

TEST_F(TextTest, LabelsSizeTheirRectanglesAndCacheTheirBitmap) {
    SceneFixture& scene = m_scene;
    // At the reference size the canvas scale is 1, so font measurements compare directly with
    // screen pixels.
    engine::Screen::SetSize(1080, 1920);
    auto r = scene.Load(Scene({
        CanvasObj("canvas"),
        Obj("title", "canvas",
            Box(0, 0, 10, 10) +
                R"(, { "type": "TextLabel", "text": "Stage 12", "font": "fonts/DejaVuSans.ttf",
                   "fontSize": 48, "wrap": false, "alignment": 4 },
                 { "type": "FitToContent", "horizontalFit": true, "verticalFit": true })"),
        Obj("para", "canvas",
            Box(0, 0, 200, 10) +
                R"(, { "type": "TextLabel", "text": "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめも", "fontSize": 40 },
                 { "type": "FitToContent", "verticalFit": true })"),
    }));
    ASSERT_TRUE(r) << r.ErrorText();
    const Font& latin = Latin();
    auto& title = scene.Get<engine::TextLabel>("title");
    engine::Vector2 measured = latin.Measure("Stage 12", 48);
    engine::Rect rect = ScreenRectOf(scene, "title");
    EXPECT_NEAR(rect.width, measured.x, 0.01f);
    EXPECT_NEAR(rect.height, measured.y, 0.01f);

    // Only the height is fitted here, so the width stays at 200 and sets where the text wraps: 200
    // / 40 is five characters a line.
    engine::Rect para = ScreenRectOf(scene, "para");
    EXPECT_NEAR(para.width, 200, 0.01f);
    EXPECT_NEAR(para.height, latin.LineHeight(40) * 7, 0.01f)
        << "35 full-width characters, 5 a line";

    const engine::TextBitmap* first = &title.Bitmap();
    // A copy, since the label's own bitmap changes once the text does and the old pixels are
    // compared again below.
    std::vector<uint8_t> pixels = first->alpha;
    EXPECT_EQ(&title.Bitmap(), first);
    EXPECT_EQ(title.Bitmap().alpha, pixels) << "not redrawn without a change";
    title.SetText("Stage 100");
    scene.Step();
    EXPECT_GT(ScreenRectOf(scene, "title").width, rect.width);
    EXPECT_NE(title.Bitmap().alpha, pixels);
    // Corners 0 and 2 are opposite, so their distance in x is the width the bitmap covers on
    // screen.
    auto corners = title.BitmapCorners();
    EXPECT_NEAR(corners[2].x - corners[0].x, title.Bitmap().width, 0.01f)
        << "one pixel per texel at rest";
}
