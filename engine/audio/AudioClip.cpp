/*
 * Makes clips at the mixer's rate from WAV data, Ogg Vorbis files or raw samples. Loading an asset
 * reads only its layout: a long sound becomes a streamed clip, read through OpenStream, while a
 * shorter one keeps a description of its source until DecodeDeferred fills in the samples, once.
 * FromSamples, FromWavBytes and FromOggFile convert everything straight away. In each case the
 * frame count is set at creation and counted at the mixer's rate, so Length works before any
 * decoding, and a later decode has to produce exactly that many frames.
 */
#include "engine/audio/AudioClip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/audio/ClipStream.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Lower case lets ".OGG" match ".ogg". The lambda takes an unsigned char because tolower is
// undefined for negative values, which bytes above 127 can be as plain char.
std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Uses the file's own frames and rate, before resampling: 441000 frames at 44100 Hz are 10
// seconds.
double Seconds(const StreamSource& s) {
    return static_cast<double>(s.sourceFrames) / s.rate;
}

// An open WAV file and its layout, read from the chunk headers alone.
struct WavFile {
    std::ifstream in;
    StreamSource source;
};

Result<void> ProbeWav(const std::string& path, WavFile& file) {
    file.in.open(path, std::ios::binary);
    if (!file.in) return MakeError(path + ": cannot be opened");
    std::error_code ec;
    uint64_t size = std::filesystem::file_size(path, ec);
    if (ec) return MakeError(path + ": cannot be read");
    auto readAt = [&](uint64_t offset, size_t n, uint8_t* out) {
        // A read that reached the end leaves the stream in a failed state, and later reads would
        // fail too; clearing it makes each call independent of the last.
        file.in.clear();
        file.in.seekg(static_cast<std::streamoff>(offset));
        file.in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
        // A short read counts as a failure, so a partly filled buffer is not taken for a header.
        return file.in.gcount() == static_cast<std::streamsize>(n);
    };
    auto layout = WavLayout::Read(readAt, size, path);
    if (!layout) return layout.TakeError();
    StreamSource& s = file.source;
    s.codec = StreamSource::Codec::Wav;
    s.path = path;
    s.wav = layout.Value();
    s.channels = s.wav.format.channels;
    s.rate = static_cast<int>(s.wav.format.rate);
    s.sourceFrames = s.wav.Frames();
    return {};
}

// An open Ogg Vorbis file with a mono or stereo first stream; closed when it goes.
class VorbisFile {
public:
    VorbisFile() = default;
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;
    ~VorbisFile() {
        if (m_open) ov_clear(&m_file);
    }

    Result<void> Open(const std::string& path) {
        if (ov_fopen(path.c_str(), &m_file) != 0)
            return MakeError(path + ": not a readable Ogg Vorbis file");
        // Set before the header checks, so that the destructor also closes a file which those
        // checks reject.
        m_open = true;
        // The pointer refers to memory owned by m_file and is valid until ov_clear, one reason why
        // the class cannot be copied.
        m_info = ov_info(&m_file, -1);
        if (!m_info) return MakeError(path + ": Ogg Vorbis stream has no header");
        if (m_info->channels != 1 && m_info->channels != 2)
            return MakeError(path + ": unsupported channel count " +
                             std::to_string(m_info->channels) + " (expected mono or stereo)");
        return {};
    }
    OggVorbis_File* File() { return &m_file; }
    const vorbis_info& Info() const { return *m_info; }

private:
    OggVorbis_File m_file{};
    vorbis_info* m_info = nullptr;
    bool m_open = false;
};

Result<StreamSource> ProbeVorbis(const std::string& path) {
    VorbisFile file;
    if (auto opened = file.Open(path); !opened) return opened.TakeError();
    OggVorbis_File* vf = file.File();
    const vorbis_info& info = file.Info();
    StreamSource s;
    s.codec = StreamSource::Codec::Vorbis;
    s.path = path;
    s.channels = info.channels;
    // Checked before the narrowing to int and before the rate is used as a divisor.
    if (info.rate < 1000 || info.rate > 384000)
        return MakeError(path + ": implausible sample rate " + std::to_string(info.rate));
    s.rate = static_cast<int>(info.rate);
    // A file may chain several streams. The clip has one channel count and one rate, so a 44100 Hz
    // stream followed by one at 48000 Hz is refused here, before any decoding.
    for (long link = 0; link < ov_streams(vf); ++link) {
        vorbis_info* li = ov_info(vf, static_cast<int>(link));
        if (!li || li->channels != s.channels || li->rate != info.rate)
            return MakeError(path + ": chained streams with different formats are not supported");
    }
    // With -1 the total covers all chained streams; it is negative when the length cannot be
    // determined.
    s.sourceFrames = ov_pcm_total(vf, -1);
    if (s.sourceFrames < 0) return MakeError(path + ": Ogg Vorbis stream has no known length");
    return s;
}

std::shared_ptr<AudioClip> Decoded(const WavLayout& layout, const uint8_t* data,
                                   const std::string& name) {
    std::vector<float> samples(static_cast<size_t>(layout.Frames()) * layout.format.channels);
    layout.Convert(data, static_cast<size_t>(layout.Frames()), samples.data());
    return AudioClip::FromSamples(std::move(samples), layout.format.channels,
                                  static_cast<int>(layout.format.rate), name);
}

}  // namespace

float AudioClip::Length() const {
    return static_cast<float>(m_frames) / Mixer::kSampleRate;
}

// Gives null for a clip that is not streamed. Each call opens another stream on the same shared
// description.
std::unique_ptr<ClipStream> AudioClip::OpenStream() const {
    return m_stream ? ClipStream::Open(*m_stream) : nullptr;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> interleaved, int channels,
                                                  int sampleRate, std::string name) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->m_name = std::move(name);
    clip->m_channels = channels == 2 ? 2 : 1;
    clip->m_sourceRate = sampleRate;
    // Drops an incomplete last frame: 7 stereo samples become 7 / 2 * 2 = 6. Any channel count
    // other than 2 is handled as mono.
    interleaved.resize(interleaved.size() / clip->m_channels * clip->m_channels);
    clip->m_samples = ClipStream::Resample(std::move(interleaved), clip->m_channels, sampleRate);
    clip->m_frames = static_cast<int64_t>(clip->m_samples.size()) / clip->m_channels;
    return clip;
}

Result<std::shared_ptr<AudioClip>> AudioClip::LoadAsset(const std::string& fullPath) {
    std::string ext = LowerExtension(fullPath);
    if (ext == ".ogg") {
        auto source = ProbeVorbis(fullPath);
        if (!source) return source.TakeError();
        // The limit itself is not streamed: a sound of exactly kStreamAboveSeconds is deferred and
        // later decoded whole.
        if (Seconds(source.Value()) > kStreamAboveSeconds)
            return Streamed(std::move(source.Value()));
        return Deferred(std::move(source.Value()));
    }
    if (ext != ".wav")
        return MakeError(fullPath + ": not a sound file (expected a .wav or .ogg file)");
    WavFile file;
    if (auto probed = ProbeWav(fullPath, file); !probed) return probed.TakeError();
    if (Seconds(file.source) > kStreamAboveSeconds) return Streamed(std::move(file.source));
    return Deferred(std::move(file.source));
}

// Streams whatever the length, unlike LoadAsset, but takes the same two file types.
Result<std::shared_ptr<AudioClip>> AudioClip::StreamFromFile(const std::string& fullPath) {
    std::string ext = LowerExtension(fullPath);
    if (ext == ".ogg") {
        auto probed = ProbeVorbis(fullPath);
        if (!probed) return probed.TakeError();
        return Streamed(std::move(probed.Value()));
    }
    if (ext != ".wav")
        return MakeError(fullPath + ": not a sound file (expected a .wav or .ogg file)");
    WavFile file;
    if (auto probed = ProbeWav(fullPath, file); !probed) return probed.TakeError();
    return Streamed(std::move(file.source));
}

std::shared_ptr<AudioClip> AudioClip::Streamed(StreamSource source) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->m_name = StemOf(source.path);
    clip->m_channels = source.channels;
    clip->m_sourceRate = source.rate;
    clip->m_frames = ClipStream::MixerFrames(source.sourceFrames, source.rate);
    clip->m_stream = std::make_shared<const StreamSource>(std::move(source));
    return clip;
}

// The bytes are needed only during the call, since the clip gets its own converted samples.
Result<std::shared_ptr<AudioClip>> AudioClip::FromWavBytes(std::span<const uint8_t> bytes,
                                                           const std::string& name) {
    auto layout = WavLayout::FromBytes(bytes, name);
    if (!layout) return layout.TakeError();
    return Decoded(layout.Value(), bytes.data() + layout.Value().dataOffset, name);
}

namespace {

// The whole of an Ogg Vorbis file as interleaved samples at its own rate.
Result<std::vector<float>> DecodeOgg(const std::string& path, int& channels, long& rate) {
    VorbisFile file;
    if (auto opened = file.Open(path); !opened) return opened.TakeError();
    OggVorbis_File* vf = file.File();
    channels = file.Info().channels;
    rate = file.Info().rate;
    std::vector<float> samples;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(vf, &pcm, 4096, &section);
        if (n == 0) break;
        // OV_HOLE is itself negative, so this test must come before the general error test below.
        if (n == OV_HOLE) continue;  // a gap in the stream; the rest still plays
        if (n < 0) return MakeError(path + ": corrupt Ogg Vorbis data");
        vorbis_info* now = ov_info(vf, section);
        if (!now || now->channels != channels || now->rate != rate)
            return MakeError(path + ": chained streams with different formats are not supported");
        // The decoder gives one array per channel; this interleaves them, so stereo comes out as
        // left 0, right 0, left 1, right 1. The arrays belong to the decoder and last only until
        // its next read.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                samples.push_back(std::clamp(pcm[c][i], -1.0f, 1.0f));
    }
    return samples;
}

// The data chunk of a WAV file, in one read, as interleaved float samples at its own rate.
Result<std::vector<float>> DecodeWav(const StreamSource& source) {
    const WavLayout& layout = source.wav;
    std::ifstream in(source.path, std::ios::binary);
    std::vector<uint8_t> data(static_cast<size_t>(layout.dataSize));
    in.seekg(static_cast<std::streamoff>(layout.dataOffset));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    // Also catches a file that did not open, as the seek and read then fail as well.
    if (!in || in.gcount() != static_cast<std::streamsize>(data.size()))
        return MakeError(source.path + ": cannot be read");
    std::vector<float> samples(static_cast<size_t>(layout.Frames()) * layout.format.channels);
    layout.Convert(data.data(), static_cast<size_t>(layout.Frames()), samples.data());
    return samples;
}

}  // namespace

Result<std::shared_ptr<AudioClip>> AudioClip::FromOggFile(const std::string& path) {
    int channels = 1;
    long rate = 0;
    auto samples = DecodeOgg(path, channels, rate);
    if (!samples) return samples.TakeError();
    return FromSamples(std::move(samples.Value()), channels, static_cast<int>(rate), StemOf(path));
}

std::shared_ptr<AudioClip> AudioClip::Deferred(StreamSource source) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->m_name = StemOf(source.path);
    clip->m_channels = source.channels == 2 ? 2 : 1;
    clip->m_sourceRate = source.rate;
    // What decoding and resampling will give (FromSamples).
    clip->m_frames = ClipStream::MixerFrames(source.sourceFrames, source.rate);
    clip->m_deferred = std::make_shared<const StreamSource>(std::move(source));
    return clip;
}

// Needs a clip made by Deferred, since m_deferred is dereferenced. Threads that call it together
// wait for the one decode, and later calls return at once.
void AudioClip::DecodeDeferred() const {
    std::call_once(m_decodeOnce, [this] {
        const StreamSource& source = *m_deferred;
        // A placeholder that both branches below replace.
        Result<std::vector<float>> samples = MakeError("");
        int channels = source.channels;
        if (source.codec == StreamSource::Codec::Wav) {
            samples = DecodeWav(source);
        } else {
            long rate = source.rate;
            samples = DecodeOgg(source.path, channels, rate);
            if (samples && (channels != source.channels || rate != source.rate))
                samples = MakeError(source.path + ": changed since it was loaded");
        }
        // The size promised when the clip was made: 48000 stereo frames mean 96000 samples.
        size_t wanted = static_cast<size_t>(m_frames) * m_channels;
        if (samples) {
            std::vector<float> decoded = std::move(samples.Value());
            decoded.resize(decoded.size() / m_channels * m_channels);
            m_samples = ClipStream::Resample(std::move(decoded), m_channels, source.rate);
        }
        // The file may have changed since it was probed. Silence of the promised size keeps
        // m_samples in step with m_frames, so code that relies on the frame count stays within the
        // buffer.
        if (!samples || m_samples.size() != wanted) {
            Log::Error(
                (samples ? source.path + ": changed since it was loaded" : samples.ErrorText()) +
                "; it plays as silence");
            m_samples.assign(wanted, 0.0f);
        }
    });
}

}  // namespace engine
