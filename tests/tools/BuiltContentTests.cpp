// Checks what the generator wrote into the built content directory.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/storage/Assets.h"
#include "tools/content_gen/ArtSource.h"

namespace {

namespace fs = std::filesystem;
const fs::path kBuilt = GLIMWISE_BUILT_CONTENT;

// The zero defaults matter: if no "fmt " chunk comes before the data, they stay and fail the
// format checks in the sound test.
struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<float> samples;
};

// Reads the canonical 44-byte-header layout the generator writes, chunk by chunk.
bool ReadWav(const fs::path& path, Wav& wav, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Little-endian. Each byte passes through unsigned char first, because a signed char holding
    // 0xFF would widen to 0xFFFFFFFF and overwrite the higher bytes.
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) { return static_cast<int>(u32(at) & 0xFFFF); };
    // The size check comes first, so the reads of the two tags stay inside the buffer.
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF" ||
        std::string(&bytes[8], 4) != "WAVE") {
        why = "not a RIFF/WAVE file";
        return false;
    }
    // Starts behind the 12-byte RIFF header. Each round needs 8 bytes for the chunk's id and size.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(&bytes[at], 4);
        const std::uint32_t size = u32(at + 4);
        // A chunk that claims more bytes than the file has ends the walk, so a cut-off data chunk
        // is reported as missing.
        if (at + 8 + size > bytes.size()) break;
        if (id == "fmt ") {
            // Offsets count from the chunk's start, including its 8-byte header. For a chunk at
            // 12, the format is at 20, the channels at 22, the rate at 24 and the bits at 34.
            wav.format = u16(at + 8), wav.channels = u16(at + 10);
            wav.rate = static_cast<int>(u32(at + 12)), wav.bits = u16(at + 22);
        } else if (id == "data") {
            for (size_t i = 0; i + 1 < size; i += 2) {
                const auto v = static_cast<std::int16_t>(u16(at + 8 + i));
                // Full scale 32767 becomes 1.0, the scale that the peak limits in the sound test
                // use.
                wav.samples.push_back(static_cast<float>(v) / 32767.0f);
            }
            // Reading ends with the first data chunk, so a "fmt " chunk counts only if it comes
            // earlier.
            return true;
        }
        // RIFF pads chunks to an even length without counting the pad byte in the size: a chunk of
        // size 5 takes 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    why = "no data chunk";
    return false;
}

struct Png {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// True only if the file itself is stored with colour and alpha at 8 bits. A greyscale or plain RGB
// picture is still converted into `out` but gives false, so the tests that use this also check for
// an alpha channel.
bool ReadPng(const fs::path& path, Png& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Has to be read before the next line replaces the file's format with the one wanted for
    // output.
    const bool rgba = image.format == PNG_FORMAT_RGBA;
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width), out.height = static_cast<int>(image.height);
    // The size macro uses the format set above, four bytes a pixel: 160 x 160 needs 102400 bytes.
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the index arithmetic in the tests relies
    // on.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return false;
    return rgba;
}

TEST(BuiltSounds, AreMono16BitAt44100WithSensibleLengthAndLevel) {
    struct Expect {
        const char* path;
        float minSeconds, maxSeconds;
    };
    const Expect sounds[] = {
        {"audio/fx/click.wav", 0.02f, 0.3f},       {"audio/fx/swish_open.wav", 0.15f, 1.0f},
        {"audio/fx/swish_close.wav", 0.15f, 1.0f}, {"audio/fx/close.wav", 0.05f, 0.6f},
        {"audio/fx/right.wav", 0.3f, 1.5f},        {"audio/fx/wrong.wav", 0.2f, 1.0f},
        {"audio/fx/failed.wav", 0.8f, 3.0f},       {"audio/fx/win.wav", 0.8f, 3.0f},
        {"audio/fx/cheer.wav", 1.5f, 3.0f},        {"audio/music/title.wav", 12.0f, 20.0f},
        {"audio/music/game.wav", 12.0f, 20.0f},
    };
    for (const Expect& e : sounds) {
        SCOPED_TRACE(e.path);
        Wav wav;
        std::string why;
        // An unreadable file ends the whole test here, while the checks below let the remaining
        // sounds run.
        ASSERT_TRUE(ReadWav(kBuilt / e.path, wav, why)) << why;
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.bits, 16);
        // Dividing the sample count by the rate gives seconds only for one channel at 44100, as
        // checked above: 66150 samples are 1.5 seconds.
        const float seconds = static_cast<float>(wav.samples.size()) / 44100.0f;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);
        float peak = 0;
        for (float s : wav.samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f);   // audible
        EXPECT_LT(peak, 0.99f);  // and never clipped
    }
}

TEST(BuiltSounds, MusicLoopsJoinWithoutAJump) {
    for (const char* path : {"audio/music/title.wav", "audio/music/game.wav"}) {
        SCOPED_TRACE(path);
        Wav wav;
        std::string why;
        ASSERT_TRUE(ReadWav(kBuilt / path, wav, why)) << why;
        const std::vector<float>& s = wav.samples;
        // The slopes below need two samples at each end, and the mean needs at least one step to
        // divide by.
        ASSERT_GT(s.size(), 2u);
        // The average step between neighbouring samples serves as the measure, so each track is
        // judged by its own loudness and pitch. With a mean of 0.01, the seam may jump by at most
        // 0.03.
        double meanStep = 0;
        for (size_t i = 1; i < s.size(); ++i) meanStep += std::fabs(s[i] - s[i - 1]);
        meanStep /= static_cast<double>(s.size() - 1);
        // The step from the last sample back to the first must look like any other step.
        EXPECT_LE(std::fabs(s.front() - s.back()), 3 * meanStep);
        // and so must the slope across the seam.
        const float before = s[s.size() - 1] - s[s.size() - 2], after = s[1] - s[0];
        // This compares two steps, each of which varies by itself, so the allowance is twice that
        // of the jump.
        EXPECT_LE(std::fabs(after - before), 6 * meanStep);
    }
}

TEST(BuiltPictures, EveryListedObjectHasATransparentSquareSprite) {
    auto objects = tools::LoadObjectList(
        (fs::path(GLIMWISE_SOURCE_DIR) / "content" / "art_src" / "objects.json").string());
    ASSERT_TRUE(objects) << objects.ErrorText();
    for (const tools::ObjectEntry& entry : objects->objects) {
        SCOPED_TRACE(entry.name);
        Png png;
        ASSERT_TRUE(ReadPng(kBuilt / "art" / "objects" / (entry.name + ".png"), png));
        ASSERT_EQ(png.width, 160);
        ASSERT_EQ(png.height, 160);
        // Byte 3 is the alpha of the top left pixel.
        EXPECT_EQ(png.rgba[3], 0);  // corner clear
        size_t opaque = 0;
        // Starts at the first alpha byte and moves one pixel at a time; each comparison adds 0 or
        // 1.
        for (size_t i = 3; i < png.rgba.size(); i += 4) opaque += png.rgba[i] > 200;
        // The limit is 25600 / 8 = 3200 pixels, so a blank or nearly blank sprite fails.
        EXPECT_GT(opaque, 160u * 160u / 8);  // the emoji is really there
    }
}

TEST(BuiltPictures, StageInterfaceAndFontsArePresent) {
    // The thumbnail is an eighth of the background in both directions, which keeps the 3:4 shape.
    const std::pair<const char*, std::pair<int, int>> sized[] = {
        {"art/stage1/background.png", {2160, 2880}}, {"art/stage1/thumbnail.png", {270, 360}}};
    for (const auto& [path, size] : sized) {
        SCOPED_TRACE(path);
        Png png;
        ASSERT_TRUE(ReadPng(kBuilt / path, png));
        EXPECT_EQ(png.width, size.first);
        EXPECT_EQ(png.height, size.second);
    }
    // The scenes draw the picture through its sprite file, at the layout's size in world units.
    engine::Runtime runtime;
    // Set after the runtime has started, in the same order as in the scene fixture.
    engine::Assets::SetContentRoot(kBuilt.string());
    auto picture =
        engine::Sprite::LoadAsset((kBuilt / "art/stage1/background.sprite.json").string());
    ASSERT_TRUE(picture) << picture.ErrorText();
    // The sprite file has to agree with the layout's 200 pixels per unit: 2160 / 200 = 10.8 wide
    // and 2880 / 200 = 14.4 high.
    EXPECT_FLOAT_EQ(picture.Value()->WorldSize().x, 10.8f);
    EXPECT_FLOAT_EQ(picture.Value()->WorldSize().y, 14.4f);
    for (const char* path :
         {"art/ui/panel.png", "art/ui/button.png", "art/ui/circle.png", "art/ui/tooltip.png",
          "art/ui/list_entry.png", "art/ui/clear_star.png", "art/ui/clear_trophy.png",
          "art/ui/clear_party.png", "art/ui/zoom_in.png", "art/ui/zoom_out.png",
          "art/fx/confetti_strip.png", "art/fx/confetti_disc.png", "fonts/DejaVuSans.ttf",
          "fonts/DejaVuSans-Bold.ttf", "fonts/ipag.ttf"}) {
        EXPECT_TRUE(fs::is_regular_file(kBuilt / path)) << path;
        EXPECT_GT(fs::file_size(kBuilt / path), 0u) << path;
    }
    // Tintable interface art is white wherever it is opaque.
    Png panel;
    ASSERT_TRUE(ReadPng(kBuilt / "art/ui/panel.png", panel));
    // Full rows above the middle plus half a row, times four bytes a pixel: a 64 x 64 panel would
    // give (32 * 64 + 32) * 4 = 8320.
    const size_t centre =
        (static_cast<size_t>(panel.height / 2) * panel.width + panel.width / 2) * 4;
    EXPECT_EQ(panel.rgba[centre], 255);
    EXPECT_EQ(panel.rgba[centre + 3], 255);
}

}  // namespace
