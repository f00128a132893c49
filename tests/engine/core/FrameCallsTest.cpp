// The world calls a behaviour each frame only for the per-frame calls its type overrides.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"

using engine::Behaviour;

namespace {

struct Plain : Behaviour {};
struct Framed : Behaviour {
protected:
    // Protected here, public in LateInPublic and private in Both: the access an override is
    // declared with must not change the answer.
    void OnFrame() override {}
};
struct LateInPublic : Behaviour {
    void OnLateFrame() override {}
};
struct Both : Behaviour {
private:
    void OnFrame() override {}
    void OnLateFrame() override {}
};
// Overrides nothing itself, so the call found for it must come from Framed.
struct FramedByItsBase : Framed {};
struct PlainByItsBase : Plain {};

}  // namespace

TEST(FrameCalls, AreThoseATypeOrItsBasesOverride) {
    // These are checked while compiling, so a wrong answer stops the build; the test body has
    // nothing left to run.
    static_assert(Behaviour::FrameCallsOf<Plain>() == 0);
    static_assert(Behaviour::FrameCallsOf<Framed>() == Behaviour::kOnFrame);
    static_assert(Behaviour::FrameCallsOf<LateInPublic>() == Behaviour::kOnLateFrame);
    static_assert(Behaviour::FrameCallsOf<Both>() ==
                  (Behaviour::kOnFrame | Behaviour::kOnLateFrame));
    static_assert(Behaviour::FrameCallsOf<FramedByItsBase>() == Behaviour::kOnFrame);
    static_assert(Behaviour::FrameCallsOf<PlainByItsBase>() == 0);
    SUCCEED();
}
