/*
 * Checks which links the review component opens, in what order and on which frame. Load builds a
 * title scene with one object that carries the component, Press calls the component directly, and
 * the opened links are read back from the "url" traces in the log. The expected links come from
 * the fixture's build settings, with {id} replaced by the application identifier or by the
 * override.
 */
#include <string>
#include <vector>

#include "TitleFixture.h"
#include "game/screens/StoreReviewOpener.h"

namespace {

class StoreReviewOpenerTest : public TitleFixture {
protected:
    // The name is pasted into the JSON as it is, so it must hold no quote or backslash. Start also
    // runs the first frame, so a press comes after it.
    void Load(const std::string& overrideName) {
        Start({"Title", "Other"}, "Title",
              {{"Title", R"({"objects": [
                  {"id": "review", "name": "Review", "components": [
                      {"type": "StoreReviewOpener", "androidPackageNameOverride": ")" +
                             overrideName + R"("}]}]})"}});
    }
    void Press() { m_scene.Get<game::StoreReviewOpener>("Review").OpenStoreReviewPage(); }
};

}  // namespace

TEST_F(StoreReviewOpenerTest, TheStoreAppFirstAndItsWebPageThreeFramesLater) {
    Load("");
    Press();
    EXPECT_EQ(Traces("url"), std::vector<std::string>{"market://details?id=com.example.game"});
    // Two frames after the press there is still one link; the third frame adds the web page.
    m_scene.Step(2);
    EXPECT_EQ(Traces("url").size(), 1u);
    m_scene.Step();
    EXPECT_EQ(Traces("url"),
              (std::vector<std::string>{
                  "market://details?id=com.example.game",
                  "https://store.example.com/store/apps/details?id=com.example.game&reviewId=0"}));
}

TEST_F(StoreReviewOpenerTest, AnOverrideGoesIntoBothLinksEncodedAsAQueryValue) {
    Load("com.other.app&x=1");
    Press();
    Press();  // each press opens both pages again
    // Each press counts its own three frames, so both store links are traced before either web
    // link.
    m_scene.Step(3);
    EXPECT_EQ(
        Traces("url"),
        (std::vector<std::string>{
            "market://details?id=com.other.app%26x%3D1",
            "market://details?id=com.other.app%26x%3D1",
            "https://store.example.com/store/apps/details?id=com.other.app%26x%3D1&reviewId=0",
            "https://store.example.com/store/apps/details?id=com.other.app%26x%3D1&reviewId=0"}));
}

TEST_F(StoreReviewOpenerTest, LeavingBeforeThreeFramesOpensNoWebPage) {
    Load("");
    Press();
    engine::Scenes::Load("Other");
    // Five frames are more than the delay of three, so a web page still to come would show up
    // here.
    m_scene.Step(5);
    EXPECT_EQ(Traces("url"), std::vector<std::string>{"market://details?id=com.example.game"});
}
