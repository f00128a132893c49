// The stand-in SDKs' profiles, the consent state file, and their deliveries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/sdk/AdProfile.h"
#include "engine/sdk/AdUnitSettings.h"
#include "engine/sdk/AdsStandIn.h"
#include "engine/sdk/ConsentProfile.h"
#include "engine/sdk/ConsentStandIn.h"
#include "engine/sdk/ConsentState.h"
#include "engine/storage/Files.h"
#include "engine/storage/Prefs.h"
#include "support/SceneFixture.h"

namespace {

// One bad input and a part of the message it must give. Matching is by substring, so wording after
// that part can change freely.
struct BadFile {
    const char* text;
    const char* where;  // what the error names
};

TEST(SdkProfiles, ABadProfileIsRefusedNamingTheFileAndThePath) {
    // Values are neither converted nor clamped: "3" is not taken as a code, nor 1 as true. 1e300
    // is a finite number, so it is refused for its size and not as a parse failure.
    const BadFile ads[] = {
        {"not json", "ads.json: not valid JSON"},
        {"[1]", "ads.json, at $: expected an object"},
        {R"({"bogus": 1})", "ads.json, at $.bogus: unknown member"},
        {R"({"rewarded": {"viewer": "stare"}})", "ads.json, at $.rewarded.viewer: expected one of"},
        {R"({"banner": {"loadSeconds": -1}})",
         "ads.json, at $.banner.loadSeconds: expected a number"},
        {R"({"banner": {"loadSeconds": 1e300}})", "ads.json, at $.banner.loadSeconds"},
        {R"({"interstitial": {"error": {"code": "3"}}})",
         "ads.json, at $.interstitial.error.code: expected a whole number"},
        {R"({"rewarded": {"fill": 1}})", "ads.json, at $.rewarded.fill: expected true or false"},
    };
    for (const BadFile& c : ads) {
        auto r = engine::AdProfile::Parse(c.text, "ads.json");
        ASSERT_FALSE(r.Ok()) << c.text;
        EXPECT_NE(r.ErrorText().find(c.where), std::string::npos) << r.ErrorText();
    }
    const BadFile consent[] = {
        {R"({"answer": 3})", "consent.json, at $.answer: expected one of"},
        {R"({"formRequired": "yes"})", "consent.json, at $.formRequired"},
        {R"({"updateError": false})", "consent.json, at $.updateError: expected a string"},
    };
    for (const BadFile& c : consent) {
        auto r = engine::ConsentProfile::Parse(c.text, "consent.json");
        ASSERT_FALSE(r.Ok()) << c.text;
        EXPECT_NE(r.ErrorText().find(c.where), std::string::npos) << r.ErrorText();
    }
    // An identifier with a space in it is refused at load, before it could reach an ad request.
    // The file name passed in is only used to label the error.
    auto units = engine::AdUnitSettings::Parse(R"({"adUnits": {"banner": "a b"}})", "b.json");
    ASSERT_FALSE(units.Ok());
    EXPECT_NE(units.ErrorText().find("b.json, at $.adUnits.banner"), std::string::npos);
}

TEST(SdkProfiles, TheShippedProfilesLoad) {
    // These profiles are kept in the source tree, so a renamed or newly required member that they
    // do not follow fails here.
    for (const char* name : {"default", "no_fill", "open_fails"}) {
        auto r = engine::AdProfile::Load(std::string(GLIMWISE_SOURCE_DIR) + "/content/sdk/" + name +
                                         ".json");
        EXPECT_TRUE(r.Ok()) << r.ErrorText();
    }
    for (const char* name : {"consent_default", "consent_required", "consent_update_error"}) {
        auto r = engine::ConsentProfile::Load(std::string(GLIMWISE_SOURCE_DIR) + "/content/sdk/" +
                                              name + ".json");
        EXPECT_TRUE(r.Ok()) << r.ErrorText();
    }
    auto ids = engine::AdUnitSettings::Load(std::string(GLIMWISE_SOURCE_DIR) +
                                            "/content/build_settings.json");
    ASSERT_TRUE(ids.Ok()) << ids.ErrorText();
    EXPECT_FALSE(ids->rewarded.empty());
}

TEST(ConsentStateFile, TheAnswerIsKeptInItsOwnFileAndABrokenFileIsSetAside) {
    // The broken file below logs an error on purpose; echo is turned off to keep it out of the
    // test output.
    engine::Log::SetEcho(false);
    SceneFixture scene;
    // "wait" leaves the form open until the test calls Answer, and zero seconds lets the update
    // finish without stepping through a delay.
    auto profile = engine::ConsentProfile::Parse(R"({"formRequired": true, "answer": "wait",
        "updateSeconds": 0})",
                                                 "c.json");
    ASSERT_TRUE(profile.Ok());
    engine::Consent::Install(std::make_unique<engine::ConsentStandIn>(profile.Value(), false));
    auto& consent = *engine::ConsentStandIn::Current();
    int dismissed = 0;
    consent.Update({}, [&](std::optional<engine::FormError> e) {
        EXPECT_FALSE(e);
        // The form is asked for from inside the update's callback, since whether one is required
        // is known only after the update. The two steps below leave room for both to happen.
        consent.LoadAndShowConsentFormIfRequired([&](std::optional<engine::FormError> e2) {
            EXPECT_FALSE(e2);
            ++dismissed;
        });
    });
    scene.Step(2);
    ASSERT_TRUE(consent.FormShowing());
    EXPECT_FALSE(consent.CanRequestAds());
    ASSERT_TRUE(consent.Answer(true).Ok());
    // The answer is accepted at once but its callback waits for the next frame, so a caller never
    // finds its own callback running inside Answer.
    EXPECT_EQ(dismissed, 0);  // never inside the call
    scene.Step();
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(consent.CanRequestAds());
    EXPECT_FALSE(consent.Answer(false).Ok());  // no form on screen any more

    const std::string path = engine::ConsentState::Path();
    auto text = engine::Files::ReadText(path);
    ASSERT_TRUE(text.Ok());
    EXPECT_NE(text.Value().find("\"accepted\""), std::string::npos);
    // The answer must not leak into the game's preferences. The second check is stricter: consent
    // alone must not even create that file.
    EXPECT_FALSE(engine::Prefs::HasKey("consent"));
    EXPECT_FALSE(std::filesystem::exists(engine::Files::Join(scene.DataDir(), "prefs.json")));

    // The next run asks no more; a broken file asks again and is kept aside.
    EXPECT_EQ(engine::ConsentState::Read().choice, engine::ConsentChoice::Accepted);
    // Valid JSON with an unknown choice, so it is the value that is refused. The unnamed stream
    // closes at the end of this statement, which puts the text on disk before Read opens the file.
    std::ofstream(path) << "{\"version\": 1, \"consent\": \"maybe\"}";
    engine::LogCapture log;
    // An unreadable answer counts as no answer, never as an acceptance, so the player is asked
    // again.
    EXPECT_EQ(engine::ConsentState::Read().choice, engine::ConsentChoice::None);
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
    EXPECT_TRUE(log.ContainsSubstring("consent.json could not be read"));
}

TEST(AdsStandInTest, AFullScreenAdvertShowsOnceAndItsEventsStopWhenDestroyed) {
    engine::Log::SetEcho(false);
    SceneFixture scene;
    // With "wait" the advert stays on screen once opened, which lets the test destroy it while it
    // is showing.
    auto profile = engine::AdProfile::Parse(
        R"({"interstitial": {"loadSeconds": 0, "viewer": "wait"}})", "a.json");
    ASSERT_TRUE(profile.Ok());
    engine::Ads::Install(std::make_unique<engine::AdsStandIn>(profile.Value(), false));
    auto& ads = *engine::AdsStandIn::Current();
    std::shared_ptr<engine::InterstitialAd> ad;
    ads.LoadInterstitialAd("u", {}, [&](auto loaded, auto error) {
        EXPECT_FALSE(error);
        ad = loaded;
    });
    // Even with a load time of zero the result comes in a frame and not inside the load call, so
    // ad is still null before this step.
    scene.Step();
    ASSERT_TRUE(ad);
    int opened = 0, closed = 0, failed = 0;
    // Set before Show so that no event can be missed.
    ad->events.OnAdFullScreenContentOpened = [&] { ++opened; };
    ad->events.OnAdFullScreenContentClosed = [&] { ++closed; };
    ad->events.OnAdFullScreenContentFailed = [&](const engine::AdError&) { ++failed; };
    EXPECT_TRUE(ad->CanShowAd());
    ad->Show();
    // Showing uses the advert up at once, before the frame that reports it as opened. The second
    // Show therefore raises failed and leaves opened at 1.
    EXPECT_FALSE(ad->CanShowAd());
    ad->Show();  // a second show fails to open rather than leave its caller waiting
    scene.Step();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(failed, 1);
    ASSERT_TRUE(ads.Showing());
    // Destroying also takes the advert off the screen, so there is nothing left for CloseShowing
    // to close.
    ad->Destroy();
    EXPECT_FALSE(ads.Showing());
    EXPECT_FALSE(ads.CloseShowing().Ok());
    // Two frames give a late closed event the chance to arrive; the count must stay 0 because a
    // destroyed advert no longer reports.
    scene.Step(2);
    EXPECT_EQ(closed, 0);

    // Loads with no unit identifier fail.
    std::optional<engine::AdError> error;
    ads.LoadRewardedAd("", {}, [&](auto, auto e) { error = e; });
    // The profile above sets no rewarded section, so the default delay applies. The error comes
    // through the callback after that delay, like the result of any other load.
    scene.StepSeconds(1.1);  // the default latency
    ASSERT_TRUE(error);
    EXPECT_EQ(error->ToString(), "Code: 1, Message: Invalid ad unit id.");
}

}  // namespace
