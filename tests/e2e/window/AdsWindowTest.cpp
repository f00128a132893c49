// The stand-in SDKs drawn in a real window on a virtual X server: the consent form, the
// rewarded advert with its countdown, an interstitial, and the banner at the bottom of
// stage 1; each screenshot is checked for what must be visible. GLIMWISE_SHOTS=DIR keeps
// copies of the pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GlimwiseRun.h"
#include "support/Screenshot.h"

namespace fs = std::filesystem;

namespace {

using Image = testsupport::Screenshot;
using testsupport::Quote;

bool ReadPng(const std::string& path, Image& out) {
    std::string error;
    return Image::Read(path, out, error);
}

class AdsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xvfb-run is not installed";
        m_dir = fs::temp_directory_path() /
                ("glimwise_adswindow_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data");
    }
    void TearDown() override {
        if (!m_dir.empty() && !HasFailure()) fs::remove_all(m_dir);
    }
    std::string Write(const std::string& rel, const std::string& text) {
        fs::create_directories((m_dir / rel).parent_path());
        std::ofstream(m_dir / rel) << text;
        return (m_dir / rel).string();
    }
    // A 540x960 window; the screenshot is taken when the script quits.
    Image Shoot(const std::string& name, const std::string& args, const std::string& script,
                const std::string& content = GLIMWISE_BUILT_CONTENT) {
        const std::string shot = (m_dir / (name + ".png")).string();
        std::string command =
            "SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s '-screen 0 "
            "1080x1920x24' " +
            Quote(GLIMWISE_EXECUTABLE) + " --content " + Quote(content) + " --data-dir " +
            Quote((m_dir / "data").string()) + " --screen 540x960 --frames 3000 --script " +
            Quote(Write(name + ".script", script)) + " --screenshot " + Quote(shot) + " " + args +
            " > " + Quote((m_dir / (name + ".log")).string()) + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        Image img;
        EXPECT_TRUE(ReadPng(shot, img)) << shot;
        if (const char* keep = std::getenv("GLIMWISE_SHOTS"))
            fs::copy_file(shot, fs::path(keep) / ("ads-" + name + ".png"),
                          fs::copy_options::overwrite_existing);
        return img;
    }
    fs::path m_dir;
};

const std::string kSdk = std::string(GLIMWISE_SOURCE_DIR) + "/content/sdk/";

TEST_F(AdsWindow, TheConsentFormIsDrawnWithAcceptAndDecline) {
    Image img =
        Shoot("consent", "--consent " + Quote(kSdk + "consent_required.json"), "1.5 quit\n");
    ASSERT_EQ(img.width, 540);
    EXPECT_TRUE(img.Near(60, 300, {250, 250, 252}));   // the panel
    EXPECT_TRUE(img.Near(110, 540, {41, 115, 230}));   // Accept
    EXPECT_TRUE(img.Near(110, 640, {227, 230, 237}));  // Decline
    const Image::Pixel behind = img.At(10, 10);        // the light title, dimmed behind it
    EXPECT_LT(behind.r + behind.g + behind.b, 3 * 110);
}

TEST_F(AdsWindow, TheRewardedAdvertShowsItsCountdownAndCloseButton) {
    Write("data/prefs.json", R"({"ints": {"HintCount": 0}, "strings": {}})");
    Image img = Shoot("rewarded", "",
                      "0.1 click-button ContinueButton\n2.5 click-button HintButton\n+0.8 "
                      "click-button RewardButton\n+2 quit\n");
    ASSERT_EQ(img.width, 540);
    EXPECT_TRUE(img.Near(270, 150, {41, 23, 66}));      // the advert covers the game
    EXPECT_TRUE(img.Near(60, 400, {28, 158, 148}));     // the creative
    EXPECT_TRUE(img.Near(50, 726, {255, 217, 77}));     // the countdown bar, begun
    EXPECT_FALSE(img.Near(480, 726, {255, 217, 77}));   // and not yet at its end
    EXPECT_TRUE(img.Near(475, 15, {84, 71, 104}, 30));  // the close button
}

TEST_F(AdsWindow, AnInterstitialCoversTheScreen) {
    // A copy of the content with one more scene: a button that asks for the interstitial.
    const fs::path content = m_dir / "content";
    fs::copy(GLIMWISE_BUILT_CONTENT, content, fs::copy_options::recursive);
    Write("content/scenes.json", R"({"scenes": ["AdsPreview"]})");
    Write("content/scenes/AdsPreview.json", R"({"objects": [
        {"id": "cam", "name": "Main Camera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "main": true, "orthographic": true, "size": 5}]},
        {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
        {"id": "show", "name": "ShowAdButton", "parent": "canvas", "components": [
          {"type": "LayoutRect", "sizeDelta": [200, 80]}, {"type": "UIImage"},
          {"type": "Button", "onClick": [{"target": {"ref": "inter", "component":
            "InterstitialScript"}, "method": "ShowInterstitialAd"}]}]},
        {"id": "inter", "name": "InterstitialScript", "components": [{"type": "InterstitialScript"}]},
        {"id": "gdpr", "name": "GDPR", "components": [{"type": "GDPR"}]}]})");
    Image img =
        Shoot("interstitial", "", "2.5 click-button ShowAdButton\n+0.5 quit\n", content.string());
    ASSERT_EQ(img.width, 540);
    EXPECT_TRUE(img.Near(270, 150, {20, 28, 51}));   // the advert's background
    EXPECT_TRUE(img.Near(60, 400, {245, 148, 41}));  // the creative
    EXPECT_TRUE(img.Near(10, 950, {20, 28, 51}));
}

TEST_F(AdsWindow, TheBannerSitsAtTheBottomOfStageOne) {
    Image img = Shoot("banner", "--safe-area 0,40,540,880", "2 quit\n");
    ASSERT_EQ(img.width, 540);
    // 320 x 50 at 160 dpi, centred, on the safe area's bottom edge (40 px up).
    EXPECT_TRUE(img.Near(170, 960 - 40 - 25, {46, 51, 69}));
    EXPECT_TRUE(img.Near(420, 960 - 40 - 25, {46, 51, 69}));
    EXPECT_FALSE(img.Near(270, 960 - 40 - 60, {46, 51, 69}, 4));  // nothing above it
}

}  // namespace
