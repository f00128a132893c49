/*
 * Synthesises notes and drum hits by adding samples into a Track. A voice loops over its duration,
 * builds a waveform from sines or filtered noise, shapes it with Pluck or Swell and mixes it in
 * through Track::Add, so overlapping notes sum. Normalise therefore belongs after the voices are
 * added, when the final peak is known. The Biquad filters keep a history between samples and need
 * them in order.
 */
#include "tools/content_gen/Synth.h"

#include <algorithm>

namespace tools {
namespace {

struct Coefficients {
    float cosW, alpha;
};

Coefficients Prepare(float hz, float q) {
    // Capped at 0.45 of the sample rate, below the half where a digital filter breaks down. q must
    // be above zero.
    const float w = kTwoPi * std::min(hz, kSampleRate * 0.45f) / kSampleRate;
    return {std::cos(w), std::sin(w) / (2.0f * q)};
}

}  // namespace

// Dividing by a0 here spares Process that step. The coefficients give a gain of exactly 1 at zero
// frequency, so slow signals keep their level.
Biquad Biquad::LowPass(float hz, float q) {
    const auto [c, alpha] = Prepare(hz, q);
    const float a0 = 1 + alpha;
    Biquad f;
    f.b0 = (1 - c) / 2 / a0, f.b1 = (1 - c) / a0, f.b2 = (1 - c) / 2 / a0;
    f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
    return f;
}

// The b terms sum to zero, so a constant offset is removed.
Biquad Biquad::HighPass(float hz, float q) {
    const auto [c, alpha] = Prepare(hz, q);
    const float a0 = 1 + alpha;
    Biquad f;
    f.b0 = (1 + c) / 2 / a0, f.b1 = -(1 + c) / a0, f.b2 = (1 + c) / 2 / a0;
    f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
    return f;
}

// The gain at hz is 1 whatever q is; a higher q just narrows the band.
Biquad Biquad::BandPass(float hz, float q) {
    const auto [c, alpha] = Prepare(hz, q);
    const float a0 = 1 + alpha;
    Biquad f;
    f.b0 = alpha / a0, f.b1 = 0, f.b2 = -alpha / a0;
    f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
    return f;
}

// Copies the coefficients but keeps the past samples, so a filter can be swept mid-note without
// restarting.
void Biquad::Retune(const Biquad& shape) {
    b0 = shape.b0, b1 = shape.b1, b2 = shape.b2, a1 = shape.a1, a2 = shape.a2;
}

float Biquad::Process(float x) {
    const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // Older values must shift before the newer ones replace them.
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
}

// Linear rise, then exponential decay counted from the end of the attack. With attack 0.002 and
// tau 0.07, the level is 1/e, about 0.37, at t = 0.072.
float Pluck(float t, float attack, float tau, float length) {
    if (t < 0 || t >= length) return 0;
    const float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    const float tail = std::min(1.0f, (length - t) / 0.01f);  // no click at the cut
    return rise * std::exp(-(t - std::min(t, attack)) / tau) * tail;
}

// Rise and fall multiply, so a note shorter than both together never reaches 1: attack 0.02,
// release 0.08 and length 0.05 peak at 0.375.
float Swell(float t, float attack, float release, float length) {
    if (t < 0 || t >= length) return 0;
    const float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
    const float fall = release > 0 ? std::min(1.0f, (length - t) / release) : 1.0f;
    return rise * fall;
}

// A circular track wraps: index 1003 of 1000 lands on 3, so it must not be empty. Other tracks
// grow, filled with silence.
void Track::Add(size_t index, float value) {
    if (m_circular) {
        m_samples[index % m_samples.size()] += value;
        return;
    }
    if (index >= m_samples.size()) m_samples.resize(index + 1, 0.0f);
    m_samples[index] += value;
}

void Track::Normalise(float peak) {
    float loudest = 0;
    for (float s : m_samples) loudest = std::max(loudest, std::fabs(s));
    // Silence has no peak to scale by, and dividing by it would fail.
    if (loudest <= 0) return;
    for (float& s : m_samples) s *= peak / loudest;
}

void Track::Echo(size_t delay, float feedback, int taps) {
    // Taps read this copy, so echoes are not echoed again. Feedback 0.5 gives 0.5, 0.25, 0.125;
    // without wrapping, what passes the end is dropped.
    const std::vector<float> dry = m_samples;
    const size_t n = dry.size();
    float gain = 1;
    for (int k = 1; k <= taps; ++k) {
        gain *= feedback;
        const size_t shift = delay * static_cast<size_t>(k);
        for (size_t i = 0; i < n; ++i) {
            if (m_circular)
                m_samples[(i + shift) % n] += dry[i] * gain;
            else if (i + shift < n)
                m_samples[i + shift] += dry[i] * gain;
        }
    }
}

void AddBell(Track& track, size_t start, float hz, float seconds, float gain) {
    // Inharmonic partials give the glassy shimmer of a struck bell.
    const float partials[][3] = {
        {1.0f, 1.0f, 1.0f}, {2.76f, 0.35f, 0.45f}, {5.4f, 0.18f, 0.25f}, {2.0f, 0.3f, 0.7f}};
    const size_t n = Samples(seconds);
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        float v = 0;
        for (const auto& p : partials)
            v += std::sin(kTwoPi * hz * p[0] * t) * p[1] *
                 Pluck(t, 0.002f, seconds * 0.3f * p[2], seconds);
        track.Add(start + i, v * gain);
    }
}

void AddPluck(Track& track, size_t start, float hz, float seconds, float gain, float brightness) {
    const size_t n = Samples(seconds);
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        float v = 0;
        // Higher harmonics die faster, as on a plucked string.
        for (int k = 1; k <= 6; ++k)
            v += std::sin(kTwoPi * hz * k * t) / k * std::exp(-t * (2.0f + k * 9.0f / brightness));
        track.Add(start + i, v * gain * Pluck(t, 0.003f, seconds, seconds));
    }
}

void AddPad(Track& track, size_t start, float hz, float seconds, float gain) {
    const size_t n = Samples(seconds);
    // At 440 Hz the outer voices are 1.76 Hz off, which makes a slow beating.
    const float detune[] = {0.996f, 1.0f, 1.004f};
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        float v = 0;
        for (float d : detune) {
            const float phase = kTwoPi * hz * d * t;
            v += std::sin(phase) + 0.18f * std::sin(2 * phase) + 0.06f * std::sin(3 * phase);
        }
        track.Add(start + i, v / 3 * gain * Swell(t, seconds * 0.25f, seconds * 0.35f, seconds));
    }
}

void AddBass(Track& track, size_t start, float hz, float seconds, float gain) {
    const size_t n = Samples(seconds);
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        const float phase = kTwoPi * hz * t;
        const float v = std::sin(phase) + 0.3f * std::sin(2 * phase) * std::exp(-t * 6) +
                        0.1f * std::sin(3 * phase);
        const float env = Swell(t, 0.006f, 0.06f, seconds) * (0.65f + 0.35f * std::exp(-t * 5));
        track.Add(start + i, v * gain * env);
    }
}

void AddLead(Track& track, size_t start, float hz, float seconds, float gain) {
    const size_t n = Samples(seconds);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        // Vibrato fades in so short notes stay steady.
        const float vibrato = 1 + 0.004f * std::sin(kTwoPi * 5.2f * t) * std::min(1.0f, t / 0.3f);
        // The pitch varies, so phase is accumulated step by step to keep the wave continuous.
        phase += kTwoPi * hz * vibrato / kSampleRate;
        const float v = std::sin(phase) + 0.12f * std::sin(2 * phase) + 0.05f * std::sin(3 * phase);
        const float env = Swell(t, 0.02f, 0.08f, seconds) * (0.75f + 0.25f * std::exp(-t * 4));
        track.Add(start + i, v * gain * env);
    }
}

void AddBrass(Track& track, size_t start, float hz, float seconds, float gain) {
    const size_t n = Samples(seconds);
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        // The tone opens up as the note starts, like a player pushing air.
        const float open = std::min(1.0f, t / 0.06f);
        float v = 0;
        for (int k = 1; k <= 8; ++k) {
            // The eighth harmonic grows from about 0.004 to 0.031 during the first 60 ms.
            const float weight = std::pow(0.62f + 0.2f * open, static_cast<float>(k - 1)) / k;
            v += std::sin(kTwoPi * hz * k * t * (1 + 0.002f * std::sin(kTwoPi * 5 * t))) * weight;
        }
        track.Add(start + i, v * gain * Swell(t, 0.025f, 0.09f, seconds));
    }
}

void AddHat(Track& track, size_t start, float gain, Rng& rng) {
    Biquad high = Biquad::HighPass(7000, 0.8f);
    const size_t n = Samples(0.05f);
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        track.Add(start + i, high.Process(rng.Signed()) * gain * Pluck(t, 0.001f, 0.012f, 0.05f));
    }
}

void AddKick(Track& track, size_t start, float gain) {
    const size_t n = Samples(0.22f);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        // Pitch drops from 128 Hz towards 48, and is near 52 after 0.1 s.
        phase += kTwoPi * (48 + 80 * std::exp(-t * 30)) / kSampleRate;
        track.Add(start + i, std::sin(phase) * gain * Pluck(t, 0.002f, 0.07f, 0.22f));
    }
}

}  // namespace tools
