// Tiny stand-in assets for tests that must not depend on the generated content: a 1 x 1
// white PNG and a silent WAV of a given length.
#pragma once
#include <cstdint>
#include <string>

namespace testsupport {

inline std::string TinyPng() {
    static const char kPng[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
        "\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0b\x49\x44\x41\x54\x78\x9c\x63"
        "\xf8\x0f\x04\x00\x09\xfb\x03\xfd\xfb\x5e\x6b\x2b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
        "\x60\x82";
    return std::string(kPng, sizeof(kPng) - 1);
}

inline std::string SilentWav(float seconds) {
    const uint32_t rate = 22050, frames = static_cast<uint32_t>(seconds * rate);
    std::string b;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    b += "RIFF";
    put(36 + frames * 2, 4);
    b += "WAVEfmt ";
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    b += "data";
    put(frames * 2, 4);
    b.append(frames * 2, '\0');
    return b;
}

}  // namespace testsupport
