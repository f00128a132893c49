// The audio device: SDL pulls the mixer's output on its own thread. Without a device (none
// present, or the open failed) the game goes on silently, the mixer following game time.
#pragma once

namespace engine {

// Opens the default output device for 44.1 kHz stereo float and hands it to the mixer.
// False, with a warning, when there is no device; the game still runs.
bool OpenSdlAudio();
void CloseSdlAudio();

}  // namespace engine
