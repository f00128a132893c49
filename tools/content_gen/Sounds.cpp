/*
 * Synthesises the game's sound effects and two music loops as float samples, each paired with its
 * asset path. A generator adds notes or single samples to a Track, applies any filter, echo or
 * fade to the sum, and normalises last, because those steps change the level. The generators share
 * no state: those that need noise seed their own Rng, so one sound can be changed without altering
 * another. The loops keep their parts on separate tracks of equal length and add them up at the
 * end.
 */
#include "tools/content_gen/Sounds.h"

#include <algorithm>
#include <array>

#include "tools/content_gen/Synth.h"

namespace tools {
namespace {

// A 1750 Hz sine gives the click its body, and a much shorter burst of filtered noise gives it the
// hard front edge.
std::vector<float> Click() {
    Track track;
    Rng rng(11);
    Biquad band = Biquad::BandPass(3800, 1.5f);
    const size_t n = Samples(0.06f);
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        const float tone = std::sin(kTwoPi * 1750 * t) * Pluck(t, 0.0005f, 0.008f, 0.06f);
        const float tick = band.Process(rng.Signed()) * Pluck(t, 0.0002f, 0.002f, 0.06f);
        track.Add(i, tone * 0.7f + tick * 1.6f);
    }
    track.Normalise(0.8f);
    return track.Samples();
}

// Band-passed noise whose centre glides between two frequencies: air moving past.
std::vector<float> Swish(float fromHz, float toHz, float seconds, float peakAt,
                         std::uint64_t seed) {
    Track track;
    Rng rng(seed);
    const size_t n = Samples(seconds);
    Biquad band = Biquad::BandPass(fromHz, 1.2f);
    Biquad body = Biquad::LowPass(6000, 0.7f);
    for (size_t i = 0; i < n; ++i) {
        // u runs from 0 up to just under 1 and drives both the glide and the loudness. The centre
        // moves by equal ratios, not equal steps: halfway from 450 to 4200 Hz it stands near 1375
        // Hz, which the ear takes as an even rise.
        const float u = static_cast<float>(i) / n;
        // Retuning swaps coefficients only; the state carries on, so the glide is smooth.
        if (i % 32 == 0) band.Retune(Biquad::BandPass(fromHz * std::pow(toHz / fromHz, u), 1.2f));
        // Loudness climbs to 1 at peakAt and then falls back towards 0. With peakAt 0.65, u 0.325
        // gives about 0.35 and u 0.825 gives 0.25.
        const float env =
            u < peakAt ? std::pow(u / peakAt, 1.5f) : std::pow((1 - u) / (1 - peakAt), 2.0f);
        track.Add(i, body.Process(band.Process(rng.Signed())) * env);
    }
    track.Normalise(0.75f);
    return track.Samples();
}

std::vector<float> Close() {
    Track track;
    const size_t n = Samples(0.2f);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        // The pitch drops from 550 Hz towards 170 Hz, passing about 264 Hz at 0.05 s. The phase is
        // summed step by step because the frequency keeps changing; multiplying the current
        // frequency by t would bend the pitch wrongly.
        phase += kTwoPi * (170 + 380 * std::exp(-t * 28)) / kSampleRate;
        track.Add(i, std::sin(phase) * Pluck(t, 0.002f, 0.045f, 0.2f));
    }
    track.Normalise(0.8f);
    return track.Samples();
}

// Three quick rising whistles: a small bird on the garden fence.
std::vector<float> Chirp() {
    Track track;
    for (int note = 0; note < 3; ++note) {
        const size_t start = Samples(0.11f * note), n = Samples(0.08f);
        float phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const float t = Seconds(i);
            // Each note sweeps up by 2400 Hz in 0.08 s, and each starts 300 Hz above the one
            // before: the first runs from 2600 to 5000 Hz, the third from 3200 to 5600 Hz. Notes
            // begin 0.11 s apart, leaving 0.03 s between them.
            phase += kTwoPi * (2600 + 2400 * t / 0.08f + 300 * note) / kSampleRate;
            track.Add(start + i, std::sin(phase) * Pluck(t, 0.004f, 0.03f, 0.08f));
        }
    }
    track.Normalise(0.7f);
    return track.Samples();
}

// A frog's two low, buzzing croaks.
std::vector<float> Croak() {
    Track track;
    for (int note = 0; note < 2; ++note) {
        const size_t start = Samples(0.22f * note), n = Samples(0.16f);
        float phase = 0;
        for (size_t i = 0; i < n; ++i) {
            const float t = Seconds(i);
            // The first croak creeps from 150 to about 160 Hz, the second from 120 to about 130
            // Hz.
            phase += kTwoPi * (150 - 30 * note + 60 * t) / kSampleRate;
            // A pulse train, rough like a throat, with a quick tremolo.
            const float pulse = std::pow(std::max(0.0f, std::sin(phase)), 6.0f);
            // Swings between 0.2 and 1.0, about five times within one croak.
            const float tremolo = 0.6f + 0.4f * std::sin(kTwoPi * 32 * t);
            track.Add(start + i, pulse * tremolo * Pluck(t, 0.01f, 0.08f, 0.16f));
        }
    }
    track.Normalise(0.75f);
    return track.Samples();
}

std::vector<float> Right() {
    Track track;
    AddBell(track, 0, NoteHz(84), 0.7f, 0.6f);                // C6
    AddBell(track, Samples(0.11f), NoteHz(91), 0.85f, 0.7f);  // G6
    // 103 is twelve semitones above 91, so this bell doubles the G6 an octave higher and must
    // start together with it.
    AddBell(track, Samples(0.11f), NoteHz(103), 0.5f, 0.12f);
    track.Normalise(0.85f);
    return track.Samples();
}

std::vector<float> Wrong() {
    Track track;
    Biquad low = Biquad::LowPass(700, 0.9f);
    const size_t n = Samples(0.42f);
    for (size_t i = 0; i < n; ++i) {
        const float t = Seconds(i);
        // A sawtooth from -1 to 1 worked out straight from t, with no phase to carry: at hz * t =
        // 0.75 it gives 2 * (0.75 - 1) = -0.5.
        const auto saw = [&](float hz) { return 2 * (hz * t - std::floor(hz * t + 0.5f)); };
        const float wobble = 0.8f + 0.2f * std::sin(kTwoPi * 14 * t);
        // 98 and 103.8 Hz lie about a semitone apart and beat nearly six times a second, which
        // makes the sound sour; 49 Hz adds weight an octave below.
        const float v = (saw(98) + saw(103.8f) + 0.5f * saw(49)) * wobble;
        track.Add(i, low.Process(v) * Swell(t, 0.01f, 0.12f, 0.42f));
    }
    track.Normalise(0.8f);
    return track.Samples();
}

std::vector<float> Failed() {
    // Four falling notes, the last one held with a sagging wobble.
    Track track;
    const float notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        const float length = i < 3 ? 0.34f : 0.95f;
        // Taking off 12 plays the line an octave lower, as 55, 54, 53 and 52. Notes start every
        // 0.36 s and the short ones last 0.34 s, so they stay separate.
        AddBrass(track, Samples(0.36f * i), NoteHz(notes[i] - 12), length, 0.5f);
    }
    // A reference, so the loop below filters the track's own samples in place. It has to follow
    // the notes, since it works on their sum.
    std::vector<float>& s = track.Samples();
    Biquad low = Biquad::LowPass(1400, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = Seconds(i);
        // The last note starts at 1.08 s and the wobble at 1.1 s. The cosine begins at its top,
        // where the factor is exactly 1, so it sets in without a jump and then dips to 0.5.
        const float sag = t > 1.1f ? 0.75f + 0.25f * std::cos(kTwoPi * 4.5f * (t - 1.1f)) : 1.0f;
        s[i] = low.Process(s[i]) * sag;
    }
    track.Normalise(0.65f);  // held brass is loud for its peak
    return track.Samples();
}

std::vector<float> Win() {
    Track track;
    const float run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) AddBrass(track, Samples(0.13f * i), NoteHz(run[i]), 0.14f, 0.45f);
    // The run steps by 0.13 s, so 0.39 s is where its fourth note falls; the long chord lands
    // there and completes the rise.
    const size_t hold = Samples(0.39f);
    AddBrass(track, hold, NoteHz(84), 0.85f, 0.5f);
    for (float note : {72.0f, 76.0f, 79.0f}) AddBrass(track, hold, NoteHz(note), 0.85f, 0.25f);
    AddBass(track, hold, NoteHz(48), 0.85f, 0.4f);
    for (int i = 0; i < 4; ++i)
        AddBell(track, hold + Samples(0.08f * i), NoteHz(96 + (i % 2) * 7), 0.5f, 0.08f);
    track.Normalise(0.85f);
    return track.Samples();
}

std::vector<float> Cheer() {
    const float seconds = 2.2f;
    const size_t n = Samples(seconds);
    Track track(n);
    // Voices and claps draw from this one generator in turn, so an extra draw anywhere changes
    // everything random that comes after it.
    Rng rng(4242);
    // Voices: noise through two vowel-like formants, each voice rising and falling.
    for (int v = 0; v < 36; ++v) {
        Biquad f1 = Biquad::BandPass(rng.Range(450, 900), 5);
        Biquad f2 = Biquad::BandPass(rng.Range(1100, 2400), 6);
        const float rate = rng.Range(2.5f, 6.0f), phase = rng.Range(0, kTwoPi);
        // start stays below 0.5, so the upper limit stays above 1.7 and the range is valid; no
        // voice is given a length that runs past 2.2 s.
        const float start = rng.Range(0.0f, 0.5f), length = rng.Range(1.2f, seconds - start);
        const float gain = rng.Range(0.5f, 1.0f);
        for (size_t i = Samples(start); i < n && Seconds(i) < start + length; ++i) {
            const float t = Seconds(i) - start;
            // Drawn once and kept, because both formant filters must shape the same noise to sound
            // like one voice.
            const float noise = rng.Signed();
            const float am = 0.55f + 0.45f * std::sin(kTwoPi * rate * t + phase);
            track.Add(i, (f1.Process(noise) + 0.6f * f2.Process(noise)) * am * gain *
                             Swell(t, 0.25f, 0.5f, length));
        }
    }
    // Applause: many short bright bursts, denser in the middle.
    for (int c = 0; c < 900; ++c) {
        const float at = rng.Range(0.05f, seconds - 0.05f);
        // A fresh filter for each clap, so no ringing carries over from the one before.
        Biquad band = Biquad::BandPass(rng.Range(1000, 2600), 2);
        const size_t start = Samples(at);
        const float gain = rng.Range(0.3f, 1.0f);
        for (size_t i = 0; i < Samples(0.02f) && start + i < n; ++i) {
            const float t = Seconds(i);
            track.Add(start + i,
                      band.Process(rng.Signed()) * gain * 1.4f * Pluck(t, 0.0005f, 0.004f, 0.02f));
        }
    }
    std::vector<float>& s = track.Samples();
    // A last fade over the whole clip, on top of the fades of the single voices, so that the crowd
    // swells and dies away as one.
    for (size_t i = 0; i < n; ++i) s[i] *= Swell(Seconds(i), 0.45f, 0.9f, seconds);
    track.Normalise(0.7f);
    return track.Samples();
}

struct Note {
    float beat, midi, beats;
};

// A melody written as (midi, beats) pairs from beat 0; a midi of 0 is a rest.
std::vector<Note> Melody(std::initializer_list<std::array<float, 2>> notes) {
    std::vector<Note> out;
    float beat = 0;
    for (const auto& [midi, beats] : notes) {
        // A rest adds no note but still moves the beat on: in the title tune, 74 for three beats
        // and a one-beat rest put the next note at beat 16, the start of bar five.
        if (midi > 0) out.push_back(Note{beat, midi, beats});
        beat += beats;
    }
    return out;
}

struct Chord {
    float bass;
    std::array<float, 3> tones;
};

std::vector<float> TitleLoop() {
    // 100 beats a minute makes a beat exactly 26460 samples; eight bars run 19.2 s.
    const size_t beat = kSampleRate * 60 / 100;
    const int bars = 8;
    // The lead has its own track so that the echo further down leaves chords, bass and arpeggio
    // dry. The lengths must match, as the mix adds the tracks sample by sample.
    Track pads(beat * 4 * bars, true), lead(beat * 4 * bars, true), rest(beat * 4 * bars, true);
    const Chord chords[] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}},
                            {43, {55, 59, 62}}, {48, {60, 64, 67}}, {40, {55, 59, 64}},
                            {41, {57, 60, 65}}, {43, {55, 59, 62}}};
    const float seconds = 60.0f / 100;
    for (int bar = 0; bar < bars; ++bar) {
        const size_t at = beat * 4 * bar;
        const Chord& c = chords[bar];
        // Pads are asked to last 4.6 beats in a four-beat bar, so each chord overlaps the start of
        // the next and the change has no gap.
        for (float tone : c.tones) AddPad(pads, at, NoteHz(tone), seconds * 4.6f, 0.16f);
        AddBass(rest, at, NoteHz(c.bass), seconds * 1.9f, 0.42f);
        AddBass(rest, at + beat * 2, NoteHz(c.bass + 7), seconds * 1.9f, 0.34f);
        // The chord an octave up, climbing and turning back: 72, 76, 79, 76 in the first bar. The
        // eight half-beat steps play it twice.
        const float arp[] = {c.tones[0] + 12, c.tones[1] + 12, c.tones[2] + 12, c.tones[1] + 12};
        for (int e = 0; e < 8; ++e)
            AddPluck(rest, at + beat * e / 2, NoteHz(arp[e % 4]), seconds * 0.9f, 0.08f, 1.0f);
    }
    // The lengths add up to 32 beats, exactly eight bars of four. Any edit must keep that sum, or
    // the tune drifts off the chords or runs beyond the loop.
    const auto melody = Melody({{76, 1.5f}, {74, 0.5f}, {72, 1}, {67, 1},  //
                                {69, 1.5f}, {72, 0.5f}, {76, 2},           //
                                {77, 1},    {76, 1},    {74, 1}, {72, 1},  //
                                {74, 3},    {0, 1},                        //
                                {76, 1.5f}, {79, 0.5f}, {81, 1}, {79, 1},  //
                                {79, 1.5f}, {76, 0.5f}, {71, 2},           //
                                {72, 1},    {74, 1},    {76, 1}, {77, 1},  //
                                {74, 2},    {71, 1},    {67, 1}});
    for (const Note& note : melody) {
        // Starts fall on whole or half beats and the beat is an even number of samples, so the
        // cast loses nothing: 1.5 beats is 39690.
        const size_t at = static_cast<size_t>(note.beat * beat);
        AddLead(lead, at, NoteHz(note.midi), note.beats * seconds * 0.95f, 0.22f);
        AddBell(lead, at, NoteHz(note.midi + 12), 0.6f, 0.03f);
    }
    // Called once the melody is complete, since the echo works on what the track already holds.
    lead.Echo(beat * 3 / 4, 0.3f, 3);
    Track mix(beat * 4 * bars, true);
    for (size_t i = 0; i < mix.Length(); ++i)
        mix.Samples()[i] = pads.Samples()[i] + lead.Samples()[i] + rest.Samples()[i];
    mix.Normalise(0.6f);
    return mix.Samples();
}

std::vector<float> GameLoop() {
    // 120 beats a minute: a beat is exactly 22050 samples; eight bars run 16 s.
    const size_t beat = kSampleRate / 2;
    const int bars = 8;
    const size_t length = beat * 4 * bars;
    Track lead(length, true), rest(length, true);
    Rng rng(99);
    const Chord chords[] = {{41, {65, 69, 72}}, {38, {62, 65, 69}}, {46, {62, 65, 70}},
                            {48, {64, 67, 72}}, {41, {65, 69, 72}}, {38, {62, 65, 69}},
                            {43, {62, 67, 70}}, {48, {64, 67, 70}}};
    // The same beat as above, in seconds; the two must change together or note lengths stop
    // fitting their places.
    const float seconds = 0.5f;
    for (int bar = 0; bar < bars; ++bar) {
        const size_t at = beat * 4 * bar;
        const Chord& c = chords[bar];
        // Bouncy bass: root, octave on the off-beat, fifth, root.
        const std::array<std::array<float, 2>, 4> bass = {
            {{0, c.bass}, {1.5f, c.bass + 12}, {2, c.bass + 7}, {3, c.bass}}};
        for (const auto& [b, midi] : bass)
            AddBass(rest, at + static_cast<size_t>(b * beat), NoteHz(midi), seconds * 0.45f, 0.4f);
        // Chords strike on the second and fourth beats, between the kicks on the first and third.
        for (float b : {1.0f, 3.0f})
            for (float tone : c.tones)
                AddPluck(rest, at + static_cast<size_t>(b * beat), NoteHz(tone), seconds * 0.4f,
                         0.07f, 0.7f);
        // The hats on the half beats get the larger value, 0.09 against 0.05, which makes the
        // rhythm lean off the beat.
        for (int e = 0; e < 8; ++e) AddHat(rest, at + beat * e / 2, e % 2 ? 0.09f : 0.05f, rng);
        AddKick(rest, at, 0.35f);
        AddKick(rest, at + beat * 2, 0.3f);
    }
    const auto melody =
        Melody({{72, 0.5f}, {69, 0.5f}, {72, 0.5f}, {77, 0.5f}, {76, 1},    {72, 1},    {74, 0.5f},
                {72, 0.5f}, {69, 1},    {65, 1},    {69, 1},    {70, 0.5f}, {74, 0.5f}, {77, 1},
                {74, 1},    {70, 1},    {72, 1.5f}, {67, 0.5f}, {72, 1},    {0, 1},     {77, 0.5f},
                {76, 0.5f}, {74, 0.5f}, {72, 0.5f}, {69, 1},    {72, 1},    {74, 1},    {77, 1},
                {81, 1.5f}, {79, 0.5f}, {79, 0.5f}, {77, 0.5f}, {74, 1},    {70, 1},    {74, 1},
                {72, 1},    {76, 1},    {79, 1},    {76, 1}});
    for (const Note& note : melody) {
        const size_t at = static_cast<size_t>(note.beat * beat);
        // A half-beat note would last 0.25 s; the floor of 0.35 s lets its pluck ring on into the
        // next note.
        AddPluck(lead, at, NoteHz(note.midi), std::max(0.35f, note.beats * seconds), 0.2f, 2.5f);
        AddLead(lead, at, NoteHz(note.midi), note.beats * seconds * 0.9f, 0.07f);
    }
    lead.Echo(beat * 3 / 4, 0.25f, 2);
    Track mix(length, true);
    for (size_t i = 0; i < length; ++i) mix.Samples()[i] = lead.Samples()[i] + rest.Samples()[i];
    mix.Normalise(0.6f);
    return mix.Samples();
}

}  // namespace

std::vector<NamedSound> MakeEffects() {
    // The two swishes mirror each other: opening glides up and peaks late, at 0.65 of its length,
    // while closing glides down and peaks early, at 0.35. Their seeds differ, so the noise is not
    // the same.
    return {{"audio/fx/click.wav", Click()},
            {"audio/fx/swish_open.wav", Swish(450, 4200, 0.38f, 0.65f, 21)},
            {"audio/fx/swish_close.wav", Swish(3800, 420, 0.34f, 0.35f, 22)},
            {"audio/fx/close.wav", Close()},
            {"audio/fx/right.wav", Right()},
            {"audio/fx/wrong.wav", Wrong()},
            {"audio/fx/failed.wav", Failed()},
            {"audio/fx/win.wav", Win()},
            {"audio/fx/cheer.wav", Cheer()},
            {"audio/fx/chirp.wav", Chirp()},
            {"audio/fx/croak.wav", Croak()}};
}

std::vector<NamedSound> MakeMusic() {
    return {{"audio/music/title.wav", TitleLoop()}, {"audio/music/game.wav", GameLoop()}};
}

}  // namespace tools
