/*
 * Refuses each screenshot with a logged error, since no picture exists to save.
 */
#include "engine/platform/headless/HeadlessBackend.h"

#include "engine/core/Log.h"

namespace engine {

bool HeadlessBackend::SaveScreenshot(const std::string& path) {
    Log::Error("no screenshot '" + path + "': a headless run draws nothing");
    return false;
}

}  // namespace engine
