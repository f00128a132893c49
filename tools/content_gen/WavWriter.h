// Writes mono 16-bit PCM WAV files at the game's one sample rate.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace tools {

inline constexpr int kSampleRate = 44100;

// Samples are in [-1, 1]; anything beyond is clipped.
engine::Result<void> WriteWav(const std::vector<float>& samples, const std::string& path);

}  // namespace tools
