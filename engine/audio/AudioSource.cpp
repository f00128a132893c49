/*
 * Plays a component's sounds as mixer voices that it knows only by id: one main voice for its own
 * clip, and a list of extras that each keep their volume scale. An id of 0 means no voice, and ids
 * may outlive their voices, so the code asks the mixer whether a voice is live and Prune drops the
 * dead ones. The pause flag belongs to the source as a whole, so calls that clear it must also
 * release or stop the extras, or they would stay held.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/reflect/TypeBuilder.h"

namespace engine {

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
    type.Field("clip", &AudioSource::m_clip);
    type.Field("loop", &AudioSource::m_loop);
    type.Field("volume", &AudioSource::m_volume);
    type.Field("playOnEnable", &AudioSource::m_playOnEnable);
    type.Method("Play", &AudioSource::Play);
    type.Method("Pause", &AudioSource::Pause);
    type.Method("Resume", &AudioSource::Resume);
    type.Method("Stop", &AudioSource::Stop);
    type.Method("SetVolume", &AudioSource::SetVolume);
    type.Method("SetLoop", &AudioSource::SetLoop);
}

// The mixer keeps voices on its own, so a looping one would play on after its source is gone.
AudioSource::~AudioSource() {
    Stop();
}

void AudioSource::Prune() {
    Mixer& mixer = Mixer::Get();
    std::erase_if(m_extras, [&](const Extra& e) { return !mixer.IsLive(e.id); });
    if (m_main && !mixer.IsLive(m_main)) m_main = 0;
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("audio source on '" + Owner().Name() + "' cannot play while disabled");
        return;
    }
    Mixer& mixer = Mixer::Get();
    mixer.Stop(m_main);
    m_main = 0;
    // Resume returns at once when the flag is clear, so extras still held have to be released
    // before it is cleared.
    if (m_paused) {
        for (auto& e : m_extras) mixer.SetPaused(e.id, false);
        m_paused = false;
    }
    if (!m_clip) return;
    m_main = mixer.Play(m_clip.Shared(), m_volume, m_loop);
}

void AudioSource::PlayOnTop(AudioClip* clip, float volumeScale) {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("audio source on '" + Owner().Name() + "' cannot play while disabled");
        return;
    }
    Prune();
    volumeScale = std::max(0.0f, volumeScale);
    // Clips are only ever made as shared objects, so the voice can keep this one alive.
    VoiceId id = Mixer::Get().Play(clip->weak_from_this().lock(), m_volume * volumeScale, false);
    // The scale is kept so SetVolume can work out this voice's level again later.
    if (id) m_extras.push_back({id, volumeScale});
}

void AudioSource::Pause() {
    Prune();
    // With nothing live the flag stays as it is, so a silent source does not become paused.
    if (!m_main && m_extras.empty()) return;
    Mixer& mixer = Mixer::Get();
    mixer.SetPaused(m_main, true);
    for (auto& e : m_extras) mixer.SetPaused(e.id, true);
    m_paused = true;
}

void AudioSource::Resume() {
    if (!m_paused) return;
    Mixer& mixer = Mixer::Get();
    mixer.SetPaused(m_main, false);
    for (auto& e : m_extras) mixer.SetPaused(e.id, false);
    m_paused = false;
}

void AudioSource::Stop() {
    Mixer& mixer = Mixer::Get();
    mixer.Stop(m_main);
    for (auto& e : m_extras) mixer.Stop(e.id);
    m_main = 0;
    m_extras.clear();
    m_paused = false;
}

bool AudioSource::IsPlaying() const {
    return m_main && !m_paused && Mixer::Get().IsLive(m_main);
}

bool AudioSource::IsPaused() const {
    return m_paused;
}

float AudioSource::Time() const {
    return static_cast<float>(Mixer::Get().Position(m_main)) / Mixer::kSampleRate;
}

void AudioSource::SetClip(Asset<AudioClip> clip) {
    if (clip == m_clip) return;
    // Only the main voice stops; extras play on, as each was started with its own clip.
    Mixer::Get().Stop(m_main);
    m_main = 0;
    m_clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    m_volume = Clamp01(volume);
    Mixer& mixer = Mixer::Get();
    mixer.SetVolume(m_main, m_volume);
    // At volume 0.5 an extra with scale 0.4 plays at 0.2.
    for (auto& e : m_extras) mixer.SetVolume(e.id, m_volume * e.scale);
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
    Mixer::Get().SetLoop(m_main, loop);
}

size_t AudioSource::VoiceCount() const {
    Mixer& mixer = Mixer::Get();
    size_t n = m_main && mixer.IsLive(m_main) ? 1 : 0;
    for (auto& e : m_extras) n += mixer.IsLive(e.id) ? 1 : 0;
    return n;
}

void AudioSource::OnEnabled() {
    // Describe binds m_volume directly, so a value may get here without SetVolume's clamp.
    m_volume = Clamp01(m_volume);
    if (m_playOnEnable && m_clip) Play();
}

void AudioSource::OnDisabled() {
    Stop();
}

void AudioSource::OnDestroyed() {
    Stop();
}

}  // namespace engine
