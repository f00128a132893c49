// The stand-in SDKs' clock: work that is due after some seconds of unscaled time is handed
// to the main-thread queue once it is due, so it runs at the start of a later frame and
// never inside the call that asked for it (a delay of 0 lands in the next frame).
#pragma once
#include <functional>

namespace engine {

class SdkDelivery {
public:
    static void After(double seconds, std::function<void()> work);
    // Once a frame: posts what is due, earliest first (then in the order asked).
    static void Advance();
    static bool HasPending();
};

}  // namespace engine
