#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <string>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
SDL_AudioDeviceID g_device = 0;

// The device thread gets the runtime's mixer as user data; it never looks up the runtime.
void Pull(void* mixer, Uint8* stream, int length) {
    int frames = length / static_cast<int>(sizeof(float) * Mixer::kChannels);
    static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream), frames);
}
}  // namespace

bool OpenSdlAudio() {
    if (g_device) return true;
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no audio (") + SDL_GetError() + "); the game goes on silently");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = Mixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = 1024;  // about 23 ms: short enough for taps to feel immediate
    want.callback = Pull;
    want.userdata = &Mixer::Get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!g_device) {
        Log::Warning(std::string("the audio device could not be opened (") + SDL_GetError() +
                     "); the game goes on silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_AudioDeviceID device = g_device;
    Mixer::Get().AttachDevice([device] { SDL_LockAudioDevice(device); },
                              [device] { SDL_UnlockAudioDevice(device); });
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void CloseSdlAudio() {
    if (!g_device) return;
    SDL_CloseAudioDevice(g_device);  // waits for the callback to return
    Mixer::Get().DetachDevice();
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
