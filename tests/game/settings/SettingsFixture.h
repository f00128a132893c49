// A fresh settings store over a temporary data directory and a chosen content root.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/Assets.h"
#include "engine/storage/Files.h"
#include "game/settings/GlobalSetting.h"

class SettingsFixture : public ::testing::Test {
protected:
    // The data directory is redirected before a test can start the store, so the tests read and
    // write only temporary files and not a player's own configuration.
    void SetUp() override {
        engine::Log::SetEcho(false);
        m_dataDir = MakeTempDir("glimwise-settings-data");
        engine::Files::SetDataDir(m_dataDir);
        UseRealContent();
        game::GlobalSetting::ResetForTests();
    }
    void TearDown() override {
        game::GlobalSetting::ResetForTests();
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
        // The name is empty when a test kept to the real content, and then there is nothing to
        // remove.
        if (!m_contentDir.empty()) std::filesystem::remove_all(m_contentDir, ec);
        engine::Log::SetEcho(true);
    }

    // mkdtemp replaces the six X characters in place, so the path to return is the changed pattern
    // itself.
    static std::string MakeTempDir(const char* stem) {
        std::string pattern = (std::filesystem::temp_directory_path() / stem).string() + "-XXXXXX";
        char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        return pattern;
    }

    void UseRealContent() {
        engine::Assets::SetContentRoot(std::string(GLIMWISE_SOURCE_DIR) + "/content");
    }
    // A content root holding only the given default-settings asset (none when empty).
    void UseContentWithAsset(const std::string& assetJson) {
        m_contentDir = MakeTempDir("glimwise-settings-content");
        if (!assetJson.empty()) {
            std::filesystem::create_directories(m_contentDir + "/resources/GlimwiseSetting");
            WriteFile(m_contentDir + "/resources/GlimwiseSetting/DefaultGlimwiseSetting.json",
                      assetJson);
        }
        // The root is switched even when no asset was written; the lookup then meets an empty
        // directory.
        engine::Assets::SetContentRoot(m_contentDir);
    }

    // A new process: memory forgotten, the files stay.
    void Restart() { game::GlobalSetting::ResetForTests(); }

    std::string ConfigPath() const { return m_dataDir + "/GlobalSettingConfig.json"; }
    static void WriteFile(const std::string& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the next line runs.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file reads as an empty string, so check existence separately where it matters.
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    nlohmann::ordered_json ReadConfig() const {
        return nlohmann::ordered_json::parse(ReadFile(ConfigPath()));
    }
    // Counts lines, not occurrences, and the event name must follow a space.
    static int CountTrace(const engine::LogCapture& log, const std::string& event) {
        int n = 0;
        for (auto& line : log.Lines())
            if (line.level == engine::LogLevel::Trace &&
                line.text.find(" " + event) != std::string::npos)
                ++n;
        return n;
    }

    engine::Runtime m_runtime;
    std::string m_dataDir;
    std::string m_contentDir;
};
