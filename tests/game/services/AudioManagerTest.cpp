/*
 * Checks how the audio manager becomes the single instance, plays effects, switches music and
 * pauses it for a cheer, and how the input blocker manager shows and hides its object. MakeManager
 * assembles a manager with its sources and builds them together; tests then call it, advance time
 * with Step and read the result from the sources or the log. A LogCapture made after MakeManager
 * leaves out what building logged, so its place matters wherever lines are counted. The instances
 * are global and end with their Runtime, which the last test confirms over two runs.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/services/AudioManager.h"
#include "game/services/InputBlockerManager.h"

using engine::Asset;
using engine::AudioClip;
using engine::AudioSource;
using engine::World;
using game::AudioManager;

namespace {

// Makes the samples in memory, so no audio file is needed and the path serves only as the name
// seen in the traces. The length is seconds times the sample rate: 0.5 s gives half of kSampleRate
// frames.
Asset<AudioClip> Clip(const std::string& path, float seconds) {
    auto frames = static_cast<size_t>(seconds * engine::Mixer::kSampleRate);
    return Asset<AudioClip>(AudioClip::FromSamples(std::vector<float>(frames, 0.1f), 1,
                                                   engine::Mixer::kSampleRate, path),
                            path);
}

// The test framework creates a new fixture for each test, so each has its own runtime, which
// already exists when SetUp installs the engine systems and is still there in TearDown.
struct AudioManagerTest : ::testing::Test {
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::InstallEngineSystems();
    }
    void TearDown() override { engine::Log::SetEcho(true); }
    engine::Runtime runtime;

    // An audio manager with a music source and one effect source per name, built at once.
    AudioManager& MakeManager(const std::vector<std::string>& names, Asset<AudioClip> title = {}) {
        // The objects are created unbuilt so that the sources, the title clip and the effect table
        // are in place before the manager wakes. A manager built while another is the instance
        // destroys itself, so the returned reference must not be kept in that case.
        auto& world = World::Get();
        int scene = world.NewSceneId();
        engine::SceneObject& root = world.CreateUnbuilt("Audio", scene);
        std::vector<engine::SceneObject*> objects{&root};
        auto& manager = root.AddComponent<AudioManager>();
        manager.bgmSource = engine::Ref<AudioSource>(root.AddComponent<AudioSource>());
        manager.titleBGM = title;
        for (const std::string& name : names) {
            engine::SceneObject& fx = world.CreateUnbuilt("fx_" + name, scene);
            fx.Transform().SetParent(&root.Transform(), false);
            objects.push_back(&fx);
            manager.fxSources.push_back(
                {name, engine::Ref<AudioSource>(fx.AddComponent<AudioSource>())});
        }
        // Registering the instance, starting the title music and warning of duplicate names all
        // happen within this call, before any frame is stepped.
        world.Build(objects);
        return manager;
    }
    static void Step(int frames = 1, double dt = 1.0 / 60) {
        for (int i = 0; i < frames; ++i) engine::Engine::Get().Step(dt);
    }
};

// The order counts: "click" comes first, so tests that use this list find its source at
// fxSources[0].
const std::vector<std::string> kAllEffects{"click", "swish_open", "swish_close", "close", "right",
                                           "wrong", "failed",     "win",         "cheer"};

}  // namespace

TEST_F(AudioManagerTest, TheFirstManagerBecomesTheInstanceAndStartsTheTitleMusic) {
    engine::LogCapture log;
    auto title = Clip("audio/music/title.wav", 5);
    AudioManager& manager = MakeManager(kAllEffects, title);
    EXPECT_EQ(AudioManager::Instance(), &manager);
    // No frame has been stepped, so the music was started by the build itself.
    EXPECT_TRUE(manager.bgmSource->IsPlaying());
    EXPECT_TRUE(manager.bgmSource->Loop());
    EXPECT_EQ(manager.bgmSource->Clip(), title);
    EXPECT_TRUE(log.ContainsSubstring("bgm audio/music/title.wav"));
}

TEST_F(AudioManagerTest, ALaterManagerDestroysItselfAndLeavesTheFirstUntouched) {
    auto title = Clip("audio/music/title.wav", 5);
    AudioManager& first = MakeManager({"click"}, title);
    // Half a second of playing gives a position well above zero; a restart would then show as a
    // smaller time.
    Step(30);
    float before = first.bgmSource->Time();
    MakeManager({"click", "right"}, Clip("audio/music/other.wav", 5));
    // Gives the refused manager a frame to be gone before the managers are counted.
    Step();
    EXPECT_EQ(AudioManager::Instance(), &first);
    EXPECT_EQ(first.bgmSource->Clip(), title);
    EXPECT_GT(first.bgmSource->Time(), before);  // not restarted
    EXPECT_EQ(World::Get().FindAll<AudioManager>().size(), 1u);

    engine::LogCapture log;
    first.PlayFx("right", Clip("audio/fx/right.wav", 0.2f));  // not in the first one's table
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "指定されたSEキー「right」が見つかりませんでした。"));
}

TEST_F(AudioManagerTest, ADuplicateEffectNameWarnsAndTheFirstRowWins) {
    engine::LogCapture log;
    AudioManager& manager = MakeManager({"click", "click"});
    // The warning comes while the table is built, not when the effect is played.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "SEキー「click」が重複しています。"), 1);

    manager.PlayFx("click", Clip("audio/fx/click.wav", 0.2f));
    EXPECT_EQ(manager.fxSources[0].source->VoiceCount(), 1u);
    EXPECT_EQ(manager.fxSources[1].source->VoiceCount(), 0u);
}

TEST_F(AudioManagerTest, EffectsOverlapOnTheirSourceAndAreTraced) {
    AudioManager& manager = MakeManager(kAllEffects);
    // Captured only after the build, because the total number of lines is checked at the end.
    engine::LogCapture log;
    auto click = Clip("audio/fx/click.wav", 0.5f);
    // The clip lasts 0.5 s, so the first voice is still sounding when the second starts one frame
    // later.
    manager.PlayFx("click", click);
    Step();
    manager.PlayFx("click", click);
    EXPECT_EQ(manager.fxSources[0].source->VoiceCount(), 2u);
    // The second play comes after one step, hence frame 1 and 1/60 s, shown as 0.017; the first
    // play was traced before that step and does not match.
    EXPECT_EQ(log.Count(engine::LogLevel::Trace, "f=1 t=0.017 fx click audio/fx/click.wav"), 1);

    manager.PlayFx("click", {});  // no clip: nothing, silently
    manager.PlayFx("nope", click);
    EXPECT_EQ(manager.fxSources[0].source->VoiceCount(), 2u);
    EXPECT_EQ(
        log.Count(engine::LogLevel::Warning, "指定されたSEキー「nope」が見つかりませんでした。"),
        1);
    EXPECT_EQ(log.Lines().size(), 3u);  // two traces and the one warning
}

TEST_F(AudioManagerTest, MusicChangesOnlyForAnotherClip) {
    auto title = Clip("audio/music/title.wav", 5);
    auto game = Clip("audio/music/game.wav", 5);
    AudioManager& manager = MakeManager({}, title);
    // Set after the build, which is early enough: the clip is needed only when PlayGameBGM is
    // called.
    manager.gameBGM = game;
    Step(30);
    float position = manager.bgmSource->Time();
    manager.PlayTitleBGM();
    EXPECT_GE(manager.bgmSource->Time(), position);  // same clip: keeps playing
    manager.PlayGameBGM();
    EXPECT_EQ(manager.bgmSource->Clip(), game);
    // The new clip starts from its beginning, so its time lies below the half second reached by
    // the title music.
    EXPECT_LT(manager.bgmSource->Time(), position);
    EXPECT_TRUE(manager.bgmSource->IsPlaying());
}

TEST_F(AudioManagerTest, TheCheerPausesTheMusicForItsLengthThenResumesIt) {
    AudioManager& manager = MakeManager(kAllEffects, Clip("audio/music/title.wav", 10));
    engine::LogCapture log;
    manager.PlayFxWithBGMPause("cheer", Clip("audio/fx/cheer.wav", 0.5f));
    EXPECT_TRUE(log.ContainsSubstring("fx cheer audio/fx/cheer.wav"));
    EXPECT_TRUE(manager.bgmSource->IsPaused());
    // The clip lasts 0.5 s: 29 frames fall short of it, and two more make 31 frames or 0.517 s.
    // Stepping to exactly 30 would leave the outcome to rounding.
    Step(29);  // 0.483 s
    EXPECT_TRUE(manager.bgmSource->IsPaused());
    Step(2);
    EXPECT_TRUE(manager.bgmSource->IsPlaying());
}

TEST_F(AudioManagerTest, TheCheerLeavesStoppedMusicStoppedAndResumesMusicThatWasPaused) {
    AudioManager& manager = MakeManager(kAllEffects, Clip("audio/music/title.wav", 10));
    manager.bgmSource->Stop();
    manager.PlayFxWithBGMPause("cheer", Clip("audio/fx/cheer.wav", 0.2f));
    // Twenty frames are 0.333 s, longer than the 0.2 s cheer, so any resume would have happened by
    // now.
    Step(20);
    EXPECT_FALSE(manager.bgmSource->IsPlaying());

    // Starts the stopped music again so that it can be paused by hand. Unlike stopped music, music
    // that was already paused before the cheer is playing once the cheer ends.
    manager.PlayTitleBGM();
    manager.bgmSource->Pause();
    manager.PlayFxWithBGMPause("cheer", Clip("audio/fx/cheer.wav", 0.2f));
    Step(20);
    EXPECT_TRUE(manager.bgmSource->IsPlaying());
}

TEST(InputBlockerManagerTest, StartsHiddenAndTheLatestManagerIsTheInstance) {
    engine::Runtime runtime;
    auto& world = World::Get();
    engine::SceneObject& blocker = world.CreateObject("Blocker");
    // Created unbuilt so that the blocker is assigned before the manager starts; hiding it is part
    // of that start.
    engine::SceneObject& holder = world.CreateUnbuilt("Blockers", world.NewSceneId());
    auto& manager = holder.AddComponent<game::InputBlockerManager>();
    manager.inputBlocker = engine::Ref<engine::SceneObject>(blocker);
    world.Build(holder);
    EXPECT_EQ(game::InputBlockerManager::Instance.Get(), &manager);
    EXPECT_FALSE(blocker.IsActiveSelf());

    manager.SetBlockerActive(true);
    // Switched on twice but off only once below: the calls are not counted, so a single off hides
    // the blocker.
    manager.SetBlockerActive(true);
    EXPECT_TRUE(blocker.IsActiveSelf());
    manager.SetBlockerActive(false);
    EXPECT_FALSE(blocker.IsActiveSelf());

    // The newer manager takes over as the instance, the reverse of the audio manager, where the
    // first one stays.
    auto& second = world.CreateObject("Other").AddComponent<game::InputBlockerManager>();
    EXPECT_EQ(game::InputBlockerManager::Instance.Get(), &second);
    second.SetBlockerActive(true);  // no blocker set: nothing
    // Clearing the world destroys the managers, after which the instance tests as empty.
    world.Clear();
    EXPECT_FALSE(game::InputBlockerManager::Instance);
}

TEST(SingleInstancesTest, EndWithTheirRunAndTheNextRunsManagersTakeTheirPlace) {
    engine::Log::SetEcho(false);
    // The second pass is the real test: an audio manager remembered from the first run would make
    // the new one destroy itself as a duplicate.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Lives inside the loop body, so each run and its managers end before the next begins.
        engine::Runtime runtime;
        auto& world = World::Get();
        auto& audio = world.CreateObject("Audio").AddComponent<AudioManager>();
        auto& blocker = world.CreateObject("Blockers").AddComponent<game::InputBlockerManager>();
        EXPECT_EQ(AudioManager::Instance(), &audio) << "not refused as a second manager";
        EXPECT_EQ(game::InputBlockerManager::Instance.Get(), &blocker);
    }
    // Checked outside the loop, when the last runtime has already been destroyed.
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    EXPECT_FALSE(game::InputBlockerManager::Instance.WasSet());
    engine::Log::SetEcho(true);
}
