/*
 * Gives each fuzzing process its own folder tree: a copy of the game's content, filled up with
 * small generated assets, and a data folder that starts empty. The first call that needs a path
 * builds the tree through F(), and a normal exit deletes it. A process that crashes leaves its
 * tree behind, and a later one removes it once that process id is gone. ClearData and DataFiles
 * work on the data folder alone, so the content stays as it is between inputs unless a target
 * writes there.
 */
#include "FuzzFolders.h"

#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace fuzz {

namespace {

bool HasSuffix(const std::string& s, std::string_view tail) {
    // The length test must come first, or the subtraction would wrap around for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every string in the document that names a picture, a sound or a font.
void CollectAssetPaths(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        for (const char* ext : {".png", ".wav", ".ttf", ".otf", ".ttc"})
            if (HasSuffix(s, ext)) out.insert(s);
    } else if (j.is_structured()) {
        // Iterating over an object visits its values, not its keys, so a key that looks like a
        // file name is not collected.
        for (const auto& item : j) CollectAssetPaths(item, out);
    }
}

// A small grey picture: the engine only reads a picture's size.
void WritePng(const fs::path& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero; the
    // block is skipped and the cleanup below still runs.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        constexpr int kSide = 16;
        png_init_io(png, file);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // One row of 16 RGBA pixels, 64 bytes, is written 16 times. Alpha is 0x80 too.
        png_byte row[kSide * 4];
        for (png_byte& b : row) b = 0x80;
        for (int y = 0; y < kSide; ++y) png_write_row(png, row);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// A tenth of a second of silence: 16-bit PCM, mono, 44100 Hz.
void WriteWav(const fs::path& path) {
    // 4410 frames of 2 bytes make 8820 bytes of samples.
    constexpr uint32_t kRate = 44100, kFrames = kRate / 10, kDataBytes = kFrames * 2;
    std::string out;
    // WAV numbers are little-endian whatever the machine: 44100, 0xAC44, goes out as 44 AC 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining header and
    // 8820 of samples, 8856 in all.
    u32(36 + kDataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    // Bytes per second, then bytes per frame and bits per sample; all three must agree with 16-bit
    // mono.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(kDataBytes);
    out.append(kDataBytes, '\0');
    WriteFile(path.string(), out);
}

// Fonts come from the system (fonts-dejavu-core, fonts-ipafont-gothic), as in a normal build.
void LinkFont(const fs::path& path) {
    // Only the file name counts, and the first folder that has it wins. If none has, no link is
    // made.
    std::string name = path.filename().string();
    for (const char* dir :
         {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/opentype/ipafont-gothic",
          "/usr/share/fonts/truetype/ipafont-gothic"}) {
        std::error_code ec;
        fs::path system = fs::path(dir) / name;
        if (fs::is_regular_file(system, ec)) {
            fs::create_symlink(system, path, ec);
            return;
        }
    }
}

struct Folders {
    std::string root, content, data;

    Folders() {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm")  // no disk syncs
                                                         : fs::temp_directory_path();
        if (const char* dir = std::getenv("GLIMWISE_FUZZ_TMP")) base = dir;
        root = (base / ("glimwise-fuzz-" + std::to_string(::getpid()))).string();
        content = root + "/content";
        data = root + "/data";
        // This keeps a folder that bears our own process id, since that process is alive. Ids are
        // reused, so such a leftover is deleted by the next line.
        RemoveLeftovers(base);
        fs::remove_all(root, ec);
        fs::create_directories(data);
        MakeContent();
    }
    ~Folders() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Folders of fuzzing processes that died on a crash.
    static void RemoveLeftovers(const fs::path& base) {
        const std::string stem = "glimwise-fuzz-";
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(base, ec)) {
            std::string name = entry.path().filename().string();
            if (name.rfind(stem, 0) != 0) continue;
            pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + stem.size()));
            // Signal 0 only asks whether the process exists. ESRCH alone means it is gone; a
            // refusal for lack of permission means it still runs. The test for a positive id keeps
            // a name without a number, read as 0, from addressing our own process group.
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
        }
    }

    // Copies first and generates afterwards, so that a real file wins over a generated one and the
    // names from all JSON files are known.
    void MakeContent() {
        const fs::path source = GLIMWISE_SOURCE_CONTENT;
        std::set<std::string> assets;
        for (const auto& entry : fs::recursive_directory_iterator(source)) {
            fs::path rel = fs::relative(entry.path(), source);
            // The iterator still descends into this folder, so each entry is tested by the first
            // part of its path.
            if (*rel.begin() == "art_src") continue;  // the generator's input
            fs::path to = fs::path(content) / rel;
            if (entry.is_directory()) {
                fs::create_directories(to);
                continue;
            }
            fs::create_directories(to.parent_path());
            fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
            if (entry.path().extension() == ".json") {
                // Text that does not parse comes back as discarded instead of throwing; the file
                // has been copied all the same.
                auto j = nlohmann::json::parse(ReadFile(entry.path().string()), nullptr, false);
                if (!j.is_discarded()) CollectAssetPaths(j, assets);
            }
        }
        for (const std::string& rel : assets) {
            fs::path path = fs::path(content) / rel;
            // Joining an absolute path would drop the content folder, and ".." could climb out of
            // it, so such names get no file.
            if (rel.empty() || rel[0] == '/' || rel.find("..") != std::string::npos) continue;
            std::error_code ec;
            if (fs::exists(path, ec)) continue;
            fs::create_directories(path.parent_path());
            if (HasSuffix(rel, ".png"))
                WritePng(path);
            else if (HasSuffix(rel, ".wav"))
                WriteWav(path);
            else
                LinkFont(path);
        }
    }
};

Folders& F() {
    // Built on the first call and destroyed at normal exit.
    static Folders folders;
    return folders;
}

}  // namespace

const std::string& FuzzFolders::Content() {
    return F().content;
}

const std::string& FuzzFolders::Data() {
    return F().data;
}

// Empties the data folder but keeps the folder itself, so files can be written there straight
// away.
void FuzzFolders::ClearData() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Data(), ec)) fs::remove_all(entry.path(), ec);
}

// Names only, sorted by the set and without descending into subfolders.
std::vector<std::string> FuzzFolders::DataFiles() {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Data(), ec))
        names.insert(entry.path().filename().string());
    return {names.begin(), names.end()};
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, std::string_view text) {
    // The temporary stream closes at the end of the statement, so the bytes are handed over before
    // the caller goes on. It creates the file but not its folder.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace fuzz
