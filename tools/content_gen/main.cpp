// Generates the game's pictures, sprites and sounds into the built content directory.
//   glimwise_content_gen --art-src content/art_src --out build/content --emoji-font FONT
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tools/content_gen/ArtSource.h"
#include "tools/content_gen/BoxThumbnails.h"
#include "tools/content_gen/EmojiFont.h"
#include "tools/content_gen/ObjectSprites.h"
#include "tools/content_gen/PngWriter.h"
#include "tools/content_gen/ScreenArt.h"
#include "tools/content_gen/Sounds.h"
#include "tools/content_gen/StagePicture.h"
#include "tools/content_gen/UiArt.h"
#include "tools/content_gen/WavWriter.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string artSrc, out, emojiFont;
};

// Returns the exit code so that main can return the call directly; 2 marks a bad command line,
// while failed generation gives 1.
int Usage(const char* why) {
    std::fprintf(stderr,
                 "glimwise_content_gen: %s\n"
                 "usage: glimwise_content_gen --art-src DIR --out DIR --emoji-font FILE\n",
                 why);
    return 2;
}

// Makes the parent directories of a file about to be written. Directories that already exist are
// no error, and the error_code overload turns a failure into a Result instead of an exception.
engine::Result<void> Prepare(const fs::path& file) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return engine::MakeError(file.parent_path().string() +
                                 ": cannot create: " + error.message());
    return {};
}

engine::Result<void> Save(const fs::path& out, const std::string& relative,
                          const tools::Image& image) {
    const fs::path path = out / relative;
    if (auto ready = Prepare(path); !ready) return ready;
    return tools::WritePng(image, path.string());
}

// Stops at the first failure, leaving earlier files on disk. count rises only after a successful
// write.
engine::Result<void> WriteSounds(const fs::path& out, int& count) {
    for (auto* make : {&tools::MakeEffects, &tools::MakeMusic}) {
        for (const tools::NamedSound& sound : make()) {
            const fs::path path = out / sound.path;
            if (auto ready = Prepare(path); !ready) return ready;
            if (auto written = tools::WriteWav(sound.samples, path.string()); !written)
                return written;
            ++count;
        }
    }
    return {};
}

// The picture of one stage (decoys only) and its stage-select thumbnail (targets too).
engine::Result<void> WriteStagePicture(const fs::path& out, const std::string& name,
                                       const tools::StageLayout& stage,
                                       tools::Image (*paint)(const tools::StageLayout&),
                                       const tools::ObjectList& objects,
                                       const tools::SpriteSet& sprites) {
    // The empty scene is painted once and composed twice, so both pictures share the same
    // background.
    const tools::Image room = paint(stage);
    const tools::Image picture = tools::ComposeStage(room, stage, objects, sprites, false);
    if (auto saved = Save(out, "art/" + name + "/background.png", picture); !saved) return saved;
    const tools::Image full = tools::ComposeStage(room, stage, objects, sprites, true);
    // 25 texels a world unit: 270 x 360 for a 10.8 x 14.4 picture.
    const float thumbScale = 25.0f / stage.pixelsPerUnit;
    const tools::Image thumbnail =
        full.Resized(static_cast<int>(std::lround(static_cast<float>(stage.width) * thumbScale)),
                     static_cast<int>(std::lround(static_cast<float>(stage.height) * thumbScale)));
    return Save(out, "art/" + name + "/thumbnail.png", thumbnail);
}

// The object list comes first because both stage layouts and the sprite rendering depend on it.
// Each step returns its error at once, so later steps can dereference the results without checking
// again.
engine::Result<void> WriteArt(const Options& options, const fs::path& out, int& count) {
    const fs::path src = options.artSrc;
    auto objects = tools::LoadObjectList((src / "objects.json").string());
    if (!objects) return objects.TakeError();
    auto stage = tools::LoadStageLayout((src / "stage1.json").string(), *objects);
    if (!stage) return stage.TakeError();
    auto font = tools::EmojiFont::Open(options.emojiFont);
    if (!font) return font.TakeError();
    auto sprites = tools::RenderObjects(**font, *objects);
    if (!sprites) return sprites.TakeError();

    for (const auto& [name, image] : *sprites) {
        if (auto saved = Save(out, "art/objects/" + name + ".png", image); !saved) return saved;
        ++count;
    }
    if (auto written =
            WriteStagePicture(out, "stage1", *stage, tools::PaintRoom, *objects, *sprites);
        !written)
        return written;
    // The background and the thumbnail.
    count += 2;
    auto garden = tools::LoadStageLayout((src / "stage2.json").string(), *objects);
    if (!garden) return garden.TakeError();
    if (auto written =
            WriteStagePicture(out, "stage2", *garden, tools::PaintGarden, *objects, *sprites);
        !written)
        return written;
    // The object list has to define a frog, since at() throws for a missing name.
    if (auto saved = Save(out, "art/stage2/frog_blink.png", tools::BlinkLids(sprites->at("frog")));
        !saved)
        return saved;
    // Background, thumbnail and the blink image.
    count += 3;

    // Decoys are collected in object-list order, and TitleBackground cycles through them in that
    // order, so reordering the list changes the title screen.
    std::vector<tools::Image> decoys;
    for (const tools::ObjectEntry& entry : objects->objects)
        if (entry.group == "decoys") decoys.push_back(sprites->at(entry.name));
    for (const tools::NamedImage& art : tools::MakeUiArt(*sprites, decoys)) {
        if (auto saved = Save(out, art.path, art.image); !saved) return saved;
        ++count;
    }
    for (const tools::NamedImage& art : tools::MakeScreenArt(*sprites)) {
        if (auto saved = Save(out, art.path, art.image); !saved) return saved;
        ++count;
    }
    return {};
}

// Target thumbnails of the stages built from boxes, drawn from the boxes in their scenes.
engine::Result<void> WriteBoxThumbnails(const Options& options, const fs::path& out, int& count) {
    const fs::path src = options.artSrc;
    std::ifstream in(src / "box_stages.json");
    if (!in)
        return engine::MakeError((src / "box_stages.json").string() + ": cannot open the file");
    // With exceptions switched off, malformed JSON gives a discarded value, which the next check
    // catches.
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    // The order of these tests matters. contains() is false for anything but an object, which
    // protects both the const operator[], undefined for a missing key, and value(), which throws
    // on other types. A missing size falls back to null and fails the integer test.
    if (list.is_discarded() || !list.contains("scenes") || !list["scenes"].is_array() ||
        !list.value("size", nlohmann::json()).is_number_integer())
        return engine::MakeError((src / "box_stages.json").string() +
                                 ": expected {\"size\": N, \"scenes\": [NAME, ...]}");
    // Out-of-range sizes are adjusted rather than rejected: 8 becomes 16 and 4096 becomes 1024.
    const int size = std::clamp(list["size"].get<int>(), 16, 1024);
    for (const nlohmann::json& name : list["scenes"]) {
        if (!name.is_string())
            return engine::MakeError("box_stages.json: a scene name is not a string");
        // Scenes live beside the art source directory: content/art_src leads to
        // content/scenes/NAME.json. This relies on a path without a trailing slash, as
        // parent_path() would otherwise remove just the slash.
        const fs::path scene = src.parent_path() / "scenes" / (name.get<std::string>() + ".json");
        auto models = tools::LoadBoxModels(scene.string());
        if (!models) return models.TakeError();
        for (const tools::BoxModel& model : *models) {
            if (auto saved = Save(out, model.spritePath, tools::RenderBoxModel(model, size));
                !saved)
                return saved;
            ++count;
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so this is tested before the name; an unknown option in last
        // place is therefore reported as missing its value. Each branch below skips the value with
        // ++i, and a repeated option keeps the last one.
        if (i + 1 >= argc) return Usage(("missing a value after " + arg).c_str());
        if (arg == "--art-src")
            options.artSrc = argv[++i];
        else if (arg == "--out")
            options.out = argv[++i];
        else if (arg == "--emoji-font")
            options.emojiFont = argv[++i];
        else
            return Usage(("unknown option " + arg).c_str());
    }
    if (options.artSrc.empty() || options.out.empty() || options.emojiFont.empty())
        return Usage("--art-src, --out and --emoji-font are all required");

    const auto started = std::chrono::steady_clock::now();
    const fs::path out = options.out;
    // Sounds and pictures share nothing, so they are made side by side.
    int soundCount = 0;
    engine::Result<void> sounds;
    // The thread writes sounds and soundCount by reference, so this function must not touch either
    // of them before the join.
    std::thread audio([&] { sounds = WriteSounds(out, soundCount); });
    int pictureCount = 0;
    engine::Result<void> art = WriteArt(options, out, pictureCount);
    // Runs only if the main art succeeded, and adds to the same picture count.
    if (art) art = WriteBoxThumbnails(options, out, pictureCount);
    // Joins before looking at any error, because returning with a joinable std::thread would
    // terminate the program. If both sides failed, only the picture error is printed.
    audio.join();
    if (!art) {
        std::fprintf(stderr, "glimwise_content_gen: %s\n", art.ErrorText().c_str());
        return 1;
    }
    if (!sounds) {
        std::fprintf(stderr, "glimwise_content_gen: %s\n", sounds.ErrorText().c_str());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("glimwise_content_gen: %d pictures and %d sounds in %s (%.1f s)\n", pictureCount,
                soundCount, out.string().c_str(), seconds);
    return 0;
}
