// Building blocks for the synthesised sounds: a filter, envelopes, instrument voices and a
// circular buffer that makes music loops seamless.
#pragma once
#include <cmath>
#include <cstddef>
#include <vector>

#include "tools/content_gen/Rng.h"
#include "tools/content_gen/WavWriter.h"

namespace tools {

inline constexpr float kTwoPi = 6.28318530718f;

inline float NoteHz(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}
inline float Seconds(size_t sample) {
    return static_cast<float>(sample) / kSampleRate;
}
inline size_t Samples(float seconds) {
    return static_cast<size_t>(seconds * kSampleRate + 0.5f);
}

// Direct-form I biquad after the well-known cookbook formulas.
class Biquad {
public:
    static Biquad LowPass(float hz, float q);
    static Biquad HighPass(float hz, float q);
    static Biquad BandPass(float hz, float q);
    float Process(float x);
    // Takes the other filter's response but keeps this one's history.
    void Retune(const Biquad& shape);

private:
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Linear attack, then exponential fall with time constant tau, cut smoothly at length.
float Pluck(float t, float attack, float tau, float length);
// Attack, hold at 1, linear release over the last `release` seconds of length.
float Swell(float t, float attack, float release, float length);

// A sound being built: mixing is additive, writes past the end grow the buffer.
class Track {
public:
    explicit Track(size_t length = 0, bool circular = false)
        : m_samples(length), m_circular(circular) {}
    void Add(size_t index, float value);
    std::vector<float>& Samples() { return m_samples; }
    size_t Length() const { return m_samples.size(); }
    // Scales so the loudest sample reaches peak.
    void Normalise(float peak);
    // For circular tracks: echo taps wrap around the loop, so the seam stays continuous.
    void Echo(size_t delay, float feedback, int taps);

private:
    std::vector<float> m_samples;
    bool m_circular;
};

// Instrument voices, each added to a track at a start sample.
void AddBell(Track& track, size_t start, float hz, float seconds, float gain);
void AddPluck(Track& track, size_t start, float hz, float seconds, float gain, float brightness);
void AddPad(Track& track, size_t start, float hz, float seconds, float gain);
void AddBass(Track& track, size_t start, float hz, float seconds, float gain);
void AddLead(Track& track, size_t start, float hz, float seconds, float gain);
void AddBrass(Track& track, size_t start, float hz, float seconds, float gain);
void AddHat(Track& track, size_t start, float gain, Rng& rng);
void AddKick(Track& track, size_t start, float gain);

}  // namespace tools
