// AudioSource: plays clips on its scene object. The main voice (Play) is the source's own
// clip; PlayOnTop adds voices that overlap it and each other, each ending at its own length.
//
// Scene data: { "type": "AudioSource", "clip": "audio/music/title.wav", "loop": true,
//               "volume": 0.8, "playOnEnable": true }
//
// Disabling the component or deactivating its object stops every voice; a paused source that
// is disabled is stopped too, so enabling it again does not resume (playOnEnable plays from
// the start). Destroying it stops its voices.
#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/storage/Assets.h"

namespace engine {

class AudioSource final : public Behaviour {
public:
    static void Describe(TypeBuilder<AudioSource>& type);
    ~AudioSource() override;

    // Restarts the main voice from the clip's start; resumes on-top voices of a paused source.
    void Play();
    // An extra voice at volume() x volumeScale; plays at once, also on a paused source.
    void PlayOnTop(AudioClip* clip, float volumeScale = 1);
    void PlayOnTop(const Asset<AudioClip>& clip, float volumeScale = 1) {
        PlayOnTop(clip.Get(), volumeScale);
    }
    // Holds every voice where it is.
    void Pause();
    // Continues a paused source from where it was; a stopped source stays stopped.
    void Resume();
    void Stop();

    // The main voice is sounding: false while paused, stopped, or past the end of a
    // non-looping clip.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Position of the main voice in seconds; 0 when it is not playing or paused.
    float Time() const;

    const Asset<AudioClip>& Clip() const { return m_clip; }
    // A different clip stops the main voice.
    void SetClip(Asset<AudioClip> clip);
    float Volume() const { return m_volume; }
    void SetVolume(float volume);  // clamped to [0, 1]; applies to the playing voices
    bool Loop() const { return m_loop; }
    void SetLoop(bool loop);  // applies to the main voice at once
    bool PlayOnEnable() const { return m_playOnEnable; }
    void SetPlayOnEnable(bool play) { m_playOnEnable = play; }

    // Voices of this source still live (main and on-top, paused ones included).
    size_t VoiceCount() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    struct Extra {
        VoiceId id;
        float scale;
    };
    void Prune();

    Asset<AudioClip> m_clip;
    bool m_loop = false;
    float m_volume = 1;
    bool m_playOnEnable = false;

    VoiceId m_main = 0;
    std::vector<Extra> m_extras;
    bool m_paused = false;
};

}  // namespace engine
