#include "engine/sdk/SdkOverlay.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/sdk/AdsStandIn.h"
#include "engine/sdk/ConsentStandIn.h"
#include "engine/sdk/SdkDelivery.h"

namespace engine {

namespace {

constexpr Color kInk{0.12f, 0.13f, 0.17f, 1};

OverlayShape Box(Rect rect, Color color) {
    OverlayShape shape;
    shape.rect = rect;
    shape.color = color;
    return shape;
}

OverlayShape Label(Rect rect, Color color, std::string_view text, float size,
                   Color textColor = Color::White()) {
    OverlayShape shape = Box(rect, color);
    shape.text.assign(text.data(), text.size());
    shape.textSize = size;
    shape.textColor = textColor;
    return shape;
}

// The top edge of a rectangle of height h placed `fromTop` below the top of `area`.
Rect Below(const Rect& area, float fromTop, float x, float width, float h) {
    // y grows upwards, so both the offset and the height come off the top: in an area with y 0 and
    // height 1000, fromTop 20 and h 70 give y 910, with the top edge at 980.
    return {x, area.y + area.height - fromTop - h, width, h};
}

void AddFullScreen(OverlayFrame& frame, AdsStandIn& ads, const AdsStandIn::FullScreenView& view) {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const Rect s = Screen::SafeArea();
    // Sizes are multiples of this unit, so the layout scales with the screen. A safe area of 1080
    // by 1920 gives 10.8; at 1920 by 1080 the height decides (607.5) and u is 6.075.
    const float u = std::min(s.width, s.height * 0.5625f) / 100;  // 1% of a portrait width
    const bool rewarded = view.format == AdFormat::Rewarded;
    frame.modal = true;
    frame.buttons.clear();  // nothing under the advert takes a press
    // Opaque and as large as the screen, not just the safe area, so it hides the banners added
    // earlier.
    frame.shapes.push_back(Box(
        Rect{0, 0, w, h}, rewarded ? Color{0.16f, 0.09f, 0.26f, 1} : Color{0.08f, 0.11f, 0.2f, 1}));

    // The creative: a tap on it is a click.
    const float pw = s.width * 0.84f, ph = std::min(s.height * 0.46f, pw * 1.2f);
    Rect panel{s.x + (s.width - pw) / 2, s.y + (s.height - ph) / 2, pw, ph};
    Color panelColor = rewarded ? Color{0.11f, 0.62f, 0.58f, 1} : Color{0.96f, 0.58f, 0.16f, 1};
    frame.shapes.push_back(Box(panel, panelColor));
    frame.shapes.push_back(Label(Rect{panel.x + 4 * u, panel.y + ph * 0.5f, pw - 8 * u, ph * 0.32f},
                                 Color::Clear(), "Glimwise Test Ad", 9 * u));
    frame.shapes.push_back(
        Label(Rect{panel.x + 4 * u, panel.y + ph * 0.2f, pw - 8 * u, ph * 0.26f}, Color::Clear(),
              rewarded ? "Rewarded advert: watch it to the end to earn the reward"
                       : "Interstitial advert: close it to go on",
              4.2f * u));
    frame.buttons.push_back({panel, "creative", [&ads] { (void)ads.Click(); }});

    // "Test Ad" badge, and the countdown of a rewarded advert, at the top left.
    Rect badge = Below(s, 3 * u, s.x + 3 * u, 20 * u, 7 * u);
    frame.shapes.push_back(Label(badge, Color{1, 0.84f, 0.25f, 1}, "Test Ad", 4 * u, kInk));
    if (rewarded) {
        // Rounded up, so 4.2 seconds left reads "5 s" and 0 is reached only when the time is used
        // up.
        int left = static_cast<int>(std::ceil(view.secondsLeft));
        std::string text =
            view.earned || left <= 0 ? "Reward earned" : "Reward in " + std::to_string(left) + " s";
        frame.shapes.push_back(Label(Below(s, 3 * u, badge.XMax() + 3 * u, 40 * u, 7 * u),
                                     Color{0, 0, 0, 0.35f}, text, 4.4f * u));
        const double total = ads.Profile().rewarded.viewSeconds;
        // With 30 seconds in total and 12 left, 1 - 12/30 fills 0.6 of the track. A total of zero
        // counts as full, which avoids the division.
        float done = total > 0 ? static_cast<float>(1 - view.secondsLeft / total) : 1.0f;
        done = view.earned ? 1.0f : Clamp01(done);
        Rect track{panel.x, panel.y - 6 * u, pw, 2.4f * u};
        frame.shapes.push_back(Box(track, Color{1, 1, 1, 0.22f}));
        frame.shapes.push_back(Box(Rect{track.x, track.y, track.width * done, track.height},
                                   Color{1, 0.85f, 0.3f, 1}));
        frame.shapes.push_back(Label(Rect{panel.x, track.y - 10 * u, pw, 7 * u}, Color::Clear(),
                                     view.earned ? "Close the advert to collect your reward"
                                                 : "Closing it now gives no reward",
                                     3.8f * u, Color{1, 1, 1, 0.8f}));
    }

    // The close button, always there: nobody is kept behind an advert.
    const float cb = 11 * u;
    Rect close = Below(s, 2 * u, s.x + s.width - 2 * u - cb, cb, cb);
    frame.shapes.push_back(Label(close, Color{1, 1, 1, 0.2f}, "\u00D7", 9 * u));
    // Added after the creative, so the backward search in HandleInput finds it first should the
    // two overlap.
    frame.buttons.push_back({close, "close", [&ads] { (void)ads.CloseShowing(); }});
}

// Does not make the frame modal, so a press beside a banner can still reach the game.
void AddBanners(OverlayFrame& frame, AdsStandIn& ads) {
    for (const Rect& r : ads.BannerRects()) {
        frame.shapes.push_back(Box(r, Color{0.18f, 0.2f, 0.27f, 1}));
        // Sizes follow the banner's height: at height 100 the badge is 70 by 50, 15 in from the
        // left and 25 up.
        Rect badge{r.x + r.height * 0.15f, r.y + r.height * 0.25f, r.height * 0.7f,
                   r.height * 0.5f};
        frame.shapes.push_back(
            Label(badge, Color{1, 0.84f, 0.25f, 1}, "Ad", r.height * 0.3f, kInk));
        frame.shapes.push_back(
            Label(Rect{badge.XMax(), r.y, r.width - badge.width - r.height * 0.3f, r.height},
                  Color::Clear(), "Glimwise Test Ad", r.height * 0.36f));
        frame.buttons.push_back({r, "banner", [&ads] { (void)ads.Click(); }});
    }
}

void AddConsentForm(OverlayFrame& frame, ConsentStandIn& consent) {
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    const Rect s = Screen::SafeArea();
    const float u = std::min(s.width, s.height * 0.5625f) / 100;
    frame.modal = true;
    // Drops the buttons of banners and adverts alike, leaving only Accept and Decline to press.
    frame.buttons.clear();
    frame.shapes.push_back(Box(Rect{0, 0, w, h}, Color{0, 0, 0, 0.62f}));
    // 100 * u is the portrait width behind u, so the second term keeps the panel narrow on a wide
    // screen: at 1920 by 1080 it is 534.6 rather than 1689.6.
    const float pw = std::min(s.width * 0.88f, 100 * u * 0.88f), ph = 92 * u;
    Rect panel{s.x + (s.width - pw) / 2, s.y + (s.height - ph) / 2, pw, ph};
    frame.shapes.push_back(Box(panel, Color{0.98f, 0.98f, 0.99f, 1}));
    const float inner = pw - 12 * u, x = panel.x + 6 * u;
    frame.shapes.push_back(Label(Below(panel, 6 * u, x, inner, 9 * u), Color::Clear(),
                                 "Your privacy", 6.4f * u, kInk));
    frame.shapes.push_back(
        Label(Below(panel, 16 * u, x, inner, 30 * u), Color::Clear(),
              "Glimwise shows adverts so that it can stay free. May we and our partners use data "
              "from this device to choose the adverts you see?",
              4 * u, Color{0.3f, 0.32f, 0.38f, 1}));
    const float bw = pw * 0.76f, bh = 12 * u, bx = panel.x + (pw - bw) / 2;
    Rect accept = Below(panel, 52 * u, bx, bw, bh);
    // Starts 68 units below the panel's top (52 + 12 + 4) and ends at 80, which leaves 12 of the
    // panel's 92 units below it.
    Rect decline = Below(panel, 52 * u + bh + 4 * u, bx, bw, bh);
    frame.shapes.push_back(Label(accept, Color{0.16f, 0.45f, 0.9f, 1}, "Accept", 5 * u));
    frame.shapes.push_back(Label(decline, Color{0.89f, 0.9f, 0.93f, 1}, "Decline", 5 * u, kInk));
    frame.buttons.push_back({accept, "accept", [&consent] { (void)consent.Answer(true); }});
    frame.buttons.push_back({decline, "decline", [&consent] { (void)consent.Answer(false); }});
}

}  // namespace

OverlayFrame SdkOverlay::Layout() {
    OverlayFrame frame;
    // The order matters: a modal layer clears the buttons gathered so far, so the consent form,
    // added last, takes the presses even over an advert.
    if (AdsStandIn* ads = AdsStandIn::Current()) {
        AddBanners(frame, *ads);
        if (auto view = ads->Showing()) AddFullScreen(frame, *ads, *view);
    }
    if (ConsentStandIn* consent = ConsentStandIn::Current(); consent && consent->FormShowing())
        AddConsentForm(frame, *consent);
    return frame;
}

void SdkOverlay::HandleInput() {
    if (!AdsStandIn::Current() && !ConsentStandIn::Current()) return;
    OverlayFrame frame = Layout();
    bool took = false;
    if (Input::GetMouseButtonDown(0)) {
        Vector2 p = Input::MousePosition();
        // Later buttons lie on top, so the search runs backwards and stops at the first hit.
        for (auto it = frame.buttons.rbegin(); it != frame.buttons.rend(); ++it)
            if (it->rect.Contains(p)) {
                it->press();
                took = true;
                break;
            }
    }
    // Judged by the frame as it was before the press, so the press that closes an advert or form
    // is withheld from the game too.
    if (frame.modal || took) Input::Withhold();
}

void SdkOverlay::Advance() {
    if (AdsStandIn* ads = AdsStandIn::Current()) ads->Tick();
    if (ConsentStandIn* consent = ConsentStandIn::Current()) consent->Tick();
    SdkDelivery::Advance();
}

}  // namespace engine
