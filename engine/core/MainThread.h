// Work handed to the main thread from elsewhere (SDK callbacks); drained at the start of
// each frame. The only lock in the program lives here.
#pragma once
#include <functional>

namespace engine {

class MainThread {
public:
    static void Post(std::function<void()> work);  // any thread
    static void Drain();                           // engine, main thread only
};

}  // namespace engine
