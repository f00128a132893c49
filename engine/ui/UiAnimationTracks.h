// What an AnimationController's anchoredPosition and alpha tracks write: the target's layout
// rectangle and canvas group. Installed at start-up (InstallEngineSystems).
#pragma once

namespace engine {

void InstallUiAnimationTracks();

}  // namespace engine
