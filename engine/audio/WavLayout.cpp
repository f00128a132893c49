/*
 * Reads a WAV file's chunk headers through a caller-supplied reader and turns stored samples into
 * floats. FromBytes wraps a memory span as such a reader and hands it to Read, which walks the
 * chunks up to the first data chunk and only then checks the format, so a layout returned without
 * error has a tag, channel count and sample size that Convert handles. Convert does no bounds
 * checks: the caller sizes both buffers. Integers are put together from bytes, low byte first,
 * whatever the host's order; floats are copied as they lie.
 */
#include "engine/audio/WavLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a top byte of 128 or more shifted by
    // 24 would reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The finite test comes first because clamp hands a NaN straight back; infinities become silence
// too, not full scale.
float Clean(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

// One loop per stored format, so that the per-sample work is the conversion alone.
template <size_t Bytes, class Decode>
void ConvertAll(const uint8_t* p, size_t count, float* out, Decode decode) {
    for (size_t i = 0; i < count; ++i, p += Bytes) out[i] = Clean(decode(p));
}

}  // namespace

Result<WavLayout> WavLayout::FromBytes(std::span<const uint8_t> bytes, const std::string& name) {
    auto read = [&](uint64_t offset, size_t size, uint8_t* out) {
        // Testing the offset first keeps the subtraction from wrapping, and avoids a sum that
        // could overflow. With 100 bytes, offset 96 and size 8 fail, as only 4 remain.
        if (offset > bytes.size() || size > bytes.size() - offset) return false;
        std::memcpy(out, bytes.data() + offset, size);
        return true;
    };
    return Read(read, bytes.size(), name);
}

Result<WavLayout> WavLayout::Read(const ReadAt& read, uint64_t fileSize, const std::string& name) {
    auto fail = [&](const std::string& what) { return MakeError(name + ": " + what); };
    uint8_t riff[12];
    if (fileSize < 12 || !read(0, 12, riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");

    WavLayout layout;
    WavFormat& fmt = layout.format;
    bool haveFormat = false;
    bool haveData = false;
    uint64_t pos = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so they end the walk without an error.
    while (pos + 8 <= fileSize) {
        uint8_t header[8];
        if (!read(pos, 8, header)) return fail("cannot be read");
        std::string id(reinterpret_cast<const char*>(header), 4);
        uint64_t size = U32(header + 4);
        uint64_t body = pos + 8;
        // The loop condition keeps body within fileSize, so this subtraction cannot wrap.
        if (size > fileSize - body)
            return fail("chunk '" + id + "' at byte " + std::to_string(pos) +
                        " runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16) return fail("format chunk is too short");
            uint8_t p[40];
            // A 16-byte chunk fills only the start of p; the bytes from 24 on are read only after
            // the size test for the extensible form.
            if (!read(body, static_cast<size_t>(std::min<uint64_t>(size, 40)), p))
                return fail("cannot be read");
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
            // The walk ends at the first data chunk, so a format chunk behind it would never be
            // seen.
            if (!haveFormat) return fail("data chunk comes before the format chunk");
            layout.dataOffset = body;
            layout.dataSize = size;
            haveData = true;
        }
        // A 5-byte chunk moves pos 6 bytes past its body's start. The pad byte may be absent at
        // the end of the file; pos then lies beyond it and the loop stops.
        pos = body + size + (size & 1);  // chunks are padded to even sizes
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
    // For 16-bit stereo this must be 2 * 2 = 4. Both factors are nonzero by now, so Frames() never
    // divides by zero on a layout returned from here, and Convert can step through samples without
    // gaps.
    if (fmt.blockAlign != bytesPerSample * fmt.channels)
        return fail("block size " + std::to_string(fmt.blockAlign) + " does not match " +
                    std::to_string(fmt.channels) + " channels of " + std::to_string(fmt.bits) +
                    " bits");
    return layout;
}

void WavLayout::Convert(const uint8_t* p, size_t frames, float* out) const {
    const size_t count = frames * format.channels;
    if (format.tag == 3) {
        if (format.bits == 32)
            return ConvertAll<4>(p, count, out, [](const uint8_t* s) {
                // Copied, not cast, since the stored bytes need not be aligned for a float.
                float v;
                std::memcpy(&v, s, 4);
                return v;
            });
        return ConvertAll<8>(p, count, out, [](const uint8_t* s) {
            double v;
            std::memcpy(&v, s, 8);
            return static_cast<float>(v);
        });
    }
    switch (format.bits) {
        case 8:
            return ConvertAll<1>(p, count, out, [](const uint8_t* s) {
                // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
                // gives 0.9921875.
                return (static_cast<int>(s[0]) - 128) / 128.0f;
            });
        case 16:
            return ConvertAll<2>(p, count, out, [](const uint8_t* s) {
                return static_cast<int16_t>(U16(s)) / 32768.0f;
            });
        case 24:
            return ConvertAll<3>(p, count, out, [](const uint8_t* s) {
                uint32_t raw = static_cast<uint32_t>(s[0]) | (static_cast<uint32_t>(s[1]) << 8) |
                               (static_cast<uint32_t>(s[2]) << 16);
                // Bytes FF FF FF give raw 0x00FFFFFF, shifted up 0xFFFFFF00, which is -256, and
                // shifted back -1.
                int32_t v = static_cast<int32_t>(raw << 8) >> 8;  // sign-extend the top byte
                return static_cast<float>(v) / 8388608.0f;
            });
        default:
            return ConvertAll<4>(p, count, out, [](const uint8_t* s) {
                // Divided as a double, because a float cannot hold every 32-bit integer; rounding
                // happens once, in the final cast.
                return static_cast<float>(static_cast<int32_t>(U32(s)) / 2147483648.0);
            });
    }
}

}  // namespace engine
