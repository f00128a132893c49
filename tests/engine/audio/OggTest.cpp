/*
 * Encodes sine tones to Ogg Vorbis files with libvorbis, then loads them back through AudioClip.
 * One test checks the decoded wave itself: length, channels and level after resampling. The other
 * plays the same file decoded and streamed through playback::Render and demands identical samples,
 * then checks that a long file is streamed without being asked for. The right channel is the
 * negated left, so swapped sides alone would go unnoticed, but a lost or blended channel would
 * not.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Runtime.h"
#include "tests/engine/audio/Playback.h"

using namespace engine;

namespace {

// Encodes `seconds` of a sine of `hz` (left) and its negation (right) at `rate`.
bool WriteOgg(const std::string& path, int rate, int channels, float seconds, float hz) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // A nonzero result means the encoder has no mode for this rate, channel count and quality.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.5f) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet header, comments, codebooks;
    // A Vorbis stream must begin with these three packets in this order: identification, comments,
    // codebooks.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing writes out pages that aren't full yet, because the audio packets must start on a
    // fresh page after the headers.
    while (ogg_stream_flush(&os, &page)) {
        std::fwrite(page.header, 1, page.header_len, f);
        std::fwrite(page.body, 1, page.body_len, f);
    }
    auto frames = static_cast<int>(seconds * rate);
    // The <= gives one more pass after the last frame, with n = 0. For 11025 frames: ten blocks of
    // 1024, one of 785, then the pass that ends the stream.
    for (int done = 0; done <= frames;) {
        int n = std::min(1024, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i) {
                // The phase comes from the position in the whole sound, not in the block, so the
                // wave has no jumps at block borders.
                float v = 0.5f * std::sin(2 * 3.14159265f * hz * (done + i) / rate);
                for (int c = 0; c < channels; ++c) buffer[c][i] = c == 0 ? v : -v;
            }
        }
        vorbis_analysis_wrote(&vd, n);  // 0 marks the end
        // On the final pass n is 0, and adding 1 is what pushes done past frames and ends the
        // loop.
        done += n > 0 ? n : 1;
        ogg_packet packet;
        // The encoder gathers input until it has a full block, so one write may yield no block or
        // several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                // Gives out pages only as they fill up; what remains in the last one is written by
                // the flush after the loop.
                while (ogg_stream_pageout(&os, &page)) {
                    std::fwrite(page.header, 1, page.header_len, f);
                    std::fwrite(page.body, 1, page.body_len, f);
                }
            }
        }
    }
    while (ogg_stream_flush(&os, &page)) {
        std::fwrite(page.header, 1, page.header_len, f);
        std::fwrite(page.body, 1, page.body_len, f);
    }
    // The block is cleared before the analysis state it was made from, and vorbis_info last, since
    // that state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    std::fclose(f);
    return true;
}

}  // namespace

TEST(OggDecoding, DecodesAndResamplesToTheMixerRate) {
    auto dir = std::filesystem::temp_directory_path() / "glimwise_ogg_test";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "theme.ogg").string();
    ASSERT_TRUE(WriteOgg(path, 22050, 2, 0.5f, 441));

    auto clip = AudioClip::LoadAsset(path);
    ASSERT_TRUE(clip) << clip.ErrorText();
    const AudioClip& c = *clip.Value();
    EXPECT_EQ(c.Name(), "theme");
    EXPECT_EQ(c.Channels(), 2);
    EXPECT_NEAR(c.Length(), 0.5f, 1e-3f);
    // The decoded wave: right is the negated left, and its level is the encoded one.
    float peak = 0;
    for (int64_t i = 0; i < c.Frames(); ++i) {
        float l = c.Samples()[2 * i], r = c.Samples()[2 * i + 1];
        // Vorbis is lossy and the channels needn't come back as exact mirror images, hence the
        // wide tolerance.
        EXPECT_NEAR(l, -r, 0.05f);
        peak = std::max(peak, std::fabs(l));
    }
    EXPECT_NEAR(peak, 0.5f, 0.05f);
    std::filesystem::remove_all(dir);
}

TEST(OggDecoding, StreamedVorbisPlaysLikeDecodedAndLongFilesStream) {
    Runtime runtime;  // the mixer plays them
    auto dir = std::filesystem::temp_directory_path() / "glimwise_ogg_stream_test";
    std::filesystem::create_directories(dir);
    std::string shortPath = (dir / "jingle.ogg").string();
    std::string longPath = (dir / "theme.ogg").string();
    ASSERT_TRUE(WriteOgg(shortPath, 22050, 2, 0.8f, 441));
    // 11 s is long enough for LoadAsset to choose streaming by itself, while the 0.8 s file above
    // is decoded.
    ASSERT_TRUE(WriteOgg(longPath, 22050, 1, 11, 220));

    auto decoded = AudioClip::LoadAsset(shortPath);
    auto streamed = AudioClip::StreamFromFile(shortPath);
    ASSERT_TRUE(decoded && streamed);
    EXPECT_FALSE(decoded.Value()->IsStreamed());
    EXPECT_TRUE(streamed.Value()->IsStreamed());
    EXPECT_EQ(streamed.Value()->Frames(), decoded.Value()->Frames());
    EXPECT_EQ(streamed.Value()->SourceRate(), 22050);
    for (bool loop : {false, true}) {
        auto want = playback::Render(decoded.Value(), loop);
        auto got = playback::Render(streamed.Value(), loop);
        ASSERT_EQ(want.size(), got.size());
        // Compared without tolerance: both clips come from the same encoded file, so any
        // difference is due to streaming, for example at a block border or a loop's wrap.
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(want[i], got[i]) << "sample " << i << (loop ? ", looping" : "");
    }

    auto theme = AudioClip::LoadAsset(longPath);
    ASSERT_TRUE(theme) << theme.ErrorText();
    EXPECT_TRUE(theme.Value()->IsStreamed());
    EXPECT_EQ(theme.Value()->Channels(), 1);
    EXPECT_NEAR(theme.Value()->Length(), 11.0f, 1e-3f);
    std::filesystem::remove_all(dir);
}
