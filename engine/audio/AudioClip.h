// AudioClip: a sound decoded at load to float samples at the mixer's rate.
// Loads ".wav" (PCM 8/16/24/32-bit integer, 32/64-bit float; mono or stereo) and ".ogg"
// (Vorbis). Other rates are resampled to Mixer::kSampleRate.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class AudioClip final : public std::enable_shared_from_this<AudioClip> {
public:
    static Result<std::shared_ptr<AudioClip>> LoadAsset(const std::string& fullPath);
    // `name` appears in error messages and as the clip's Name().
    static Result<std::shared_ptr<AudioClip>> FromWavBytes(std::span<const uint8_t> bytes,
                                                           const std::string& name);
    static Result<std::shared_ptr<AudioClip>> FromOggFile(const std::string& path);
    // Interleaved samples of 1 or 2 channels at `sampleRate`, resampled if needed.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<float> interleaved, int channels,
                                                  int sampleRate, std::string name);

    // File name without folder and extension ("click").
    const std::string& Name() const { return m_name; }
    float Length() const;
    int Channels() const { return m_channels; }
    int64_t Frames() const { return m_frames; }
    // Interleaved, Channels() per frame, at Mixer::kSampleRate.
    const std::vector<float>& Samples() const { return m_samples; }

private:
    AudioClip() = default;

    std::string m_name;
    int m_channels = 1;
    int64_t m_frames = 0;
    std::vector<float> m_samples;
};

}  // namespace engine
