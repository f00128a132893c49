// Work handed to the main thread from elsewhere (SDK callbacks); drained at the start of
// each frame. The queue belongs to the runtime: a worker posts only while it is alive.
#pragma once
#include <functional>

namespace engine {

class MainThread {
public:
    static void Post(std::function<void()> work);  // any thread
    static void Drain();                           // engine, main thread only
};

}  // namespace engine
