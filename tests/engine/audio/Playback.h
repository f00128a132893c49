// What the mixer plays of one clip alone, block by block, to compare a streamed clip with the
// same sound decoded.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace playback {

// Blocks of uneven sizes, some longer than a stream's block and some not. Looping, the voice
// is also restarted, and jumped ahead (as headless steps do) further than a stream decodes at
// once. A non-looping clip plays on past its end, into silence.
inline std::vector<float> Render(std::shared_ptr<const engine::AudioClip> clip, bool loop) {
    engine::Mixer& mixer = engine::Mixer::Get();
    mixer.StopAll();
    engine::VoiceId voice = mixer.Play(clip, 0.8f, loop);
    const int sizes[] = {7, 1000, 3000, 333};
    const int64_t total = loop ? clip->Frames() * 5 / 2 : clip->Frames() + 500;
    std::vector<float> all;
    int64_t mixed = 0;
    for (int block = 0; mixed < total; ++block) {
        if (loop && block == 5) mixer.Restart(voice);
        if (loop && block == 9) mixer.Advance(0.5);
        int n = sizes[block % 4];
        std::vector<float> out(static_cast<size_t>(n) * engine::Mixer::kChannels);
        mixer.Mix(out.data(), n);
        all.insert(all.end(), out.begin(), out.end());
        mixed += n;
    }
    mixer.StopAll();
    return all;
}

}  // namespace playback
