#include "engine/audio/AudioClip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/Mixer.h"

namespace engine {

namespace {

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Linear interpolation is enough for effects and music made at 22.05 or 48 kHz.
std::vector<float> Resample(const std::vector<float>& in, int channels, int fromRate) {
    int64_t inFrames = static_cast<int64_t>(in.size()) / channels;
    if (fromRate == Mixer::kSampleRate || inFrames == 0) return in;
    double step = static_cast<double>(fromRate) / Mixer::kSampleRate;
    auto outFrames = static_cast<int64_t>(std::llround(inFrames / step));
    std::vector<float> out(static_cast<size_t>(outFrames * channels));
    for (int64_t f = 0; f < outFrames; ++f) {
        double src = f * step;
        auto i0 = static_cast<int64_t>(src);
        int64_t i1 = std::min(i0 + 1, inFrames - 1);
        i0 = std::min(i0, inFrames - 1);
        auto frac = static_cast<float>(src - static_cast<double>(i0));
        for (int c = 0; c < channels; ++c) {
            float a = in[i0 * channels + c];
            float b = in[i1 * channels + c];
            out[f * channels + c] = a + (b - a) * frac;
        }
    }
    return out;
}

struct WavFormat {
    uint16_t tag = 0;  // 1 integer PCM, 3 float
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

float Sample(const uint8_t* p, const WavFormat& f) {
    if (f.tag == 3) {
        if (f.bits == 32) {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
        double v;
        std::memcpy(&v, p, 8);
        return static_cast<float>(v);
    }
    switch (f.bits) {
        case 8:
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(U16(p)) / 32768.0f;
        case 24: {
            uint32_t raw = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                           (static_cast<uint32_t>(p[2]) << 16);
            int32_t v = static_cast<int32_t>(raw << 8) >> 8;  // sign-extend the top byte
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
    }
}

}  // namespace

float AudioClip::Length() const {
    return static_cast<float>(m_frames) / Mixer::kSampleRate;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> interleaved, int channels,
                                                  int sampleRate, std::string name) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->m_name = std::move(name);
    clip->m_channels = channels == 2 ? 2 : 1;
    interleaved.resize(interleaved.size() / clip->m_channels * clip->m_channels);
    clip->m_samples = Resample(interleaved, clip->m_channels, sampleRate);
    clip->m_frames = static_cast<int64_t>(clip->m_samples.size()) / clip->m_channels;
    return clip;
}

Result<std::shared_ptr<AudioClip>> AudioClip::LoadAsset(const std::string& fullPath) {
    std::string ext = std::filesystem::path(fullPath).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (ext == ".ogg") return FromOggFile(fullPath);
    if (ext != ".wav")
        return MakeError(fullPath + ": not a sound file (expected a .wav or .ogg file)");
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return MakeError(fullPath + ": cannot be opened");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) return MakeError(fullPath + ": cannot be read");
    auto clip = FromWavBytes(bytes, fullPath);
    if (!clip) return clip.TakeError();
    clip.Value()->m_name = StemOf(fullPath);
    return clip;
}

Result<std::shared_ptr<AudioClip>> AudioClip::FromWavBytes(std::span<const uint8_t> bytes,
                                                           const std::string& name) {
    auto fail = [&](const std::string& what) { return MakeError(name + ": " + what); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");

    WavFormat fmt;
    bool haveFormat = false;
    std::span<const uint8_t> data;
    bool haveData = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* header = bytes.data() + pos;
        std::string id(reinterpret_cast<const char*>(header), 4);
        uint64_t size = U32(header + 4);
        size_t body = pos + 8;
        if (size > bytes.size() - body)
            return fail("chunk '" + id + "' at byte " + std::to_string(pos) +
                        " runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16) return fail("format chunk is too short");
            const uint8_t* p = bytes.data() + body;
            fmt.tag = U16(p);
            fmt.channels = U16(p + 2);
            fmt.rate = U32(p + 4);
            fmt.blockAlign = U16(p + 12);
            fmt.bits = U16(p + 14);
            if (fmt.tag == 0xFFFE) {  // extensible: the real format is the sub-format's first word
                if (size < 40) return fail("extensible format chunk is too short");
                fmt.tag = U16(p + 24);
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail("data chunk comes before the format chunk");
            data = bytes.subspan(body, static_cast<size_t>(size));
            haveData = true;
        }
        pos = body + static_cast<size_t>(size) + (size & 1);  // chunks are padded to even sizes
        if (haveData) break;
    }
    if (!haveFormat) return fail("no format chunk");
    if (!haveData) return fail("no data chunk");
    if (fmt.tag != 1 && fmt.tag != 3)
        return fail("unsupported encoding " + std::to_string(fmt.tag) +
                    " (expected integer PCM or float samples)");
    if (fmt.channels != 1 && fmt.channels != 2)
        return fail("unsupported channel count " + std::to_string(fmt.channels) +
                    " (expected mono or stereo)");
    bool bitsOk = fmt.tag == 1
                      ? (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32)
                      : (fmt.bits == 32 || fmt.bits == 64);
    if (!bitsOk)
        return fail("unsupported sample size of " + std::to_string(fmt.bits) + " bits" +
                    (fmt.tag == 1 ? " (expected 8, 16, 24 or 32)" : " (expected 32 or 64)"));
    if (fmt.rate < 1000 || fmt.rate > 384000)
        return fail("implausible sample rate " + std::to_string(fmt.rate));
    const size_t bytesPerSample = fmt.bits / 8;
    if (fmt.blockAlign != bytesPerSample * fmt.channels)
        return fail("block size " + std::to_string(fmt.blockAlign) + " does not match " +
                    std::to_string(fmt.channels) + " channels of " + std::to_string(fmt.bits) +
                    " bits");

    size_t frames = data.size() / fmt.blockAlign;  // a trailing partial frame is dropped
    std::vector<float> samples(frames * fmt.channels);
    const uint8_t* p = data.data();
    for (size_t i = 0; i < samples.size(); ++i, p += bytesPerSample) {
        float v = Sample(p, fmt);
        samples[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    return FromSamples(std::move(samples), fmt.channels, static_cast<int>(fmt.rate), name);
}

Result<std::shared_ptr<AudioClip>> AudioClip::FromOggFile(const std::string& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        return MakeError(path + ": not a readable Ogg Vorbis file");
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&vf};
    vorbis_info* info = ov_info(&vf, -1);
    if (!info) return MakeError(path + ": Ogg Vorbis stream has no header");
    int channels = info->channels;
    long rate = info->rate;
    if (channels != 1 && channels != 2)
        return MakeError(path + ": unsupported channel count " + std::to_string(channels) +
                         " (expected mono or stereo)");
    std::vector<float> samples;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the stream; the rest still plays
        if (n < 0) return MakeError(path + ": corrupt Ogg Vorbis data");
        vorbis_info* now = ov_info(&vf, section);
        if (!now || now->channels != channels || now->rate != rate)
            return MakeError(path + ": chained streams with different formats are not supported");
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                samples.push_back(std::clamp(pcm[c][i], -1.0f, 1.0f));
    }
    return FromSamples(std::move(samples), channels, static_cast<int>(rate), StemOf(path));
}

}  // namespace engine
