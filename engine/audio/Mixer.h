// Mixer: every live voice (one playing clip with its volume, loop flag and position), summed
// into interleaved stereo float frames at kSampleRate.
//
// Without a device the engine's Advance hook moves the voices on unscaled game time, so that
// headless runs hear nothing but keep the same positions and ends. With a device the positions
// advance as the device pulls samples (Mix, on the device's thread), and every main-thread call
// takes the device's lock, given by the backend through AttachDevice. A streamed clip's voice
// decodes its file as the device pulls frames; headless, nothing is decoded at all.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class ClipStream;

using VoiceId = uint64_t;  // 0 is no voice

class Mixer {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;

    static Mixer& Get();

    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void Stop(VoiceId voice);
    void StopAll();
    void SetPaused(VoiceId voice, bool paused);
    void SetVolume(VoiceId voice, float volume);
    void SetLoop(VoiceId voice, bool loop);
    // Back to the clip's start, playing.
    void Restart(VoiceId voice);

    // Live: neither stopped nor at the end of a non-looping clip (paused voices are live).
    bool IsLive(VoiceId voice) const;
    bool IsPaused(VoiceId voice) const;
    // Frames from the clip's start; 0 for a voice that is not live.
    int64_t Position(VoiceId voice) const;
    size_t LiveVoiceCount() const;

    // Sums the live, unpaused voices into `out` (frames x 2 floats), clamped to [-1, 1], and
    // moves them on. Called by the device, or by tests.
    void Mix(float* out, int frames);
    // Moves the voices on by `seconds` without output, unless a device is attached; frees the
    // voices that ended. The engine's Advance hook, with unscaled time.
    void Advance(double seconds);

    // The backend: from now on, the device moves the voices and guards them with this lock.
    void AttachDevice(std::function<void()> lock, std::function<void()> unlock);
    void DetachDevice();
    bool HasDevice() const { return static_cast<bool>(m_lock); }

private:
    friend class Runtime;
    static constexpr int kStreamBlockFrames = 1024;

    Mixer();

    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        std::unique_ptr<ClipStream> stream;  // a streamed clip's reader, opened when first needed
        bool streamOpened = false;
        int64_t position = 0;
        float volume = 1;
        bool loop = false;
        bool paused = false;
        bool ended = false;
    };
    class Guard;

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    static void Move(Voice& v, int64_t frames);

    std::vector<Voice> m_voices;
    std::vector<float> m_streamBlock;  // a streamed voice's frames on their way into the mix
    VoiceId m_nextId = 0;
    double m_pendingFrames = 0;  // fractions of a frame carried between headless steps
    std::function<void()> m_lock;
    std::function<void()> m_unlock;
};

}  // namespace engine
