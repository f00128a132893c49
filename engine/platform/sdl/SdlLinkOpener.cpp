#include "engine/platform/sdl/SdlLinkOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

#if !SDL_VERSION_ATLEAST(2, 0, 14)
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace engine {

bool OpenLinkOnDesktop(const std::string& url) {
#if SDL_VERSION_ATLEAST(2, 0, 14)
    // Spawns the desktop's opener with the link as one argument (no shell) and returns.
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning(std::string("link: ") + SDL_GetError());
        return false;
    }
    return true;
#else
    // The child starts the opener in a grandchild and ends at once, so the opener is never
    // waited for and leaves no zombie behind.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t opener = fork();
        if (opener == 0) {
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

}  // namespace engine
