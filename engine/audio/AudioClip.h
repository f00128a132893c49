// AudioClip: a sound at the mixer's rate. Loads ".wav" (PCM 8/16/24/32-bit integer, 32/64-bit
// float; mono or stereo) and ".ogg" (Vorbis); other rates are resampled to Mixer::kSampleRate.
// Loading reads only the headers. Short clips (effects) are decoded to float samples, whole, the
// first time their samples are asked for (the mixer asks when a voice starts on a device), so
// a headless run decodes nothing. Longer ones (music) stay in their file: each playing voice
// decodes the file as it goes, so a stage's music costs no memory until it plays.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class ClipStream;
struct StreamSource;

class AudioClip final : public std::enable_shared_from_this<AudioClip> {
public:
    // Files longer than this are streamed.
    static constexpr double kStreamAboveSeconds = 10;

    static Result<std::shared_ptr<AudioClip>> LoadAsset(const std::string& fullPath);
    // A clip that reads its file while it plays, whatever its length; the file's headers are
    // checked now.
    static Result<std::shared_ptr<AudioClip>> StreamFromFile(const std::string& fullPath);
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
    // At Mixer::kSampleRate.
    int64_t Frames() const { return m_frames; }
    // The rate the sound was recorded at.
    int SourceRate() const { return m_sourceRate; }
    // Interleaved, Channels() per frame, at Mixer::kSampleRate; empty for a streamed clip.
    // A clip loaded from a file is decoded here the first time (safe from any thread); a file
    // that can no longer be read then gives silence of the clip's length, and an error line.
    const std::vector<float>& Samples() const {
        if (m_deferred) DecodeDeferred();
        return m_samples;
    }

    bool IsStreamed() const { return m_stream != nullptr; }
    // A reader of a streamed clip's frames for one voice; nullptr for a decoded clip, or when
    // the file cannot be opened any more.
    std::unique_ptr<ClipStream> OpenStream() const;

private:
    AudioClip() = default;
    static std::shared_ptr<AudioClip> Streamed(StreamSource source);
    static std::shared_ptr<AudioClip> Deferred(StreamSource source);
    void DecodeDeferred() const;

    std::string m_name;
    int m_channels = 1;
    int m_sourceRate = 0;
    int64_t m_frames = 0;
    mutable std::vector<float> m_samples;
    std::shared_ptr<const StreamSource> m_stream;
    std::shared_ptr<const StreamSource> m_deferred;  // the file to decode on first use
    mutable std::once_flag m_decodeOnce;
};

}  // namespace engine
