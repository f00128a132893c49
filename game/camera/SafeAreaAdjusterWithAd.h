// Places a top panel just below the safe area's top edge and a bottom panel just above its
// bottom edge plus the height kept for the banner advert, once, on the first frame. Both
// panels are anchored to their canvas's edge with the pivot at their centre.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/TypeBuilderFwd.h"
#include "engine/ui/LayoutRect.h"

namespace game {

class SafeAreaAdjusterWithAd final : public engine::Behaviour {
public:
    static void Describe(engine::TypeBuilder<SafeAreaAdjusterWithAd>& type);

    engine::Ref<engine::LayoutRect> topPanel;
    engine::Ref<engine::LayoutRect> bottomPanel;
    // The banner's height in screen pixels, kept free below the bottom panel.
    float adBannerHeight = 100;
    // Above 0 it stands for adBannerHeight, in density-independent pixels (1/160 inch):
    // a phone banner is about 50 of them high, whatever the screen's density.
    float adBannerHeightDp = 0;

    // The screen pixels kept for the banner; for the banner advert to match.
    float BannerHeightPixels() const;
    void ApplySafeArea();

protected:
    void OnFirstFrame() override { ApplySafeArea(); }
};

}  // namespace game
