// Long clips stay in their files and are decoded while they play; they must sound exactly
// like the same file decoded at load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/engine/audio/Playback.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// WavFile writes 32-bit floats whenever tag is 3, whatever bits says, so a float format must set
// bits to 32.
struct Format {
    const char* what;
    uint16_t tag, bits, channels;
    uint32_t rate;
};

// Writes the low `bytes` bytes of v, lowest first, with at most 4. Negative samples arrive
// converted to unsigned and keep their two's complement form: -2 in two bytes is FE FF.
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// `seconds` of a wave that moves every sample, stored in format f.
std::vector<uint8_t> WavFile(const Format& f, double seconds) {
    // A fraction of a frame is dropped: 0.8 s at 11025 Hz is 8820 frames, 0.3 s is 3307.
    auto frames = static_cast<uint32_t>(seconds * f.rate);
    std::vector<uint8_t> data;
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < f.channels; ++c) {
            // The sum stays within 0.9, so no format clips. Offsetting the phase by c makes the
            // channels differ, and the slow second sine makes one cycle of the fast one differ
            // from the next, so a misplaced block shows.
            double v = 0.6 * std::sin(i * 0.05 + c) + 0.3 * std::sin(i * 0.0031);
            if (f.tag == 3) {
                float x = static_cast<float>(v);
                uint32_t bits;
                std::memcpy(&bits, &x, 4);
                Put(data, bits, 4);
            } else if (f.bits == 8) {
                // 8-bit WAV samples are unsigned around 128. With v within 0.9 the result lies
                // between 14 and 242 and fits the byte.
                Put(data, static_cast<uint32_t>(128 + std::lround(v * 127)), 1);
            } else {
                int bytes = f.bits / 8;
                // For 16 bits the factor is 32767: v = -0.5 gives -16383.5, rounded away from zero
                // to -16384 and stored as 00 C0.
                auto scaled = std::lround(v * ((1u << (f.bits - 1)) - 1));
                Put(data, static_cast<uint32_t>(scaled), bytes);
            }
        }
    uint16_t align = f.channels * f.bits / 8;
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // 36 is everything after the size field except the samples: 4 for WAVE, 24 for the format
    // chunk and 8 for the data chunk's header.
    Put(out, 36 + static_cast<uint32_t>(data.size()), 4);
    for (char ch : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(ch));
    Put(out, 16, 4);
    Put(out, f.tag, 2);
    Put(out, f.channels, 2);
    Put(out, f.rate, 4);
    Put(out, f.rate * align, 4);
    Put(out, align, 2);
    Put(out, f.bits, 2);
    for (char ch : std::string("data")) out.push_back(static_cast<uint8_t>(ch));
    Put(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

struct Streams : ::testing::Test {
    Runtime runtime;
    fs::path dir;
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files,
        // which TearDown deletes.
        dir = fs::temp_directory_path() / ("glimwise_stream_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Replaces a file of the same name, which the loops over kFormats rely on. The temporary
    // stream is closed before the path is returned, so the caller can load the file at once.
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

// Some tests pick entries by index and depend on their properties: the changed-file test needs
// entry 0 to have 2 bytes per frame and the mixer's rate. Add new formats at the end.
const Format kFormats[] = {
    {"16-bit mono at the mixer's rate", 1, 16, 1, 44100},
    {"8-bit mono at 11.025 kHz", 1, 8, 1, 11025},
    {"24-bit stereo at 22.05 kHz", 1, 24, 2, 22050},
    {"float stereo at 48 kHz", 3, 32, 2, 48000},
};

// The first sample where two renders differ, or -1.
int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    // Vectors of unequal length count as different at the end of the shorter one, even if they
    // part earlier.
    if (a.size() != b.size()) return static_cast<int64_t>(std::min(a.size(), b.size()));
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return static_cast<int64_t>(i);
    return -1;
}

}  // namespace

TEST_F(Streams, StreamedPlaybackEqualsDecodedPlayback) {
    for (const Format& f : kFormats) {
        std::string path = Write("clip.wav", WavFile(f, 0.8));
        auto decoded = AudioClip::LoadAsset(path);
        auto streamed = AudioClip::StreamFromFile(path);
        ASSERT_TRUE(decoded && streamed) << f.what;
        const AudioClip& d = *decoded.Value();
        const AudioClip& s = *streamed.Value();
        EXPECT_FALSE(d.IsStreamed()) << f.what;
        EXPECT_TRUE(s.IsStreamed()) << f.what;
        // A streamed clip has no samples in memory, so code that reads Samples() directly gets an
        // empty vector from it.
        EXPECT_TRUE(s.Samples().empty()) << f.what;
        EXPECT_EQ(s.Frames(), d.Frames()) << f.what;
        EXPECT_EQ(s.Channels(), d.Channels()) << f.what;
        EXPECT_EQ(s.SourceRate(), static_cast<int>(f.rate)) << f.what;
        EXPECT_EQ(s.Name(), "clip") << f.what;
        for (bool loop : {false, true}) {
            auto want = playback::Render(decoded.Value(), loop);
            auto got = playback::Render(streamed.Value(), loop);
            // Expects rather than asserts, so one failing format doesn't hide the results of the
            // others.
            EXPECT_EQ(FirstDifference(want, got), -1) << f.what << (loop ? ", looping" : "");
        }
    }
}

TEST_F(Streams, NonLoopingStreamsEndAtTheirLength) {
    auto clip = AudioClip::StreamFromFile(Write("clip.wav", WavFile(kFormats[2], 0.1)));
    ASSERT_TRUE(clip) << clip.ErrorText();
    Mixer& mixer = Mixer::Get();
    VoiceId voice = mixer.Play(clip.Value(), 1, false);
    // 0.1 s at 22050 Hz is 2205 stored frames and 4410 at the mixer's rate; ten more are mixed to
    // see what follows the end.
    std::vector<float> out(static_cast<size_t>(clip.Value()->Frames() + 10) * 2);
    mixer.Mix(out.data(), static_cast<int>(clip.Value()->Frames() + 10));
    EXPECT_FALSE(mixer.IsLive(voice));
    // The left sample of the very last frame must still sound, so a stream that stops one frame
    // early fails here, and one that runs on fails in the loop below.
    EXPECT_NE(out[(clip.Value()->Frames() - 1) * 2], 0.0f);
    for (size_t i = static_cast<size_t>(clip.Value()->Frames()) * 2; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
}

TEST_F(Streams, LongFilesStreamAndKnowTheirLengthFromTheHeaders) {
    // One byte per frame at a low rate keeps even 12 s down to 96,000 bytes of samples.
    Format small{"8-bit mono at 8 kHz", 1, 8, 1, 8000};
    auto longClip = AudioClip::LoadAsset(Write("theme.wav", WavFile(small, 12)));
    auto shortClip = AudioClip::LoadAsset(Write("click.wav", WavFile(small, 1)));
    ASSERT_TRUE(longClip && shortClip);
    EXPECT_TRUE(longClip.Value()->IsStreamed());
    EXPECT_TRUE(longClip.Value()->Samples().empty());
    EXPECT_EQ(longClip.Value()->Name(), "theme");
    EXPECT_EQ(longClip.Value()->SourceRate(), 8000);
    // The count is in mixer frames, not stored ones: 12 * 44100 = 529,200 from 96,000 in the file.
    EXPECT_EQ(longClip.Value()->Frames(), 12 * Mixer::kSampleRate);
    EXPECT_FLOAT_EQ(longClip.Value()->Length(), 12.0f);
    EXPECT_FALSE(shortClip.Value()->IsStreamed());
    EXPECT_EQ(shortClip.Value()->Frames(), Mixer::kSampleRate);

    // The headers are still checked at load, with the same reasons as a decoded file.
    auto broken = WavFile(small, 12);
    // The header still promises 96,000 bytes of samples, but 95,900 are left.
    broken.resize(broken.size() - 100);
    auto refused = AudioClip::StreamFromFile(Write("broken.wav", broken));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.ErrorText().find("runs past the end of the file"), std::string::npos)
        << refused.ErrorText();
}

TEST_F(Streams, AStreamWhoseFileChangedPlaysWhatIsThereThenSilenceAndKeepsTime) {
    const Format& f = kFormats[0];
    std::string gone = Write("gone.wav", WavFile(f, 0.2));
    std::string cut = Write("cut.wav", WavFile(f, 0.2));
    auto goneClip = AudioClip::StreamFromFile(gone);
    auto cutClip = AudioClip::StreamFromFile(cut);
    ASSERT_TRUE(goneClip && cutClip);
    // Both files change only after their clips were made, so the headers have been accepted and
    // the loss shows up during playback.
    fs::remove(gone);
    // Mono 16-bit frames take 2 bytes each, so 8820 - 2000 = 6820 frames stay in the file.
    fs::resize_file(cut, fs::file_size(cut) - 2000 * 2);  // the last 2,000 frames

    Mixer& mixer = Mixer::Get();
    const int frames = static_cast<int>(cutClip.Value()->Frames());
    for (auto* clip : {&goneClip, &cutClip}) {
        VoiceId voice = mixer.Play(clip->Value(), 1, false);
        // 7820 frames reach 1000 past the cut but stop 1000 before the clip's end, so the voice is
        // still live when its position is asked for.
        std::vector<float> out(static_cast<size_t>(frames - 1000) * 2);
        mixer.Mix(out.data(), frames - 1000);
        // Frames that couldn't be read count as played, which keeps the voice in step with time.
        EXPECT_EQ(mixer.Position(voice), frames - 1000);
        bool cutOne = clip == &cutClip;
        EXPECT_EQ(out[2 * 100] != 0.0f, cutOne);  // the part still in the file plays
        // This is the left sample of frame 7819, beyond the cut at 6820, so it is silent for both
        // clips.
        EXPECT_EQ(out[out.size() - 2], 0.0f);
        mixer.StopAll();
    }
}

// Short clips read their headers at load and their samples on first use: they sound exactly
// like the same bytes decoded at once, and one whose file went away plays silence of its length.
TEST_F(Streams, ShortClipsDecodeOnFirstUse) {
    for (const Format& f : kFormats) {
        auto bytes = WavFile(f, 0.3);
        auto loaded = AudioClip::LoadAsset(Write("fx.wav", bytes));
        ASSERT_TRUE(loaded) << f.what << ": " << loaded.ErrorText();
        auto atOnce = AudioClip::FromWavBytes(bytes, "fx");
        ASSERT_TRUE(atOnce) << f.what;
        EXPECT_FALSE(loaded.Value()->IsStreamed()) << f.what;
        EXPECT_EQ(loaded.Value()->Frames(), atOnce.Value()->Frames()) << f.what;
        // The loaded clip reads its file here, on the first call of Samples(). That has to happen
        // in this round, before the next one writes another format to fx.wav.
        EXPECT_EQ(FirstDifference(loaded.Value()->Samples(), atOnce.Value()->Samples()), -1)
            << f.what;
    }
    auto gone = AudioClip::LoadAsset(Write("gone.wav", WavFile(kFormats[1], 0.2)));
    ASSERT_TRUE(gone);
    fs::remove(dir / "gone.wav");
    // The message is written by the first Samples() call and not by the load, so capturing from
    // here is early enough.
    engine::LogCapture log;
    const std::vector<float>& silence = gone.Value()->Samples();
    // Silence takes the length known from the headers: 2205 stored frames become 8820, one sample
    // each in mono.
    EXPECT_EQ(silence.size(), static_cast<size_t>(gone.Value()->Frames()));
    EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](float s) { return s == 0; }));
    EXPECT_TRUE(log.ContainsSubstring("gone.wav: cannot be read; it plays as silence"));
}
