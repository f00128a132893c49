// WavLayout: where a WAV file keeps its samples and how they are stored, read from its chunk
// headers alone, so that a long file is checked without reading its samples; and the
// conversion of stored samples to floats, shared by decoded and streamed clips.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "engine/core/Result.h"

namespace engine {

struct WavFormat {
    uint16_t tag = 0;  // 1 integer PCM, 3 float
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

class WavLayout {
public:
    // Reads `size` bytes at `offset` into `out`; false when the file has fewer.
    using ReadAt = std::function<bool(uint64_t offset, size_t size, uint8_t* out)>;

    // `name` starts every error message.
    static Result<WavLayout> Read(const ReadAt& read, uint64_t fileSize, const std::string& name);
    static Result<WavLayout> FromBytes(std::span<const uint8_t> bytes, const std::string& name);

    // Whole frames in the data chunk; a trailing partial frame is dropped.
    int64_t Frames() const { return static_cast<int64_t>(dataSize / format.blockAlign); }
    // `frames` stored frames to interleaved floats in [-1, 1] (non-finite values become 0).
    void Convert(const uint8_t* stored, size_t frames, float* out) const;

    WavFormat format;
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;
};

}  // namespace engine
