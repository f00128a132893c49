/*
 * Checks when the asset cache lets go of what it has loaded: a release drops what only the cache
 * holds, and keeps what a handle, a component or a playing voice still uses. The tests write small
 * content files through the scene fixture, load them, and cause a release directly or by a scene
 * change. Weak pointers watch assets that are meant to go, because a strong handle would itself
 * keep them loaded. The expected counts are totals for the whole cache, so each test depends on
 * starting with an empty one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneTemplate.h"
#include "engine/scene/Scenes.h"
#include "engine/storage/Assets.h"
#include "support/SceneFixture.h"

using namespace engine;

namespace {

// A mono 16-bit WAV of `frames` silent frames at the mixer's rate.
std::string SilentWav(uint32_t frames) {
    // Appends the low byte first, as WAV wants it: 882 in four bytes becomes 72 03 00 00 in hex.
    auto put = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    std::string s = "RIFF";
    // This size counts what follows it: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
    // then the samples. For 441 frames it is 36 + 882 = 918.
    put(s, 36 + frames * 2, 4);
    s += "WAVEfmt ";
    put(s, 16, 4);
    put(s, 1, 2);
    put(s, 1, 2);
    put(s, Mixer::kSampleRate, 4);
    // A mono 16-bit frame takes 2 bytes; the byte rate here, the frame size and the sample bits
    // below must agree on that.
    put(s, Mixer::kSampleRate * 2, 4);
    put(s, 2, 2);
    put(s, 16, 2);
    s += "data";
    put(s, frames * 2, 4);
    s.append(frames * 2, '\0');
    return s;
}

}  // namespace

TEST(AssetCache, ReleasesOnlyWhatNothingElseHolds) {
    SceneFixture env;
    env.WriteContent("materials/held.json", R"({"shader": "Default"})");
    env.WriteContent("materials/dropped.json", R"({"shader": "Default"})");
    auto held = Assets::Load<Material>("materials/held.json");
    ASSERT_TRUE(held) << held.ErrorText();
    // A value that is not in the file tells the same object from a fresh load later on.
    held.Value()->SetFloat("_Glow", 2);
    std::weak_ptr<Material> dropped = Assets::Load<Material>("materials/dropped.json")->Shared();
    ASSERT_FALSE(dropped.expired());  // the cache alone keeps it
    EXPECT_EQ(Assets::CachedCount(), 2u);

    // The count is compared with its value here, not with zero, and goes up by one per release
    // that drops something, however many assets go.
    uint64_t releases = Assets::ReleaseCount();
    EXPECT_EQ(Assets::ReleaseUnused(), 1u);
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(Assets::CachedCount(), 1u);
    EXPECT_EQ(Assets::ReleaseCount(), releases + 1);
    // A held asset stays the one everybody shares, with what was set on it.
    auto again = Assets::Load<Material>("materials/held.json");
    EXPECT_EQ(again.Value(), held.Value());
    EXPECT_FLOAT_EQ(again.Value()->GetFloat("_Glow"), 2);

    // Nothing to drop: no release is counted.
    EXPECT_EQ(Assets::ReleaseUnused(), 0u);
    EXPECT_EQ(Assets::ReleaseCount(), releases + 1);
    // A released asset loads afresh.
    EXPECT_TRUE(Assets::Load<Material>("materials/dropped.json"));
    EXPECT_EQ(Assets::CachedCount(), 2u);
}

// Loading the outer template brings the inner one into the cache, and the outer one then holds it.
TEST(AssetCache, WhatOnlyAReleasedAssetHeldGoesInTheSameRelease) {
    SceneFixture env;
    env.WriteContent("templates/Inner.json",
                     R"({ "objects": [ { "id": "i", "name": "Inner" } ] })");
    env.WriteContent("templates/Outer.json",
                     R"({ "objects": [ { "id": "o", "name": "Outer" },
                          { "id": "n", "parent": "o", "template": "templates/Inner.json" } ] })");
    {
        // The handle must end with this block, or the release below would keep both templates.
        auto outer = Assets::Load<SceneTemplate>("templates/Outer.json");
        ASSERT_TRUE(outer) << outer.ErrorText();
        EXPECT_EQ(Assets::CachedCount(), 2u);
    }
    // The inner template becomes free only when the outer one goes, so a single pass that met the
    // inner one first would return 1.
    EXPECT_EQ(Assets::ReleaseUnused(), 2u);
    EXPECT_EQ(Assets::CachedCount(), 0u);
}

TEST(AssetCache, ASceneChangeReleasesWhatOnlyTheOldSceneUsed) {
    SceneFixture scene;
    for (const char* name : {"one", "two", "kept", "held"})
        scene.WriteContent(std::string("audio/") + name + ".wav", SilentWav(441));
    scene.WriteContent("audio/playing.wav", SilentWav(Mixer::kSampleRate));  // 1 s
    scene.SetScenes({{"One", R"({ "objects": [
            { "id": "s", "name": "Speaker",
              "components": [ { "type": "AudioSource", "clip": "audio/one.wav" } ] },
            { "id": "k", "name": "Keeper",
              "components": [ { "type": "AudioSource", "clip": "audio/kept.wav" } ] } ] })"},
                     {"Two", R"({ "objects": [
            { "id": "s", "name": "Speaker",
              "components": [ { "type": "AudioSource", "clip": "audio/two.wav" } ] } ] })"}});
    ASSERT_TRUE(Scenes::LoadNow("One"));
    // The keeper outlives the change, and with it the clip it names and the voice started on it
    // below.
    KeepAcrossSceneLoads(scene.Object("Keeper"));
    auto& keeper = scene.Get<AudioSource>("Keeper");
    // Game code's own handle, and a clip that only a playing voice still holds.
    auto held = Assets::Load<AudioClip>("audio/held.wav").Value();
    std::weak_ptr<AudioClip> playing = Assets::Load<AudioClip>("audio/playing.wav")->Shared();
    keeper.PlayOnTop(playing.lock().get());
    // Taken before the change, because scene Two has a speaker of the same name with another clip.
    std::weak_ptr<AudioClip> one = scene.Get<AudioSource>("Speaker").Clip().Shared();
    const AudioClip* kept = keeper.Clip().Get();

    Scenes::Load("Two");
    // The requested change and its release have happened by the end of this step.
    scene.Step();
    ASSERT_EQ(Scenes::Active().name, "Two");
    EXPECT_TRUE(one.expired());
    EXPECT_FALSE(playing.expired());
    EXPECT_EQ(Assets::CachedCount(), 4u);  // two, kept, held, playing
    EXPECT_EQ(Assets::Load<AudioClip>("audio/kept.wav")->Get(), kept);
    EXPECT_EQ(Assets::Load<AudioClip>("audio/held.wav").Value(), held);
    EXPECT_EQ(keeper.VoiceCount(), 1u);

    // Once its voice has ended, the next scene change lets the clip go too.
    scene.StepSeconds(1.1);
    // The 1.1 seconds outlast the 1 second clip, so no voice holds it when this change releases.
    Scenes::Load("One");
    scene.Step();
    EXPECT_TRUE(playing.expired());
}
