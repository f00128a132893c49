// The consent start-up and the three advert controllers on the stand-in SDKs.
#include <gtest/gtest.h>

#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "game/ads/AdsFixture.h"
#include "game/screens/InterCounter.h"
#include "game/screens/InterstitialHandOff.h"
#include "game/stage_play/HiddenObj.h"

namespace {

using engine::LogLevel;

class AdsTest : public AdsFixture {
protected:
    // Counts scene loads by their log line, at whatever level it was written, since the log was
    // last cleared. Tests compare it with an earlier value instead of relying on an absolute
    // number.
    int Loads() {
        int n = 0;
        for (auto& line : m_scene.Log().Lines())
            n += line.text.find("scene-loaded ") != std::string::npos;
        return n;
    }
};

// Serves both as the filter given to Lines and as the expected order. With kQuick the three
// formats load in the same 0.1 seconds, so their answers are expected in the order of their
// requests: banner, rewarded, interstitial.
const std::vector<std::string> kStartUp = {
    "Mobile Ads SDK initialized", "Creating banner view",         "Loading banner Ad!!",
    "Loading the rewarded ad.",   "Loading the interstitial ad.", "Banner view loaded",
    "Rewarded Ad loaded !!",      "Interstitial ad loaded"};

// Each case goes through the same steps, and those with an answer stop halfway to show that a
// waiting form holds everything back. Only the first expected line depends on the answer:
// declining still starts all three formats.
TEST_F(AdsTest, ConsentStartUpRunsItsChainAndStartsTheFormatsInOrder) {
    struct Case {
        const char* name;
        const char* consent;
        const char* answer;  // script command, or nullptr
        const char* initialized;
    };
    const Case cases[] = {
        {"no form required", "{}", nullptr, "Mobile Ads SDK initialized"},
        {"form accepted", R"({"formRequired": true, "answer": "wait"})", "accept",
         "Mobile Ads SDK initialized"},
        {"form declined", R"({"formRequired": true, "answer": "wait"})", "decline",
         "Mobile Ads SDK initialized without consent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_scene.Restart();
        m_scene.Log().Clear();
        // Saved preferences and the consent file could outlast the restart, so they are deleted
        // before the profile is installed. Otherwise an answer given in one case could decide the
        // next one.
        engine::Prefs::DeleteAll();
        (void)engine::Files::Delete(engine::ConsentState::Path());
        Install(kQuick, c.consent);
        LoadWithAds();
        m_scene.StepSeconds(0.5);
        EXPECT_EQ(Count("Loading the rewarded ad."), c.answer ? 0 : 1);  // nothing before consent
        if (c.answer) {
            ASSERT_TRUE(Consent().FormShowing());
            ASSERT_TRUE(Consent().Answer(std::string(c.answer) == "accept").Ok());
            m_scene.StepSeconds(0.5);
        }
        std::vector<std::string> want = kStartUp;
        // The filter needs no such change: Lines looks for a part of the text, so the first entry
        // of kStartUp also finds the line that ends in "without consent".
        want[0] = c.initialized;
        auto got = Lines(kStartUp);
        // The sizes must agree before the loop indexes both lists. The comparison there is a
        // starts-with test, as rfind from position 0 can match only at the front.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].rfind(want[i], 0), 0u) << got[i];
        EXPECT_EQ(Ads().BannerRects().size(), 1u);
    }
}

// The two profiles fail at different points, one while the consent information is updated and one
// at the form. Both must end the same way, with the start-up stopped before any format is
// requested.
TEST_F(AdsTest, AConsentErrorWritesOnlyItsLineAndLeavesAdvertsOff) {
    for (const char* consent : {R"({"updateError": "No network."})",
                                R"({"formRequired": true, "formError": "No network."})"}) {
        SCOPED_TRACE(consent);
        m_scene.Restart();
        Install(kQuick, consent);
        LoadWithAds();
        OpenRewardPopup();
        m_scene.StepSeconds(1);
        EXPECT_TRUE(m_scene.LogHas(LogLevel::Error, "No network."));
        // The match is case-sensitive and these parts cover the initialization, banner and load
        // lines, so an empty result means that no format was started.
        EXPECT_TRUE(Lines({"Mobile Ads", "banner", "Loading the"}).empty());
        EXPECT_TRUE(Ads().BannerRects().empty());
        m_scene.TapObject("RewardButton");
        EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Rewarded ad not ready"));
        EXPECT_TRUE(Active("RewardPopup"));
    }
}

TEST_F(AdsTest, AMissingControllerIsNamedAndTheOthersStillStart) {
    Install(kQuick);
    // Only the start-up object is added here, without the interstitial and banner controllers that
    // LoadWithAds brings. The rewarded advert still loads, which shows that a null instance does
    // not cut the chain short.
    extraObjects = R"(, {"id": "gdpr", "name": "GDPR", "components": [{"type": "GDPR"}]})";
    Load();
    m_scene.StepSeconds(0.5);
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Error, "BannerScript.instance is null."));
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Error, "InterstitialScript.instance is null."));
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Rewarded Ad loaded !!"));
}

TEST_F(AdsTest, ARewardedAdvertWatchedToTheEndPaysThreeOnceAndTheCloseRefillsToTheMaximum) {
    // A maximum of 5 keeps the two payments apart: the count goes from 0 to 3 with the reward and
    // from 3 to 5 with the close. With a maximum of 3 the refill could not be seen.
    managerFields = R"("maxHintCount": 5)";
    Install(kQuick);
    LoadWithAds();
    m_scene.StepSeconds(0.5);
    OpenRewardPopup();
    m_scene.TapObject("RewardButton");
    m_scene.Step();
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Rewarded ad full screen content opened."));
    EXPECT_EQ(Count("Give reward to player !!"), 0);
    m_scene.StepSeconds(2.1);  // the countdown runs out
    EXPECT_EQ(Count("Give reward to player !!"), 1);
    EXPECT_EQ(Hints().currentHintCount, 3);
    // The default of -1 tells a count that was never saved from a saved zero.
    EXPECT_EQ(engine::Prefs::GetInt("HintCount", -1), 3);
    (void)Ads().EarnReward();  // a second reward for the same advert pays nothing
    m_scene.Step(2);
    EXPECT_EQ(Hints().currentHintCount, 3);
    // The profile's viewer waits, so the advert stays up after its reward until the test closes
    // it. This lets the reward and the refill be checked one after the other.
    ASSERT_TRUE(Ads().CloseShowing().Ok());
    m_scene.Step(2);
    EXPECT_EQ(Count("Give reward to player !!"), 1);
    EXPECT_EQ(Hints().currentHintCount, 5);
    EXPECT_EQ(engine::Prefs::GetInt("HintCount", -1), 5);
    EXPECT_EQ(CounterText(), "x5");
    EXPECT_FALSE(Active("RewardPopup"));
    EXPECT_EQ(Count("Loading the rewarded ad."), 2);  // the next one at once
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Rewarded ad full screen content closed."));
    // The replacement takes 0.1 seconds to load, so 0.3 seconds is enough for it to be ready.
    m_scene.StepSeconds(0.3);
    EXPECT_TRUE(game::RewardScript::Instance()->HasLoadedAd());
}

TEST_F(AdsTest, ARewardedAdvertClosedEarlyPaysNothingAndStillRefills) {
    Install(kQuick);
    LoadWithAds();
    m_scene.StepSeconds(0.5);
    OpenRewardPopup();
    m_scene.TapObject("RewardButton");
    // The advert takes 2 seconds to watch, so after half a second no reward is due yet.
    m_scene.StepSeconds(0.5);
    // The advert covers the game: a tap on the popup's close button does not reach it.
    m_scene.TapObject("CloseButton");
    m_scene.Step();
    EXPECT_TRUE(Active("RewardPopup"));
    EXPECT_EQ(Fx("close"), 0);
    ASSERT_TRUE(Ads().CloseShowing().Ok());
    // Waiting beyond the full 2 seconds of viewing would let a countdown that survived the close
    // still pay its reward.
    m_scene.StepSeconds(3);
    EXPECT_EQ(Count("Give reward to player !!"), 0);
    // These 3 hints come from the refill alone, as no reward line was written.
    EXPECT_EQ(Hints().currentHintCount, 3);
    EXPECT_FALSE(Active("RewardPopup"));
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "リワード完了 → ヒント回数を復活"));
}

TEST_F(AdsTest, AFailedLoadIsRetriedEveryThirtySecondsAndNoFaster) {
    Install(R"({"initializeSeconds": 0, "banner": {"fill": false},
        "interstitial": {"fill": false, "loadSeconds": 0}, "rewarded": {"fill": false, "loadSeconds": 0}})");
    LoadWithAds();
    // Steps of a quarter of a second keep the long wait cheap: 95 seconds take 380 frames.
    m_scene.SetDt(0.25);
    m_scene.StepSeconds(2);
    // The start-up runs again (a second title visit): still one retry timer each.
    game::RewardScript::Instance()->LoadRewardedAd();
    game::InterstitialScript::Instance()->LoadInterstitialAd();
    // The clock then stands at about 97 seconds. If the first start kept a timer of its own, it
    // would add loads at about 31, 61 and 91 seconds, and the counts below would be 8 instead of
    // 5.
    m_scene.StepSeconds(95);
    // The start at about 1 s, the second start at 2 s, then 32, 62 and 92 s.
    EXPECT_EQ(Count("Loading the rewarded ad."), 5);
    EXPECT_EQ(Count("Loading the interstitial ad."), 5);
    EXPECT_EQ(Count("Rewarded Ad failed to load: Code: 3, Message: No fill."), 5);
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Error,
                               "Banner ad failed to load with error code: 3, message: No fill."));
    OpenRewardPopup();
    m_scene.TapObject("RewardButton");
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Rewarded ad not ready"));
}

TEST_F(AdsTest, ARewardedAdvertThatFailsToOpenLeavesThePopupAndLoadsAFreshOne) {
    Install(R"({"initializeSeconds": 0, "rewarded": {"loadSeconds": 0.1, "showFails": true,
        "showError": "Cannot show."}})");
    LoadWithAds();
    m_scene.StepSeconds(0.5);
    OpenRewardPopup();
    m_scene.TapObject("RewardButton");
    m_scene.Step(2);
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Error,
                               "Rewarded ad failed to open full screen content with error : Code: "
                               "0, Message: Cannot show."));
    // A failed show is not treated as a close: the popup stays open, and the hints are neither
    // paid nor refilled, so the player can try again.
    EXPECT_TRUE(Active("RewardPopup"));
    EXPECT_EQ(Hints().currentHintCount, 0);
    EXPECT_EQ(Count("Loading the rewarded ad."), 2);
}

TEST_F(AdsTest, CallbacksComeInALaterFrameNeverInsideTheCall) {
    Install(R"({"initializeSeconds": 0, "rewarded": {"loadSeconds": 0}})");
    // Without the start-up object, the load below is the only request, and the test knows the
    // exact frame in which it is made. The load time of 0 shows that even an immediate answer
    // waits for the next step.
    LoadWithAds(false);
    game::RewardScript::Instance()->LoadRewardedAd();
    EXPECT_FALSE(game::RewardScript::Instance()->HasLoadedAd());
    m_scene.Step();
    EXPECT_TRUE(game::RewardScript::Instance()->HasLoadedAd());
    game::RewardScript::Instance()->ShowRewardedAd();
    EXPECT_FALSE(m_scene.LogHas(LogLevel::Info, "Rewarded ad full screen content opened."));
    m_scene.Step();
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Rewarded ad full screen content opened."));
}

TEST_F(AdsTest, AnInterstitialHandsTheNavigationBackOnCloseAndOnFailure) {
    Install(kQuick);
    LoadWithAds();
    m_scene.StepSeconds(0.5);
    auto& inter = *game::InterstitialScript::Instance();
    int runs = 0;
    // The callback is registered once and serves both shows below, which take runs from 0 to 1 and
    // then to 2.
    inter.SetInterCounter(Hints(), [&runs] { ++runs; });
    ASSERT_TRUE(inter.IsReady());
    inter.ShowInterstitialAd();
    m_scene.Step(2);
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Interstitial ad full screen content opened."));
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(Ads().CloseShowing().Ok());
    // One step is enough for the close to reach the controller, which runs the callback and asks
    // for the next advert.
    m_scene.Step();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Count("Loading the interstitial ad."), 2);
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Closed ★ここが必ず来るか確認"));

    // Failure to open: the navigation still goes on.
    m_scene.StepSeconds(0.3);
    // The advert requested on the close must have arrived first; otherwise the show would be
    // skipped as not ready and the failure path would not be reached.
    ASSERT_TRUE(inter.IsReady());
    Ads().FailNextShow();
    inter.ShowInterstitialAd();
    m_scene.Step(2);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Error,
                               "Interstitial ad failed to open full screen content with error : "
                               "Code: 0, Message: The advert could not be shown."));

    // Not ready: nothing happens and the caller goes on by itself.
    m_scene.Step();
    inter.LoadInterstitialAd();
    // A load answers in a later frame at the earliest, so a show in the same frame finds nothing
    // ready. The callback must not run here, since the caller would then navigate twice.
    inter.ShowInterstitialAd();
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Ad not ready → skip"));
    EXPECT_EQ(runs, 2);
}

// An SDK whose interstitial never says whether it opened.
class SilentInterstitial final : public engine::InterstitialAd {
public:
    // Ready until it is shown once. Show only sets the flag and raises no event, so the controller
    // gets no sign of an opening, a failure or a close.
    bool CanShowAd() const override { return !shown; }
    void Show() override { shown = true; }
    void Destroy() override {}
    std::optional<engine::ResponseInfo> GetResponseInfo() const override { return {}; }
    bool shown = false;
};
class SilentSdk final : public engine::AdsSdk {
public:
    // The callback is dropped, so initialization never completes with this SDK. The test below
    // leaves out the consent start-up and requests the interstitial itself.
    void Initialize(std::function<void(const engine::InitializationStatus&)>) override {}
    void LoadInterstitialAd(const std::string&, const engine::AdRequest&,
                            engine::AdLoadCallback<engine::InterstitialAd> done) override {
        // The answer is posted instead of given inside the call, so it arrives with the next step,
        // as the controller expects.
        engine::MainThread::Post(
            [done] { done(std::make_shared<SilentInterstitial>(), std::nullopt); });
    }
    void LoadRewardedAd(const std::string&, const engine::AdRequest&,
                        engine::AdLoadCallback<engine::RewardedAd>) override {}
    std::shared_ptr<engine::BannerView> CreateBannerView(const std::string&, engine::AdSize,
                                                         engine::AdPosition) override {
        return nullptr;
    }
};

TEST_F(AdsTest, AnInterstitialThatNeverOpensHandsTheNavigationBackAfterFiveSeconds) {
    engine::Ads::Install(std::make_unique<SilentSdk>());
    LoadWithAds(false);
    auto& inter = *game::InterstitialScript::Instance();
    inter.LoadInterstitialAd();
    m_scene.Step();
    int runs = 0;
    inter.SetInterCounter(Hints(), [&runs] { ++runs; });
    ASSERT_TRUE(inter.IsReady());
    inter.ShowInterstitialAd();
    // The two waits bracket the limit: nothing at 4.9 seconds, the callback by 5.1. The further 6
    // seconds are longer than another full limit and show that it runs just once.
    m_scene.StepSeconds(4.9);
    EXPECT_EQ(runs, 0);
    m_scene.StepSeconds(0.2);
    EXPECT_EQ(runs, 1);
    m_scene.StepSeconds(6);
    EXPECT_EQ(runs, 1);
}

TEST_F(AdsTest, AnInterstitialClosedAfterItsNavigationWasUnloadedTouchesNothing) {
    Install(kQuick);
    LoadWithAds();
    m_scene.StepSeconds(0.5);
    auto& inter = *game::InterstitialScript::Instance();
    int runs = 0;
    // Any behaviour of the stage stands for its navigation.
    inter.SetInterCounter(m_scene.Get<game::HiddenObj>("Loose"), [&runs] { ++runs; });
    inter.ShowInterstitialAd();
    m_scene.Step(2);
    engine::Destroy(m_scene.Object("Loose"));
    // This step lets the destruction take effect while the advert is still on screen, before the
    // close arrives.
    m_scene.Step();
    ASSERT_TRUE(Ads().CloseShowing().Ok());
    m_scene.Step(2);
    EXPECT_EQ(runs, 0);
    // The close still does the controller's own work: the next advert is requested although nobody
    // is left to call back.
    EXPECT_EQ(Count("Loading the interstitial ad."), 2);
}

// The stage's navigation comes before the controller, so it finds none to register with
// when it is created; its press still gets the advert and the call back.
TEST_F(AdsTest, TheNavigationWaitsForTheInterstitialAndTheHandOffEndsWithTheController) {
    Install(kQuick);
    extraObjects = R"(, {"id": "nav", "name": "Nav", "components": [
          {"type": "InterCounter", "threshold": 1}]},
        {"id": "interAds", "name": "InterstitialScript",
         "components": [{"type": "InterstitialScript"}]},
        {"id": "gdpr", "name": "GDPR", "components": [{"type": "GDPR"}]})";
    Load();
    m_scene.StepSeconds(0.5);
    game::InterstitialController* live = game::InterstitialScript::Instance();
    ASSERT_NE(live, nullptr);
    // The hand-off gives out the same object as the controller's own accessor, so the navigation
    // can reach the controller through it.
    EXPECT_EQ(game::InterstitialHandOff::Instance(), live);
    ASSERT_TRUE(game::InterstitialScript::Instance()->IsReady());

    // With a threshold of 1 the first press already makes an advert due. The number of loads is
    // taken after the press, so a scene load seen later belongs to the advert's close.
    m_scene.Get<game::InterCounter>("Nav").OnRetryButtonPressed();
    EXPECT_EQ(TraceCount("show interstitial"), 1);
    const int loads = Loads();
    m_scene.Step(30);  // on screen: the navigation waits
    EXPECT_EQ(Loads(), loads);
    ASSERT_TRUE(Ads().CloseShowing().Ok());
    m_scene.Step();
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Closed ★ここが必ず来るか確認"));
    EXPECT_EQ(Loads(), loads);  // a frame later
    m_scene.Step();
    EXPECT_EQ(Loads(), loads + 1);  // the stage again
    EXPECT_FALSE(m_scene.LogHas(LogLevel::Info, "Interstitial not ready → skip"));

    // Without its controller the hand-off is empty, and a due advert is skipped.
    engine::Destroy(m_scene.Object("InterstitialScript"));
    m_scene.Step();
    EXPECT_EQ(game::InterstitialScript::Instance(), nullptr);
    EXPECT_EQ(game::InterstitialHandOff::Instance(), nullptr);
    m_scene.Get<game::InterCounter>("Nav").OnRetryButtonPressed();
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Info, "Interstitial not ready → skip"));
    m_scene.Step();
    // The skipped advert does not hold up the navigation: one step after the press the scene has
    // loaded again, and no second show was traced.
    EXPECT_EQ(Loads(), loads + 2);
    EXPECT_EQ(TraceCount("show interstitial"), 1);
}

TEST_F(AdsTest, ASecondControllerDestroysItsOwnObjectAndTheFirstKeepsItsAdvert) {
    Install(kQuick);
    LoadWithAds();
    m_scene.StepSeconds(0.5);
    auto* first = game::InterstitialScript::Instance();
    ASSERT_TRUE(first->IsReady());
    // The second scene brings one more controller of each kind, each on its own object. The step
    // after it lets the duplicates be removed before the names are looked up.
    ASSERT_TRUE(m_scene
                    .Load(R"({"objects": [
        {"id": "r", "name": "Reward2", "components": [{"type": "RewardScript"}]},
        {"id": "i", "name": "Inter2", "components": [{"type": "InterstitialScript"}]},
        {"id": "b", "name": "Banner2", "components": [{"type": "BannerScript"}]}]})",
                          "Other")
                    .Ok());
    m_scene.Step();
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Warning, "[Ad] duplicate InterstitialScript destroyed"));
    EXPECT_EQ(m_scene.Find("Reward2"), nullptr);
    EXPECT_EQ(m_scene.Find("Inter2"), nullptr);
    EXPECT_EQ(m_scene.Find("Banner2"), nullptr);
    // The same pointer and an advert that is still ready show that the duplicates neither took
    // over the instance nor cleared what the first had loaded.
    EXPECT_EQ(game::InterstitialScript::Instance(), first);
    EXPECT_TRUE(first->IsReady());
}

TEST_F(AdsTest, EachSceneLoadReplacesTheBannerAndOneBannerStays) {
    Install(kQuick);
    m_scene.SetScenes({{"Test", SceneText()}, {"Other", R"({"objects": []})"}});
    LoadWithAds();
    m_scene.StepSeconds(0.5);
    // The start-up again (a second title visit) adds no second replacement per load.
    game::BannerScript::Instance()->InitializeBannerAds();
    m_scene.StepSeconds(0.5);
    // From here on the log holds only what the scene change causes, so the lines can be checked
    // from index 0.
    m_scene.Log().Clear();
    engine::Scenes::Load("Other");
    m_scene.StepSeconds(0.5);
    auto got = Lines({"banner"});
    // Guards the three reads below. The old banner must go before the new one is created, and a
    // start-up that registered twice would show as a second creation.
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[0], "Destroying banner Ad");
    EXPECT_EQ(got[1], "Creating banner view");
    EXPECT_EQ(got[2], "Loading banner Ad!!");
    EXPECT_EQ(Count("Creating banner view"), 1);
    EXPECT_EQ(Ads().BannerRects().size(), 1u);
}

TEST_F(AdsTest, AFailedBannerIsTriedAgainOnTheNextScene) {
    Install(R"({"initializeSeconds": 0, "banner": {"fill": false, "loadSeconds": 0}})");
    m_scene.SetScenes({{"Test", SceneText()}, {"Other", R"({"objects": []})"}});
    LoadWithAds();
    m_scene.StepSeconds(0.5);
    EXPECT_TRUE(m_scene.LogHas(LogLevel::Error, "Response Info: stand-in network, response 1"));
    EXPECT_EQ(Count("Loading banner Ad!!"), 1);
    // 40 seconds is longer than the 30-second retry of the other two formats, so a banner retry on
    // such a timer would be counted here.
    m_scene.StepSeconds(40);
    EXPECT_EQ(Count("Loading banner Ad!!"), 1);  // not retried on the same screen
    engine::Scenes::Load("Other");
    m_scene.Step(2);
    EXPECT_EQ(Count("Loading banner Ad!!"), 2);
}

}  // namespace
