/*
 * Builds WAV bytes in memory to check how AudioClip converts or refuses them, then plays
 * constant-level clips through AudioSource and the mixer, where every expected sample can be
 * worked out by hand. Voices move on in two ways here: MixLeft pulls an exact number of frames and
 * returns what was heard, while Steps runs engine steps that carry the voices along by time
 * without any mixing. World, Engine and Mixer are reached as shared instances, so the playback
 * tests use a fixture that holds a Runtime and installs the engine systems before any source is
 * made.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// A WAV file from parts, so that tests can also break it on purpose.
struct Wav {
    uint16_t tag = 1, channels = 1, bits = 16;
    uint32_t rate = 44100;
    // Negative means the block size is worked out from channels and bits; any other value is
    // written as it is, even if it contradicts them.
    int blockAlignOverride = -1;
    std::vector<uint8_t> data;
    // Each entry must be a complete chunk as Chunk() returns it, with id, size and padding,
    // because Bytes() copies it in unchanged.
    std::vector<std::vector<uint8_t>> extraChunksBeforeFmt;

    // WAV numbers are little-endian. Bits above the low 16 are dropped, which lets Put32 pass its
    // upper half and the tests pass negative samples as 0xC000.
    static void Put16(std::vector<uint8_t>& b, uint32_t v) {
        b.push_back(v & 0xFF);
        b.push_back((v >> 8) & 0xFF);
    }
    static void Put32(std::vector<uint8_t>& b, uint32_t v) {
        Put16(b, v & 0xFFFF);
        Put16(b, v >> 16);
    }
    static std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> c(id, id + 4);
        Put32(c, static_cast<uint32_t>(body.size()));
        c.insert(c.end(), body.begin(), body.end());
        // Chunks start at even offsets, but the size field doesn't count the padding: a body of 3
        // bytes is stored with size 3 and takes 8 + 3 + 1 = 12 bytes.
        if (body.size() & 1) c.push_back(0);
        return c;
    }
    std::vector<uint8_t> Fmt() const {
        std::vector<uint8_t> f;
        Put16(f, tag);
        Put16(f, channels);
        Put32(f, rate);
        // Multiplying before dividing matters for odd sizes: 12-bit mono gives 12 / 8 = 1, whereas
        // 24-bit stereo gives 48 / 8 = 6.
        uint16_t align = blockAlignOverride >= 0 ? blockAlignOverride : channels * bits / 8;
        Put32(f, rate * align);
        Put16(f, align);
        Put16(f, bits);
        return f;
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> body{'W', 'A', 'V', 'E'};
        for (auto& c : extraChunksBeforeFmt) body.insert(body.end(), c.begin(), c.end());
        auto fmt = Chunk("fmt ", Fmt());
        auto d = Chunk("data", data);
        body.insert(body.end(), fmt.begin(), fmt.end());
        body.insert(body.end(), d.begin(), d.end());
        std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
        // The RIFF size leaves out its own 8-byte header. With 8 data bytes and no extra chunks it
        // is 4 + 24 + 16 = 44, in a file of 52 bytes.
        Put32(out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

// A mono 16-bit clip holding `value` for `seconds`.
std::shared_ptr<AudioClip> Constant(float value, float seconds, int channels = 1) {
    auto frames = static_cast<size_t>(seconds * Mixer::kSampleRate);
    // The samples are declared to be at the mixer's own rate, so one clip frame is one mixed frame
    // and the tests can count frames exactly.
    return AudioClip::FromSamples(std::vector<float>(frames * channels, value), channels,
                                  Mixer::kSampleRate, "constant");
}

// The left channel of `frames` mixed frames.
std::vector<float> MixLeft(int frames) {
    // The mix is interleaved stereo even when the clip is mono, hence two floats per frame and the
    // left channel at even indexes.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    // Mixing also moves the voices on, so consecutive calls return consecutive stretches of the
    // sound.
    Mixer::Get().Mix(out.data(), frames);
    std::vector<float> left(frames);
    for (int i = 0; i < frames; ++i) left[i] = out[2 * i];
    return left;
}

struct AudioFixture : ::testing::Test {
    void SetUp() override { InstallEngineSystems(); }
    Runtime runtime;
    AudioSource& MakeSource(const std::string& name = "speaker") {
        return World::Get().CreateObject(name).AddComponent<AudioSource>();
    }
    static Asset<AudioClip> AssetOf(std::shared_ptr<AudioClip> clip) {
        return Asset<AudioClip>(std::move(clip), "test");
    }
    // With the default step, n steps are n hundredths of a second: Steps(30) is 0.3 s.
    static void Steps(int n, double dt = 0.01) {
        for (int i = 0; i < n; ++i) Engine::Get().Step(dt);
    }
};

}  // namespace

TEST(WavParsing, DecodesEverySampleFormat) {
    struct Case {
        const char* what;
        uint16_t tag, bits;
        std::vector<uint8_t> bytes;  // two samples
        float first, second;
    };
    // Copies the raw bits of the floats, which gives the file's byte order on a little-endian
    // host.
    auto f32 = [](float a, float b) {
        std::vector<uint8_t> v(8);
        std::memcpy(v.data(), &a, 4);
        std::memcpy(v.data() + 4, &b, 4);
        return v;
    };
    // Integer samples are divided by half their range: 0x4000 is 16384 / 32768 = 0.5 and 0xC00000
    // is -4194304 / 8388608 = -0.5. 8-bit samples are unsigned around 128, so 0x40 is (64 - 128) /
    // 128 = -0.5.
    std::vector<Case> cases = {
        {"8-bit", 1, 8, {0x80, 0x40}, 0.0f, -0.5f},
        {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0x80}, 0.5f, -1.0f},
        {"24-bit", 1, 24, {0x00, 0x00, 0xC0, 0xFF, 0xFF, 0x7F}, -0.5f, 8388607.0f / 8388608.0f},
        {"32-bit", 1, 32, {0, 0, 0, 0x40, 0, 0, 0, 0xE0}, 0.5f, -0.25f},
        {"float", 3, 32, f32(0.25f, -0.75f), 0.25f, -0.75f},
    };
    for (auto& c : cases) {
        Wav w;
        w.tag = c.tag;
        w.bits = c.bits;
        w.data = c.bytes;
        auto clip = AudioClip::FromWavBytes(w.Bytes(), "t.wav");
        ASSERT_TRUE(clip) << c.what << ": " << clip.ErrorText();
        // The default rate is the mixer's, so nothing is resampled and two samples stay two
        // frames. Stopping here on a mismatch keeps the reads below within the vector.
        ASSERT_EQ(clip.Value()->Frames(), 2) << c.what;
        EXPECT_FLOAT_EQ(clip.Value()->Samples()[0], c.first) << c.what;
        EXPECT_FLOAT_EQ(clip.Value()->Samples()[1], c.second) << c.what;
    }
}

TEST(WavParsing, StereoOddChunksAndResampling) {
    Wav w;
    w.channels = 2;
    w.rate = 22050;
    // A chunk of odd size before the format: its pad byte must be skipped.
    w.extraChunksBeforeFmt.push_back(Wav::Chunk("LIST", {'a', 'b', 'c'}));
    for (int i = 0; i < 22050; ++i) {  // one second, left 0.5 and right -0.5
        // As signed 16-bit values these are 16384 and -16384, or 0.5 and -0.5 after division by
        // 32768.
        Wav::Put16(w.data, 0x4000);
        Wav::Put16(w.data, 0xC000);
    }
    auto clip = AudioClip::FromWavBytes(w.Bytes(), "stereo.wav");
    ASSERT_TRUE(clip) << clip.ErrorText();
    EXPECT_EQ(clip.Value()->Channels(), 2);
    EXPECT_EQ(clip.Value()->Frames(), 44100);
    EXPECT_FLOAT_EQ(clip.Value()->Length(), 1.0f);
    // Samples are interleaved, so 1000 and 1001 are the left and right of frame 500. Resampling
    // within a channel keeps its constant level; blending the two channels would pull both towards
    // zero.
    EXPECT_FLOAT_EQ(clip.Value()->Samples()[1000], 0.5f);
    EXPECT_FLOAT_EQ(clip.Value()->Samples()[1001], -0.5f);
}

TEST(WavParsing, RefusesMalformedFilesWithAReason) {
    // Fills in 8 bytes of silence when a case has no data, so that the format is the only thing
    // left to refuse.
    auto withData = [](Wav w) {
        if (w.data.empty()) w.data.assign(8, 0);
        return w.Bytes();
    };
    Wav tag2;
    tag2.tag = 2;
    Wav threeChannels;
    threeChannels.channels = 3;
    threeChannels.data.assign(6, 0);
    Wav twelveBits;
    twelveBits.bits = 12;
    Wav badAlign;
    badAlign.blockAlignOverride = 3;
    Wav floatSixteen;
    floatSixteen.tag = 3;
    auto truncated = withData(Wav{});
    // The data chunk starts at byte 12 + 24 = 36 and its declared 8 bytes end at 52, but only 49
    // bytes remain.
    truncated.resize(truncated.size() - 3);
    std::vector<uint8_t> dataFirst{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    auto data = Wav::Chunk("data", {0, 0});
    dataFirst.insert(dataFirst.end(), data.begin(), data.end());
    std::vector<uint8_t> noData{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    auto fmt = Wav::Chunk("fmt ", Wav{}.Fmt());
    noData.insert(noData.end(), fmt.begin(), fmt.end());

    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases = {
        {{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no RIFF/WAVE header"},
        {{}, "no RIFF/WAVE header"},
        {withData(tag2), "unsupported encoding 2"},
        {threeChannels.Bytes(), "unsupported channel count 3"},
        {withData(twelveBits), "unsupported sample size of 12 bits"},
        {withData(badAlign), "block size 3 does not match"},
        {withData(floatSixteen), "unsupported sample size of 16 bits"},
        {truncated, "chunk 'data' at byte 36 runs past the end of the file"},
        {dataFirst, "data chunk comes before the format chunk"},
        {noData, "no data chunk"},
    };
    for (auto& c : cases) {
        auto clip = AudioClip::FromWavBytes(c.bytes, "broken.wav");
        ASSERT_FALSE(clip) << c.reason;
        EXPECT_NE(clip.ErrorText().find("broken.wav: "), std::string::npos) << clip.ErrorText();
        // Only a part of the message is compared, so the text around the reason may change without
        // breaking the table.
        EXPECT_NE(clip.ErrorText().find(c.reason), std::string::npos) << clip.ErrorText();
    }
}

TEST(WavParsing, LoadsFromDiskAndRejectsOtherFiles) {
    auto dir = std::filesystem::temp_directory_path() / "glimwise_audio_test";
    std::filesystem::create_directories(dir);
    Wav w;
    w.data.assign(4410 * 2, 0);  // 0.1 s of silence
    auto bytes = w.Bytes();
    // The temporary stream is closed at the end of the statement, which puts the whole file on
    // disk before it is loaded.
    std::ofstream(dir / "click.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::ofstream(dir / "fake.ogg") << "not vorbis";

    auto clip = AudioClip::LoadAsset((dir / "click.wav").string());
    ASSERT_TRUE(clip) << clip.ErrorText();
    EXPECT_EQ(clip.Value()->Name(), "click");
    EXPECT_FLOAT_EQ(clip.Value()->Length(), 0.1f);

    auto ogg = AudioClip::LoadAsset((dir / "fake.ogg").string());
    ASSERT_FALSE(ogg);
    EXPECT_NE(ogg.ErrorText().find("not a readable Ogg Vorbis file"), std::string::npos);
    EXPECT_FALSE(AudioClip::LoadAsset((dir / "missing.wav").string()));
    EXPECT_FALSE(AudioClip::LoadAsset((dir / "notes.txt").string()));
    std::filesystem::remove_all(dir);
}

TEST_F(AudioFixture, OnTopVoicesOverlapAndEndAtTheirOwnLengths) {
    AudioSource& source = MakeSource();
    auto shortClip = Constant(0.25f, 0.1f);  // 4410 frames
    auto longClip = Constant(0.5f, 0.2f);    // 8820 frames
    source.PlayOnTop(shortClip.get());
    source.PlayOnTop(longClip.get(), 0.5f);  // heard at 0.25
    EXPECT_EQ(source.VoiceCount(), 2u);
    EXPECT_FALSE(source.IsPlaying());  // the main voice is not playing

    // Both voices last through all 4410 frames: 0.25 + 0.5 * 0.5 = 0.5 from the first to the last.
    auto first = MixLeft(4410);
    EXPECT_FLOAT_EQ(first.front(), 0.5f);
    EXPECT_FLOAT_EQ(first.back(), 0.5f);
    // One frame short of the long clip's end: 4410 + 4409 = 8819 of its 8820 frames have been
    // played.
    auto second = MixLeft(4409);
    EXPECT_FLOAT_EQ(second.front(), 0.25f);  // the short one ended exactly at its length
    EXPECT_EQ(source.VoiceCount(), 1u);
    auto edge = MixLeft(2);
    EXPECT_FLOAT_EQ(edge[0], 0.25f);  // the long one's last frame, then silence
    EXPECT_FLOAT_EQ(edge[1], 0.0f);
    EXPECT_EQ(source.VoiceCount(), 0u);
}

TEST_F(AudioFixture, OnTopOverlapsTheMainVoiceAndMixIsClamped) {
    AudioSource& source = MakeSource();
    source.SetClip(AssetOf(Constant(0.75f, 1.0f, 2)));
    source.Play();
    source.PlayOnTop(Constant(0.5f, 0.1f).get());
    EXPECT_FLOAT_EQ(MixLeft(1).front(), 1.0f);  // 1.25 clamped
    source.SetVolume(0.2f);                     // applies to both playing voices
    // The volume is applied while mixing and not fixed when a voice starts: 0.15 + 0.1 = 0.25,
    // which no longer needs clamping.
    EXPECT_FLOAT_EQ(MixLeft(1).front(), 0.75f * 0.2f + 0.5f * 0.2f);
    source.Play();  // restarts only the main voice
    // A count of 3 would mean that Play added a second main voice, and 1 that it cut off the sound
    // on top.
    EXPECT_EQ(source.VoiceCount(), 2u);
    EXPECT_FLOAT_EQ(source.Time(), 0.0f);
}

TEST_F(AudioFixture, PauseKeepsThePositionAndResumeContinues) {
    AudioSource& source = MakeSource();
    source.SetClip(AssetOf(Constant(0.1f, 1.0f)));
    source.Play();
    Steps(30);  // 0.3 s
    EXPECT_NEAR(source.Time(), 0.3f, 1e-4f);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    Steps(50);
    EXPECT_NEAR(source.Time(), 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(MixLeft(1).front(), 0.0f);  // paused voices are silent
    source.Resume();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FALSE(source.IsPaused());
    Steps(20);
    EXPECT_NEAR(source.Time(), 0.5f, 1e-3f);
    // From 0.5 s another 0.6 s goes past the end of the 1 s clip.
    Steps(60);
    EXPECT_FALSE(source.IsPlaying());  // reached the end
    EXPECT_FLOAT_EQ(source.Time(), 0.0f);
    source.Resume();  // a stopped source stays stopped
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioFixture, HeadlessVoicesFollowUnscaledTime) {
    AudioSource& source = MakeSource();
    source.SetClip(AssetOf(Constant(0.1f, 1.0f)));
    source.Play();
    // Game time stands still from here, yet ten steps of 0.01 s must still move the voice by 0.1
    // s.
    Time::SetScale(0);
    Steps(10);
    EXPECT_NEAR(source.Time(), 0.1f, 1e-4f);
}

TEST_F(AudioFixture, LoopWrapsAndLoopOffLetsItEnd) {
    AudioSource& source = MakeSource();
    source.SetClip(AssetOf(Constant(0.1f, 0.1f)));
    source.SetLoop(true);
    source.Play();
    Steps(25);  // 0.25 s of a 0.1 s clip
    EXPECT_TRUE(source.IsPlaying());
    // Two whole rounds take 0.2 s, which leaves the voice 0.05 s into the third.
    EXPECT_NEAR(source.Time(), 0.05f, 1e-3f);
    source.SetLoop(false);
    // 0.06 s covers the 0.05 s left of the current round, so the voice ends there instead of
    // wrapping.
    Steps(6);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioFixture, DisablingOrDestroyingStopsEveryVoice) {
    AudioSource& source = MakeSource();
    source.SetClip(AssetOf(Constant(0.1f, 1.0f)));
    source.SetPlayOnEnable(true);
    source.Play();
    source.PlayOnTop(Constant(0.1f, 1.0f).get());
    // Paused voices have to go as well, and the paused state with them; otherwise enabling the
    // source could carry on from the old position.
    source.Pause();
    source.Owner().SetActive(false);
    EXPECT_EQ(Mixer::Get().LiveVoiceCount(), 0u);
    EXPECT_FALSE(source.IsPaused());
    source.Owner().SetActive(true);  // plays from the start, not from the pause
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.Time(), 0.0f);

    // The capture has to exist before the refused Play() that writes the message.
    LogCapture log;
    source.SetEnabled(false);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log.ContainsSubstring("cannot play while disabled"));
    source.SetEnabled(true);
    source.PlayOnTop(Constant(0.1f, 1.0f).get());
    Destroy(source.Owner());
    // The count is read after a full step, so the test doesn't require Destroy to take effect
    // within the call.
    Steps(1);
    EXPECT_EQ(Mixer::Get().LiveVoiceCount(), 0u);
}
