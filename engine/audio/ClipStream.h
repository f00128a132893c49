// ClipStream: a clip's frames at the mixer's rate, decoded from their source a chunk at a time
// as they are asked for. Long clips play through one (a stream per playing voice, reading the
// file), and decoded clips are resampled through one at load, so both sound exactly alike.
// Asking for a frame out of order (a loop, a restart, a jump) seeks the source.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/WavLayout.h"

namespace engine {

// Where a streamed clip's frames come from, checked when the clip was loaded.
struct StreamSource {
    enum class Codec { Wav, Vorbis };
    Codec codec = Codec::Wav;
    std::string path;
    int channels = 1;
    int rate = 0;              // the file's
    int64_t sourceFrames = 0;  // at the file's rate
    WavLayout wav;             // WAV only
};

class ClipStream {
public:
    // nullptr when the file cannot be opened any more.
    static std::unique_ptr<ClipStream> Open(const StreamSource& source);
    // How many frames `sourceFrames` frames recorded at `rate` make at the mixer's rate.
    static int64_t MixerFrames(int64_t sourceFrames, int rate);
    // Interleaved samples at `rate` resampled to the mixer's rate the way a stream plays them.
    static std::vector<float> Resample(std::vector<float> samples, int channels, int rate);

    virtual ~ClipStream() = default;
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    int Channels() const { return m_channels; }
    // At the mixer's rate.
    int64_t Frames() const { return m_frames; }
    // `frames` frames from `position` on, Channels() floats each. Frames past the end, or that
    // the source no longer gives (a file changed under a playing voice), are silence.
    void Read(int64_t position, int frames, float* out);

protected:
    ClipStream(int channels, int rate, int64_t sourceFrames);
    // Moves the source to a frame; false when it cannot.
    virtual bool Seek(int64_t frame) = 0;
    // Up to `frames` frames from the source's position on; how many it gave, 0 at the end or
    // on a failure.
    virtual int64_t Decode(float* out, int64_t frames) = 0;

private:
    // Makes a source frame part of the window; false when the source cannot give it.
    bool Load(int64_t frame);
    const float* At(int64_t frame) const {
        return m_window.data() + (frame - m_windowStart) * m_channels;
    }

    int m_channels;
    int m_rate;
    int64_t m_sourceFrames;
    int64_t m_frames;
    double m_step;  // source frames per mixer frame
    std::vector<float> m_window;
    int64_t m_windowStart = 0;
    int64_t m_windowFrames = 0;
    int64_t m_sourceAt = 0;  // where the next Decode starts
    bool m_broken = false;
};

}  // namespace engine
