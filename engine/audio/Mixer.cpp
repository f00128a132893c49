/*
 * Keeps the list of playing voices and sums them into one stereo block in Mix. Control calls look
 * a voice up by id under Guard; Mix takes no lock itself, so a device has to call it with its lock
 * held. Voices move forward in Mix or, without a device, in Advance by the time that has passed. A
 * voice that reaches its end is only marked as ended, and Advance removes it later, so Advance has
 * to be called regularly with a device as well.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipStream.h"
#include "engine/core/Runtime.h"

namespace engine {

// Takes the device's lock for a main-thread call; nothing to take without a device.
class Mixer::Guard {
public:
    explicit Guard(const Mixer& m) : m_mixer(m) {
        if (m_mixer.m_lock) m_mixer.m_lock();
    }
    ~Guard() {
        if (m_mixer.m_unlock) m_mixer.m_unlock();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    const Mixer& m_mixer;
};

Mixer::Mixer() : m_streamBlock(static_cast<size_t>(kStreamBlockFrames) * 2) {}

Mixer& Mixer::Get() {
    return Runtime::Get<Mixer>();
}

// The pointer is good only until the list changes, so callers use it under the same Guard they
// looked it up in.
Mixer::Voice* Mixer::Find(VoiceId id) {
    if (id == 0) return nullptr;
    for (auto& v : m_voices)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    Voice v;
    v.clip = std::move(clip);
    v.volume = volume;
    v.loop = loop;
    // A clip without frames counts as ended from the start: Play still returns an id, but IsLive
    // is false and Mix skips it.
    v.ended = v.clip->Frames() == 0;
    // With a device the file is opened, or a short clip decoded, here rather than on the
    // device's thread.
    if (HasDevice() && v.clip->IsStreamed()) {
        v.stream = v.clip->OpenStream();
        v.streamOpened = true;
    } else if (HasDevice()) {
        v.clip->Samples();
    }
    Guard guard(*this);
    // Ids count up and are not list positions, so an old id finds nothing instead of a neighbour
    // when erasing shifts the list.
    v.id = ++m_nextId;
    m_voices.push_back(std::move(v));
    return m_nextId;
}

void Mixer::Stop(VoiceId voice) {
    if (voice == 0) return;
    Voice doomed;  // released after the lock, off the device's path
    {
        Guard guard(*this);
        for (auto it = m_voices.begin(); it != m_voices.end(); ++it)
            if (it->id == voice) {
                doomed = std::move(*it);
                m_voices.erase(it);
                break;
            }
    }
}

void Mixer::StopAll() {
    // Declared before the guard and so destroyed after it: clips and streams are freed once the
    // lock is given back.
    std::vector<Voice> doomed;
    Guard guard(*this);
    doomed.swap(m_voices);
}

void Mixer::SetPaused(VoiceId voice, bool paused) {
    Guard guard(*this);
    if (Voice* v = Find(voice)) v->paused = paused;
}

void Mixer::SetVolume(VoiceId voice, float volume) {
    Guard guard(*this);
    if (Voice* v = Find(voice)) v->volume = volume;
}

void Mixer::SetLoop(VoiceId voice, bool loop) {
    Guard guard(*this);
    if (Voice* v = Find(voice)) v->loop = loop;
}

// Also revives an ended voice, as long as Advance has not removed it yet. The stream needs no
// reset, since its next Read at position 0 seeks by itself.
void Mixer::Restart(VoiceId voice) {
    Guard guard(*this);
    if (Voice* v = Find(voice)) {
        v->position = 0;
        v->paused = false;
        v->ended = v->clip->Frames() == 0;
    }
}

bool Mixer::IsLive(VoiceId voice) const {
    Guard guard(*this);
    const Voice* v = Find(voice);
    return v && !v->ended;
}

bool Mixer::IsPaused(VoiceId voice) const {
    Guard guard(*this);
    const Voice* v = Find(voice);
    return v && !v->ended && v->paused;
}

int64_t Mixer::Position(VoiceId voice) const {
    Guard guard(*this);
    const Voice* v = Find(voice);
    return v && !v->ended ? v->position : 0;
}

size_t Mixer::LiveVoiceCount() const {
    Guard guard(*this);
    return static_cast<size_t>(
        std::count_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return !v.ended; }));
}

void Mixer::Move(Voice& v, int64_t frames) {
    int64_t length = v.clip->Frames();
    v.position += frames;
    if (v.position < length) return;
    if (v.loop && length > 0) {
        // The remainder handles steps longer than the clip: at position 90 of 100, moving 250
        // frames gives 340 and lands on 40.
        v.position %= length;
    } else {
        v.position = length;
        v.ended = true;
    }
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
    for (Voice& v : m_voices) {
        if (v.ended || v.paused) continue;
        const bool streamed = v.clip->IsStreamed();
        // Reached by a voice that Play started without a device. The flag is set even when opening
        // fails, so the file is tried once and not again in every block.
        if (streamed && !v.streamOpened) {
            v.stream = v.clip->OpenStream();
            v.streamOpened = true;
        }
        const float* samples = v.clip->Samples().data();
        const int channels = v.clip->Channels();
        const int64_t length = v.clip->Frames();
        int done = 0;
        while (done < frames && !v.ended) {
            // A run stops at the clip's end so that a loop carries on within the same block: at
            // position 90 of 100, a block of 256 frames is made of runs of 10, 100, 100 and 46.
            int64_t run = std::min<int64_t>(frames - done, length - v.position);
            float* o = out + static_cast<size_t>(done) * kChannels;
            // A stream whose file is gone is silent but keeps time.
            const float* s = streamed ? nullptr : samples + v.position * channels;
            if (streamed) {
                // m_streamBlock holds no more than this many frames.
                run = std::min<int64_t>(run, kStreamBlockFrames);
                if (v.stream) {
                    v.stream->Read(v.position, static_cast<int>(run), m_streamBlock.data());
                    s = m_streamBlock.data();
                }
            }
            if (s && channels == 1) {
                for (int64_t i = 0; i < run; ++i) {
                    float x = s[i] * v.volume;
                    o[2 * i] += x;
                    o[2 * i + 1] += x;
                }
            } else if (s) {
                for (int64_t i = 0; i < run * 2; ++i) o[i] += s[i] * v.volume;
            }
            done += static_cast<int>(run);
            Move(v, run);
        }
    }
    // Clamped after all voices are summed, so 0.8 and 0.7 together give 1, while a third voice at
    // -0.6 would still bring them down to 0.9.
    for (size_t i = 0; i < static_cast<size_t>(frames) * kChannels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::Advance(double seconds) {
    std::vector<Voice> released;
    Guard guard(*this);
    if (!m_lock && seconds > 0) {
        // The part of a frame left over is carried to the next call: at 10.6 frames a call, the
        // first moves 10 and the second 11, leaving 0.2.
        m_pendingFrames += seconds * kSampleRate;
        auto frames = static_cast<int64_t>(std::floor(m_pendingFrames));
        m_pendingFrames -= static_cast<double>(frames);
        if (frames > 0)
            for (Voice& v : m_voices)
                if (!v.ended && !v.paused) Move(v, frames);
    }
    // Runs with a device too, as Mix only marks voices. They are moved to `released`, which
    // outlives the guard, so they are freed outside the lock.
    for (auto it = m_voices.begin(); it != m_voices.end();) {
        if (it->ended) {
            released.push_back(std::move(*it));
            it = m_voices.erase(it);
        } else {
            ++it;
        }
    }
}

// Must not run while a Guard is alive, which would then release a lock it never took. From here on
// Advance leaves moving the voices to Mix.
void Mixer::AttachDevice(std::function<void()> lock, std::function<void()> unlock) {
    m_lock = std::move(lock);
    m_unlock = std::move(unlock);
}

void Mixer::DetachDevice() {
    m_lock = nullptr;
    m_unlock = nullptr;
}

}  // namespace engine
