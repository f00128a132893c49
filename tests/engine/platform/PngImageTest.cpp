// PNG files of every colour type come out as the 8-bit RGB(A) values they store; damaged or
// oversized files are refused with the file named; a screenshot written reads back the same.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/PngImage.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A picture as handed to libpng, filled by position in the tables below, so the order of the
// fields matters. An empty palette or paletteAlpha leaves its chunk out of the file.
struct PngFile {
    int colourType = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    int interlace = PNG_INTERLACE_NONE;
    std::vector<png_color> palette;
    // May be shorter than the palette: PNG treats the entries without an alpha as opaque.
    std::vector<png_byte> paletteAlpha;
    std::vector<std::vector<png_byte>> rows;  // raw samples (big-endian for 16-bit)
};

// Encodes the rows into a PNG file. It returns void because ASSERT_TRUE leaves the function with a
// plain return. At least one row is needed, since the width is worked out from the first.
void Write(const fs::path& path, const PngFile& f) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    // The null arguments keep libpng's default error and warning handling.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // The width is not stored but derived: bits in a row divided by bits per pixel. The 16-bit
    // RGBA case has 16 bytes, so 128 bits / (16 * 4) = 2 pixels. Palette and grey images have one
    // channel.
    const auto width = static_cast<png_uint_32>(
        f.rows[0].size() * 8 /
        (static_cast<size_t>(f.depth) * (f.colourType == PNG_COLOR_TYPE_RGBA         ? 4
                                         : f.colourType == PNG_COLOR_TYPE_RGB        ? 3
                                         : f.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                                     : 1)));
    png_set_IHDR(png, info, width, static_cast<png_uint_32>(f.rows.size()), f.depth, f.colourType,
                 f.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before its transparency, and both before png_write_info, which
    // writes these chunks out ahead of the pixels.
    if (!f.palette.empty())
        png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
    if (!f.paletteAlpha.empty())
        png_set_tRNS(png, info, f.paletteAlpha.data(), static_cast<int>(f.paletteAlpha.size()),
                     nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // libpng wants pointers to mutable rows even for writing, hence the cast. The pointers refer
    // to the bytes in f.rows, which outlive the write.
    for (const auto& r : f.rows) rows.push_back(const_cast<png_bytep>(r.data()));
    // Writes the whole image in one call, including the several passes of an interlaced one.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Gives each test an empty folder of its own and removes it with its contents afterwards. The
// process id in the name keeps test processes running at the same time apart.
struct PngImages : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("glimwise_png_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string PathOf(const char* name) { return (dir / name).string(); }
};

}  // namespace

TEST_F(PngImages, EveryColourTypeGivesTheStoredValues) {
    // A file to write and what must be read from it. The pixels take four bytes each when hasAlpha
    // is set and three otherwise.
    struct Case {
        const char* name;
        PngFile file;
        bool hasAlpha;
        std::vector<uint8_t> pixels;  // two pixels
    };
    // Grey values are repeated into all three colour channels. The palette case stores the indices
    // 1, 0, so the second entry comes out first. In palette-alpha only entry 0 has an alpha, 128,
    // and entry 1 must get 255.
    const Case cases[] = {
        {"rgba",
         {PNG_COLOR_TYPE_RGBA, 8, PNG_INTERLACE_NONE, {}, {}, {{10, 20, 30, 0, 200, 150, 100, 77}}},
         true,
         {10, 20, 30, 0, 200, 150, 100, 77}},
        {"rgb",
         {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, {}, {}, {{1, 2, 3, 250, 251, 252}}},
         false,
         {1, 2, 3, 250, 251, 252}},
        {"grey",
         {PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, {}, {}, {{0, 137}}},
         false,
         {0, 0, 0, 137, 137, 137}},
        {"grey-alpha",
         {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}, {{90, 255, 91, 12}}},
         true,
         {90, 90, 90, 255, 91, 91, 91, 12}},
        {"palette",
         {PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, {{255, 0, 0}, {0, 40, 80}}, {}, {{1, 0}}},
         false,
         {0, 40, 80, 255, 0, 0}},
        {"palette-alpha",
         {PNG_COLOR_TYPE_PALETTE,
          8,
          PNG_INTERLACE_NONE,
          {{255, 0, 0}, {0, 40, 80}},
          {128},
          {{0, 1}}},
         true,
         {255, 0, 0, 128, 0, 40, 80, 255}},
        // 16-bit samples keep their high byte's value (rounded, never taken as linear light).
        {"rgba16",
         {PNG_COLOR_TYPE_RGBA,
          16,
          PNG_INTERLACE_NONE,
          {},
          {},
          {{0x40, 0x00, 0x80, 0x00, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0}}},
         true,
         {64, 128, 255, 255, 0, 0, 0, 0}},
        {"interlaced",
         {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, {}, {}, {{5, 6, 7, 8, 9, 10}}},
         false,
         {5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The names carry no .png ending, so loading cannot depend on one.
        Write(PathOf(c.name), c.file);
        auto image = PngImage::Load(PathOf(c.name));
        ASSERT_TRUE(image) << image.ErrorText();
        EXPECT_EQ(image->width, 2);
        EXPECT_EQ(image->height, 1);
        EXPECT_EQ(image->hasAlpha, c.hasAlpha);
        EXPECT_EQ(image->pixels, c.pixels);
    }
}

TEST_F(PngImages, DamagedAndOversizedFilesAreRefusedWithTheirName) {
    // One row of three bytes makes a single RGB pixel.
    Write(PathOf("good.png"), {PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, {}, {}, {{1, 2, 3}}});
    std::ifstream in(PathOf("good.png"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    // The width field of the header made 20000: the header's checksum no longer holds
    // either, so libpng or the size check refuses it, never a 20000-wide allocation.
    std::string wide = good;
    // The width follows the 8-byte signature and the header chunk's 4-byte length and 4-byte type,
    // so it starts at byte 16. It is big-endian: 0x4e20 = 20000.
    wide[16] = 0, wide[17] = 0, wide[18] = 0x4e, wide[19] = 0x20;
    const std::pair<const char*, std::string> bad[] = {
        {"empty.png", ""},
        {"text.png", "not a picture"},
        {"cut.png", good.substr(0, good.size() / 2)},
        {"wide.png", wide},
    };
    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before Load opens the file.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        auto image = PngImage::Load(PathOf(name));
        ASSERT_FALSE(image);
        EXPECT_NE(image.ErrorText().find(name), std::string::npos) << image.ErrorText();
    }
    // This file was never written, so opening it is what fails.
    auto missing = PngImage::Load(PathOf("missing.png"));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.ErrorText().find("missing.png"), std::string::npos);
}

TEST_F(PngImages, WhatSaveWritesLoadsBackTheSame) {
    // Three RGB pixels a row, rows padded to 12 bytes as a window's pixels may be.
    const uint8_t rows[2][12] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 99, 99, 99},
                                 {250, 0, 128, 0, 255, 0, 17, 34, 51, 99, 99, 99}};
    // The last argument is the distance in bytes between row starts. Each row has 3 * 3 = 9 bytes
    // of pixels, and the three 99s after them must not reach the file.
    ASSERT_TRUE(PngImage::Save(PathOf("shot.png"), 3, 2, false, &rows[0][0], 12));
    auto image = PngImage::Load(PathOf("shot.png"));
    ASSERT_TRUE(image) << image.ErrorText();
    EXPECT_FALSE(image->hasAlpha);
    // The loaded rows are packed without padding: 2 * 9 = 18 bytes.
    EXPECT_EQ(image->pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 250, 0, 128, 0, 255,
                                                   0, 17, 34, 51}));
    // Save does not create missing folders; it must report the failure with the file's name.
    auto refused =
        PngImage::Save((dir / "no/such/folder/shot.png").string(), 3, 2, false, &rows[0][0], 12);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.ErrorText().find("shot.png"), std::string::npos);
}
