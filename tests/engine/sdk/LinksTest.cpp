/*
 * Follows a link from the build settings to the call that opens it. BuildSettings parses the
 * identifier, web host and store forms, builds links from them with Url's encoding, and supplies
 * the store scheme that Platform accepts besides http and https. OpenerFixture installs settings
 * and an opener that records what reaches it, so a refused link shows up as an empty record plus a
 * log line. The remaining tests feed bad settings and check that the error names the file and the
 * place in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/BuildSettings.h"
#include "engine/sdk/Platform.h"
#include "engine/sdk/Url.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"
#include "support/SceneFixture.h"

using engine::BuildSettings;
using engine::Platform;
using engine::Url;

namespace {

// The host ends in a slash here on purpose: parsing drops it, which the link test below checks.
const char* kSettings = R"({
  "applicationIdentifier": "com.example.game",
  "webHost": "https://game.example.com/",
  "store": {"appLink": "market://details?id={id}",
            "webLink": "https://store.example.com/store/apps/details?id={id}"}
})";

// ASSERT_TRUE cannot be used in a function that returns a value, so a parse failure is recorded
// with EXPECT_TRUE and empty settings are returned in place of reading a missing value.
BuildSettings Settings() {
    auto parsed = BuildSettings::Parse(kSettings, "build_settings.json");
    EXPECT_TRUE(parsed) << parsed.ErrorText();
    return parsed ? parsed.Value() : BuildSettings{};
}

// Links handed to a recording opener, as the desktop backend would get them.
struct OpenerFixture : ::testing::Test {
    SceneFixture scene;
    std::vector<std::string> opened;
    void SetUp() override {
        // The market scheme opens only because these settings name it, so they have to be in place
        // before any store link is tried.
        Platform::UseBuildSettings(Settings());
        // Reports success for everything, so a false from OpenLink can only come from a refusal
        // before the opener was reached.
        Platform::SetLinkOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
};

}  // namespace

TEST(UrlTest, QueryValuesArePercentEncodedButForTheUnreservedCharacters) {
    EXPECT_EQ(Url::EncodeQueryValue("com.example.game_2-x~"), "com.example.game_2-x~");
    // A space becomes %20 and not a plus sign, and a real plus becomes %2B, so the two stay
    // distinct.
    EXPECT_EQ(Url::EncodeQueryValue("a b&c=d#e?f/g+h%"), "a%20b%26c%3Dd%23e%3Ff%2Fg%2Bh%25");
    // Encoding goes byte by byte: one three-byte UTF-8 character gives three escapes, and the
    // newline keeps its leading zero as %0A.
    EXPECT_EQ(Url::EncodeQueryValue("\xe3\x81\x82\n"), "%E3%81%82%0A");
    EXPECT_EQ(Url::EncodeQueryValue(""), "");
}

TEST_F(OpenerFixture, OnlyHttpHttpsAndTheStoreSchemeOpen) {
    struct Case {
        std::string url;
        bool opens;
    };
    // The scheme is matched without regard to case, but a listed scheme is not enough: spaces,
    // control characters, a user part, a missing // and an empty host are refused too. The last
    // entry is 25 characters over the limit, the length of the prefix before the kMaxLength
    // letters.
    const std::vector<Case> cases = {
        {"https://game.example.com/tambrel_privacy/", true},
        {"http://game.example.com/", true},
        {"HTTPS://game.example.com/", true},
        {"market://details?id=com.example.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"ftp://example.com/", false},
        {"mailto:someone@example.com", false},
        {"-a https://example.com/", false},  // never an option of the opener
        {"https://game.example.com/a b", false},
        {"https://game.example.com/\n", false},
        {"https://user@evil.example.com/", false},
        {"https:game.example.com", false},
        {"https://", false},
        {"/tambrel_privacy/", false},
        {"", false},
        {"https://game.example.com/" + std::string(Url::kMaxLength, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        // The record and the log are emptied for each link, or an earlier link's entries would
        // satisfy or spoil the checks.
        opened.clear();
        scene.Log().Clear();
        EXPECT_EQ(Platform::OpenLink(c.url), c.opens);
        if (c.opens) {
            ASSERT_EQ(opened, std::vector<std::string>{c.url});  // one argument, unchanged
            EXPECT_TRUE(scene.Log().ContainsSubstring(" url " + c.url));
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(scene.Log().ContainsSubstring("link refused"));
            // The " url " line stands for a link that was really opened. A refusal message
            // reworded to contain that text would fail here.
            EXPECT_FALSE(scene.Log().ContainsSubstring(" url "));
        }
    }
}

TEST(PlatformTest, WithoutBuildSettingsTheStoreSchemeStaysClosed) {
    SceneFixture scene;
    scene.WriteContent("scenes.json", R"({"scenes": []})");  // a content folder without them
    EXPECT_EQ(Platform::Settings(), nullptr);
    EXPECT_EQ(Platform::AppIdentifier(), "");
    EXPECT_FALSE(Platform::OpenLink("market://details?id=com.example.game"));
    // Only the store scheme depends on the settings, so web links still open without them.
    EXPECT_TRUE(Platform::OpenLink("https://example.com/"));  // headless: the trace line only
    int errors = 0;
    // Adds one for each error line that starts with this text; rfind with position 0 matches only
    // at the start.
    for (const engine::LogLine& line : scene.Log().Lines())
        errors += line.level == engine::LogLevel::Error &&
                  line.text.rfind("no build settings, links stay closed: ", 0) == 0;
    // The calls above need the settings several times, so a failed load has to be remembered and
    // not tried and logged again.
    EXPECT_EQ(errors, 1);  // once per run, however often they are asked for
}

TEST(BuildSettingsTest, LinksAreMadeFromTheFormsWithThePackageEncoded) {
    const BuildSettings s = Settings();
    // With the slash gone, a page path that begins with one joins without doubling it.
    EXPECT_EQ(s.webHost, "https://game.example.com");
    EXPECT_EQ(s.WebPage("/quillmoor_privacy/"), "https://game.example.com/quillmoor_privacy/");
    // The scheme is not a setting of its own: it is the part of appLink before the colon.
    EXPECT_EQ(s.StoreScheme(), "market");
    EXPECT_EQ(s.StoreAppLink("com.example.game"), "market://details?id=com.example.game");
    // Without encoding, "a&b=c" would end the id at "a" and add a second parameter b; encoded, it
    // stays one value.
    EXPECT_EQ(s.StoreWebLink("a&b=c"), "https://store.example.com/store/apps/details?id=a%26b%3Dc");
}

TEST(BuildSettingsTest, TheShippedFileLoads) {
    // Loads the real file from the source tree, so an edit that breaks a parsing rule fails here
    // before the game reads it.
    auto loaded =
        BuildSettings::Load(std::string(GLIMWISE_SOURCE_DIR) + "/content/build_settings.json");
    ASSERT_TRUE(loaded) << loaded.ErrorText();
    EXPECT_FALSE(loaded->applicationIdentifier.empty());
    EXPECT_EQ(Url::Scheme(loaded->webHost), "https");
}

TEST(BuildSettingsTest, ABadFileIsRefusedWithFileJsonPathAndWhatWasExpected) {
    const std::string store =
        R"("store": {"appLink": "market://details?id={id}", "webLink": "https://s.example.com/d?id={id}"})";
    // Pieces go in as raw JSON, so strings bring their own quotes. That lets a case pass a bare 3
    // where a string belongs.
    auto with = [&](const std::string& id, const std::string& host, const std::string& storeText) {
        return "{\"applicationIdentifier\": " + id + ", \"webHost\": " + host + ", " + storeText +
               "}";
    };
    const std::string okId = "\"com.example.game\"", okHost = "\"https://game.example.com\"";
    struct Case {
        std::string text;
        std::string error;
    };
    // Most cases spoil one part of a valid file. An identifier needs two or more dotted parts,
    // none empty or starting with a digit, and the host takes no path or query. The app link needs
    // a scheme other than http or https and its {id} outside the host part, and the web link takes
    // {id} once. The last case inserts a member just after the opening brace to show that unknown
    // names are errors.
    const std::vector<Case> cases = {
        {"", "build_settings.json: not valid JSON"},
        {"{\"applicationIdentifier\": ", "build_settings.json: not valid JSON"},
        {"[]", "build_settings.json, at $: expected an object, found an array"},
        {"{\"webHost\": " + okHost + ", " + store + "}",
         "at $.applicationIdentifier: missing; expected a string"},
        {with("3", okHost, store), "at $.applicationIdentifier: expected a string, found"},
        {with("\"game\"", okHost, store), "at $.applicationIdentifier: expected a package name"},
        {with("\"com..game\"", okHost, store), "at $.applicationIdentifier"},
        {with("\"com.1game\"", okHost, store), "at $.applicationIdentifier"},
        {with(okId, "\"game.example.com\"", store),
         "at $.webHost: expected an http or https origin"},
        {with(okId, "\"https://game.example.com/pages\"", store), "at $.webHost"},
        {with(okId, "\"https://game.example.com?x=1\"", store), "at $.webHost"},
        {with(okId, "\"file:///tmp\"", store), "at $.webHost"},
        {with(okId, okHost, "\"store\": []"), "at $.store: expected an object, found an array"},
        {"{\"applicationIdentifier\": " + okId + ", \"webHost\": " + okHost + "}",
         "at $.store: missing"},
        {with(
             okId, okHost,
             R"("store": {"appLink": "file:///x?id={id}", "webLink": "https://s.example.com/d?id={id}"})"),
         "at $.store.appLink: expected a link in the store app's own scheme"},
        {with(
             okId, okHost,
             R"("store": {"appLink": "https://s.example.com/?id={id}", "webLink": "https://s.example.com/d?id={id}"})"),
         "at $.store.appLink"},
        {with(
             okId, okHost,
             R"("store": {"appLink": "market://details?id=x", "webLink": "https://s.example.com/d?id={id}"})"),
         "at $.store.appLink"},
        {with(
             okId, okHost,
             R"("store": {"appLink": "market://{id}/details", "webLink": "https://s.example.com/d?id={id}"})"),
         "at $.store.appLink"},
        {with(
             okId, okHost,
             R"("store": {"appLink": "market://details?id={id}", "webLink": "market://d?id={id}"})"),
         "at $.store.webLink: expected an http or https link"},
        {with(
             okId, okHost,
             R"("store": {"appLink": "market://details?id={id}", "webLink": "https://s.example.com/d?id={id}&x={id}"})"),
         "at $.store.webLink"},
        {with(okId, okHost, R"("store": {"appLink": "market://details?id={id}"})"),
         "at $.store.webLink: missing"},
        {with(okId, okHost, store).insert(1, "\"adUnit\": \"x\", "), "at $.adUnit: unknown member"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = BuildSettings::Parse(c.text, "build_settings.json");
        ASSERT_FALSE(parsed);
        EXPECT_NE(parsed.ErrorText().find(c.error), std::string::npos) << parsed.ErrorText();
        // The cause may stand anywhere in the message, but the file name must come first, which
        // rfind with position 0 checks.
        EXPECT_EQ(parsed.ErrorText().rfind("build_settings.json", 0), 0u) << parsed.ErrorText();
    }
}

TEST(BuildSettingsTest, AMissingOrOversizedFileIsAnErrorNamingIt) {
    SceneFixture scene;
    auto missing = BuildSettings::Load(scene.DataDir() + "/none.json");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.ErrorText().find("none.json"), std::string::npos);
    // One byte more than kMaxFileBytes, all of it spaces.
    scene.WriteContent("build_settings.json", std::string(BuildSettings::kMaxFileBytes + 1, ' '));
    EXPECT_FALSE(BuildSettings::Load(
        engine::Files::Join(engine::Assets::ContentRoot(), "build_settings.json")));
}
