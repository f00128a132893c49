/*
 * Builds the complete WAV in memory, a 44-byte header and then the samples, and writes it in one
 * call. Put16 and Put32 emit the low byte first, as the format requires, whatever the host's byte
 * order.
 */
#include "tools/content_gen/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace tools {
namespace {

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

engine::Result<void> WriteWav(const std::vector<float>& samples, const std::string& path) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kSampleRate);
    Put32(out, kSampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float s : samples) {
        // Clamping first keeps the result within -32767 to 32767, so the narrowing cast below
        // cannot overflow.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return engine::MakeError(path + ": cannot write: " + std::strerror(errno));
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    // Closing flushes buffered data, so a late failure such as a full disk shows up only here.
    if (!file) return engine::MakeError(path + ": cannot finish writing");
    return {};
}

}  // namespace tools
