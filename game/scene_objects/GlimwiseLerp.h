// A progress run from 0 towards 1 over a duration, then a pause, an event list and the
// hiding of the found object (or of the effect alone). Subclasses turn the progress into
// a property through the curve.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Sequence.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/render/Curve.h"

namespace game {

class GlimwiseLerp : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<GlimwiseLerp>& type);

    engine::Curve AnimationCurve = engine::Curve::Linear(0, 0, 1, 1);
    float TimeDuration = 1;
    bool PlayOnStart = true;
    float currentTime = 0;
    bool HideHiddenObjAfterDone = true;
    float WaitForSecondBeforeHide = 0.3f;
    engine::EventList<> AfterDone;

    float GetLerpValue(float time) const;
    void StartAnimation();
    engine::Sequence LerpFunction(float duration);

protected:
    void OnFirstFrame() override;
};

}  // namespace game
