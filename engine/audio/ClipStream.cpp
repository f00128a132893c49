/*
 * Delivers a clip's frames at the mixer's rate from a source that may have another rate. Read
 * works out which source frames it needs, Load brings them into a small decoded window, and the
 * subclasses' Seek and Decode fetch them from memory, a WAV file or a Vorbis file. Load tracks the
 * source's position, so reading in order decodes onwards without a seek. Once a source fails or
 * falls short the stream is marked broken and gives only what its window still holds. A stream has
 * one window and no lock, so it serves one reader at a time.
 */
#include "engine/audio/ClipStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/audio/Mixer.h"

namespace engine {

namespace {

constexpr int64_t kChunkFrames = 4096;

// Samples already in memory: resampling a decoded clip at load.
class MemoryStream final : public ClipStream {
public:
    MemoryStream(const std::vector<float>& samples, int channels, int rate)
        : ClipStream(channels, rate, static_cast<int64_t>(samples.size()) / channels),
          m_samples(samples) {}

protected:
    bool Seek(int64_t frame) override {
        m_at = frame;
        return true;
    }
    int64_t Decode(float* out, int64_t frames) override {
        int64_t total = static_cast<int64_t>(m_samples.size()) / Channels();
        int64_t n = std::clamp<int64_t>(total - m_at, 0, frames);
        std::copy_n(m_samples.data() + m_at * Channels(), n * Channels(), out);
        m_at += n;
        return n;
    }

private:
    // Not owned: the vector must outlive the stream, as Resample's own parameter does.
    const std::vector<float>& m_samples;
    int64_t m_at = 0;
};

class WavStream final : public ClipStream {
public:
    WavStream(const StreamSource& source)
        : ClipStream(source.channels, source.rate, source.sourceFrames),
          m_layout(source.wav),
          m_in(source.path, std::ios::binary) {
        // Moves past the file's header to the first sample. Load takes a new source to stand at
        // frame 0 and does not seek for that frame.
        Seek(0);
    }
    bool IsOpen() const { return static_cast<bool>(m_in); }

protected:
    bool Seek(int64_t frame) override {
        // A read cut short by the file's end leaves the fail bit set, and seekg would then fail
        // too.
        m_in.clear();
        m_in.seekg(static_cast<std::streamoff>(
            m_layout.dataOffset + static_cast<uint64_t>(frame) * m_layout.format.blockAlign));
        return static_cast<bool>(m_in);
    }
    int64_t Decode(float* out, int64_t frames) override {
        const size_t frameBytes = m_layout.format.blockAlign;
        m_bytes.resize(static_cast<size_t>(frames) * frameBytes);
        m_in.read(reinterpret_cast<char*>(m_bytes.data()),
                  static_cast<std::streamsize>(m_bytes.size()));
        // Counts whole frames only: 10 bytes read at 4 bytes a frame give 2 frames, and the odd
        // bytes are dropped.
        auto got = static_cast<size_t>(m_in.gcount()) / frameBytes;
        m_layout.Convert(m_bytes.data(), got, out);
        return static_cast<int64_t>(got);
    }

private:
    WavLayout m_layout;
    std::ifstream m_in;
    std::vector<uint8_t> m_bytes;
};

class VorbisStream final : public ClipStream {
public:
    VorbisStream(const StreamSource& source)
        : ClipStream(source.channels, source.rate, source.sourceFrames) {
        m_open = ov_fopen(source.path.c_str(), &m_file) == 0;
    }
    ~VorbisStream() override {
        if (m_open) ov_clear(&m_file);
    }
    bool IsOpen() const { return m_open; }

protected:
    bool Seek(int64_t frame) override { return ov_pcm_seek(&m_file, frame) == 0; }
    int64_t Decode(float* out, int64_t frames) override {
        const int channels = Channels();
        int64_t done = 0;
        // One ov_read_float call may give far fewer frames than asked for, so it is repeated until
        // the request is met, the file ends (0) or an error comes back (negative).
        while (done < frames) {
            float** pcm = nullptr;
            int section = 0;
            long n = ov_read_float(&m_file, &pcm, static_cast<int>(frames - done), &section);
            if (n == OV_HOLE) continue;  // a gap in the stream; the rest still plays
            if (n <= 0) break;
            vorbis_info* info = ov_info(&m_file, section);
            // A chained file can change its channel count midway; copying on would index pcm and
            // out with the wrong layout.
            if (!info || info->channels != channels) break;
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    out[(done + i) * channels + c] = std::clamp(pcm[c][i], -1.0f, 1.0f);
            done += n;
        }
        return done;
    }

private:
    OggVorbis_File m_file{};
    bool m_open = false;
};

}  // namespace

std::unique_ptr<ClipStream> ClipStream::Open(const StreamSource& source) {
    if (source.codec == StreamSource::Codec::Wav) {
        auto stream = std::make_unique<WavStream>(source);
        if (!stream->IsOpen()) return nullptr;
        return stream;
    }
    auto stream = std::make_unique<VorbisStream>(source);
    if (!stream->IsOpen()) return nullptr;
    return stream;
}

// Rounds to the nearest whole frame. A source at half the mixer's rate has a step of 0.5, so 1000
// of its frames make 2000.
int64_t ClipStream::MixerFrames(int64_t sourceFrames, int rate) {
    if (rate == Mixer::kSampleRate || sourceFrames == 0) return sourceFrames;
    double step = static_cast<double>(rate) / Mixer::kSampleRate;
    return static_cast<int64_t>(std::llround(static_cast<double>(sourceFrames) / step));
}

std::vector<float> ClipStream::Resample(std::vector<float> samples, int channels, int rate) {
    if (rate == Mixer::kSampleRate || samples.empty()) return samples;
    MemoryStream stream(samples, channels, rate);
    std::vector<float> out(static_cast<size_t>(stream.Frames() * channels));
    constexpr int kBlock = 1 << 16;
    for (int64_t at = 0; at < stream.Frames(); at += kBlock)
        stream.Read(at, static_cast<int>(std::min<int64_t>(kBlock, stream.Frames() - at)),
                    out.data() + at * channels);
    return out;
}

// The window has room for a chunk and one frame more, because Load may keep the last frame and
// decode a full chunk behind it.
ClipStream::ClipStream(int channels, int rate, int64_t sourceFrames)
    : m_channels(channels),
      m_rate(rate),
      m_sourceFrames(sourceFrames),
      m_frames(MixerFrames(sourceFrames, rate)),
      m_step(static_cast<double>(rate) / Mixer::kSampleRate),
      m_window(static_cast<size_t>((kChunkFrames + 1) * channels)) {}

// The window covers source frames from m_windowStart up to, not including, m_windowStart +
// m_windowFrames. A frame inside it is served even when the stream is broken.
bool ClipStream::Load(int64_t frame) {
    int64_t end = m_windowStart + m_windowFrames;
    if (frame >= m_windowStart && frame < end) return true;
    if (m_broken) return false;
    // With frames 0 to 4095 in the window and 4096 asked for, frame 4095 moves to the front and
    // the next chunk lands behind it, so the window becomes 4095 to 8191. A frame further ahead
    // than one chunk, or behind the window, takes the seek below.
    if (m_windowFrames > 0 && m_sourceAt == end && frame >= end && frame < end + kChunkFrames) {
        // Playing on: the window's last frame stays, as the next interpolation may need it.
        std::copy_n(At(end - 1), m_channels, m_window.data());
        m_windowStart = end - 1;
        m_windowFrames = 1;
    } else {
        if (frame != m_sourceAt && !Seek(frame)) {
            m_broken = true;
            return false;
        }
        m_sourceAt = m_windowStart = frame;
        m_windowFrames = 0;
    }
    // At the source's end `want` is 0 or less: nothing is decoded, and the stream does not count
    // as broken.
    int64_t want = std::min(kChunkFrames, m_sourceFrames - m_sourceAt);
    int64_t got = want > 0 ? Decode(m_window.data() + m_windowFrames * m_channels, want) : 0;
    if (got < want) m_broken = true;  // the file ended early or changed; silence from here
    m_sourceAt += got;
    m_windowFrames += got;
    return frame < m_windowStart + m_windowFrames;
}

void ClipStream::Read(int64_t position, int frames, float* out) {
    const int ch = m_channels;
    for (int i = 0; i < frames;) {
        int64_t f = position + i;
        float* o = out + static_cast<size_t>(i) * ch;
        if (f < 0 || f >= m_frames) {
            std::fill_n(o, ch, 0.0f);
            ++i;
            continue;
        }
        if (m_rate == Mixer::kSampleRate) {
            // At equal rates a mixer frame is a source frame. If one cannot be had, the later ones
            // cannot either, so the rest is filled at once.
            if (!Load(f)) {
                std::fill_n(o, static_cast<size_t>(frames - i) * ch, 0.0f);
                return;
            }
            int64_t run = std::min<int64_t>(frames - i, m_windowStart + m_windowFrames - f);
            std::copy_n(At(f), run * ch, o);
            i += static_cast<int>(run);
            continue;
        }
        // Linear interpolation is enough for effects and music made at 22.05 or 48 kHz.
        double src = static_cast<double>(f) * m_step;
        // With a step of 0.5, mixer frame 5 lies at 2.5 in the source, halfway between frames 2
        // and 3.
        auto i0 = static_cast<int64_t>(src);
        // The last source frame has no right neighbour, so it is paired with itself and holds its
        // value.
        int64_t i1 = std::min(i0 + 1, m_sourceFrames - 1);
        i0 = std::min(i0, m_sourceFrames - 1);
        auto frac = static_cast<float>(src - static_cast<double>(i0));
        float a[2] = {0, 0}, b[2] = {0, 0};
        // Each frame is copied out before the next Load, which may move the window. A frame that
        // cannot be loaded counts as 0.
        if (Load(i0)) std::copy_n(At(i0), ch, a);
        if (Load(i1)) std::copy_n(At(i1), ch, b);
        for (int c = 0; c < ch; ++c) o[c] = a[c] + (b[c] - a[c]) * frac;
        ++i;
    }
}

}  // namespace engine
