#include "engine/sdk/AdsStandIn.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/sdk/SdkDelivery.h"

namespace engine {

namespace {

// A headless viewer that watched to the end closes the advert this long after the reward.
constexpr double kCloseAfterReward = 0.5;

void Trace(const char* event, AdFormat format, const std::string& more = {}) {
    if (!Log::TraceEnabled()) return;
    std::string args = std::string(event) + " " + AdFormatName(format);
    if (!more.empty()) args += " " + more;
    Log::Trace("ad", args);
}

ResponseInfo Response(uint64_t serial) {
    return {"stand-in network, response " + std::to_string(serial)};
}

}  // namespace

// What one full-screen advert has been through; shared by the two full-screen kinds.
struct ShowState {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    ResponseInfo response;
    bool destroyed = false;
    bool spent = false;  // shown (or tried): a full-screen advert shows once
    double openedAt = 0;
    bool earned = false;
    std::function<void(const AdReward&)> onReward;
};

struct AdsStandIn::Core {
    AdProfile profile;
    bool playerViews = false;
    uint64_t serial = 0;
    // One-shot: the next Show that reaches Core is refused and clears it, whichever reason the
    // refusal gives.
    bool failNextShow = false;
    // The advert on screen: it is kept alive while it shows, whatever the game drops.
    std::shared_ptr<FullScreenAd> showingAd;
    // Points at the state inside showingAd, so the two are set and cleared together; alone it
    // would dangle once the game dropped the advert.
    ShowState* showing = nullptr;
    // Weak, so a banner that nothing else holds disappears from the screen and from clicks. Only
    // StandInBanner objects are added, which the static_casts below rely on.
    std::vector<std::weak_ptr<BannerView>> banners;

    const AdFormatProfile& Of(AdFormat f) const {
        return f == AdFormat::Banner         ? profile.banner
               : f == AdFormat::Interstitial ? profile.interstitial
                                             : profile.rewarded;
    }
};

namespace {

using Core = AdsStandIn::Core;

// Raises one event of a full-screen advert in a later frame, unless it is destroyed by then.
void Raise(const std::shared_ptr<FullScreenAd>& ad, ShowState& state, const char* event,
           std::function<void(FullScreenAd&)> call) {
    // `state` is a member of the object `ad` points to, so holding `ad` in the queued call keeps
    // the reference valid even after the game and Core have let go of the advert.
    SdkDelivery::After(0, [ad, &state, event, call = std::move(call)] {
        if (state.destroyed) return;
        Trace(event, state.format);
        call(*ad);
    });
}

void RaiseOpened(const std::shared_ptr<FullScreenAd>& ad, ShowState& state,
                 const AdFormatProfile& format) {
    Raise(ad, state, "opened", [](FullScreenAd& a) {
        if (a.events.OnAdFullScreenContentOpened) a.events.OnAdFullScreenContentOpened();
    });
    Raise(ad, state, "impression", [](FullScreenAd& a) {
        if (a.events.OnAdImpressionRecorded) a.events.OnAdImpressionRecorded();
    });
    AdValue value{format.paidMicros, format.currencyCode};
    Raise(ad, state, "paid", [value](FullScreenAd& a) {
        if (a.events.OnAdPaid) a.events.OnAdPaid(value);
    });
}

// Show of either full-screen kind.
void ShowFullScreen(const std::weak_ptr<Core>& weak, const std::shared_ptr<FullScreenAd>& self,
                    ShowState& state) {
    Trace("show", state.format);
    auto core = weak.lock();
    if (!core) return;
    const AdFormatProfile& format = core->Of(state.format);
    std::optional<std::string> why;
    if (state.destroyed)
        why = "The advert was destroyed.";
    else if (state.spent)
        why = "The advert has already been shown.";
    else if (core->showing)
        why = "Another advert is on screen.";
    else if (core->failNextShow || format.showFails)
        why = format.showErrorMessage;
    if (why) {
        core->failNextShow = false;
        // A refused Show uses the advert up as well: if B is shown while A is on screen, B fails
        // and its CanShowAd is false from then on, so the game must load another.
        state.spent = true;
        AdError error{0, *why, std::nullopt};
        Raise(self, state, "failed-to-open", [error](FullScreenAd& a) {
            if (a.events.OnAdFullScreenContentFailed) a.events.OnAdFullScreenContentFailed(error);
        });
        return;
    }
    state.spent = true;
    state.openedAt = Time::UnscaledNow();
    // The screen is taken at once, before "opened" is delivered, so a second Show in the same
    // frame is refused.
    core->showingAd = self;
    core->showing = &state;
    RaiseOpened(self, state, format);
}

bool CanShow(const std::weak_ptr<Core>& weak, const ShowState& state) {
    auto core = weak.lock();
    bool can = core && !state.destroyed && !state.spent;
    Trace("can-show", state.format, can ? "true" : "false");
    return can;
}

void DestroyFullScreen(const std::weak_ptr<Core>& weak, ShowState& state) {
    if (state.destroyed) return;
    Trace("destroy", state.format);
    state.destroyed = true;
    // An advert destroyed while on screen frees the screen without a "closed" event. The
    // comparison keeps the destruction of some other advert from clearing the one showing.
    if (auto core = weak.lock(); core && core->showing == &state) {
        core->showing = nullptr;
        core->showingAd.reset();
    }
}

class StandInInterstitial final : public InterstitialAd,
                                  public std::enable_shared_from_this<StandInInterstitial> {
public:
    StandInInterstitial(std::weak_ptr<Core> core, ShowState state)
        : m_core(std::move(core)), m_state(std::move(state)) {}
    bool CanShowAd() const override { return CanShow(m_core, m_state); }
    void Show() override { ShowFullScreen(m_core, shared_from_this(), m_state); }
    void Destroy() override { DestroyFullScreen(m_core, m_state); }
    std::optional<ResponseInfo> GetResponseInfo() const override { return m_state.response; }

private:
    std::weak_ptr<Core> m_core;
    ShowState m_state;
};

class StandInRewarded final : public RewardedAd,
                              public std::enable_shared_from_this<StandInRewarded> {
public:
    StandInRewarded(std::weak_ptr<Core> core, ShowState state)
        : m_core(std::move(core)), m_state(std::move(state)) {}
    bool CanShowAd() const override { return CanShow(m_core, m_state); }
    void Show(std::function<void(const AdReward&)> onReward) override {
        // A second Show must not replace the callback of the showing in progress, which may not
        // have paid its reward yet.
        if (!m_state.spent && !m_state.destroyed) m_state.onReward = std::move(onReward);
        ShowFullScreen(m_core, shared_from_this(), m_state);
    }
    void Destroy() override { DestroyFullScreen(m_core, m_state); }
    std::optional<ResponseInfo> GetResponseInfo() const override { return m_state.response; }

private:
    std::weak_ptr<Core> m_core;
    ShowState m_state;
};

class StandInBanner final : public BannerView, public std::enable_shared_from_this<StandInBanner> {
public:
    StandInBanner(std::weak_ptr<Core> core, std::string unitId, AdSize size, AdPosition position)
        : m_core(std::move(core)),
          m_unitId(std::move(unitId)),
          m_size(size),
          m_position(position) {}

    void LoadAd(const AdRequest&) override {
        Trace("load", AdFormat::Banner, m_unitId);
        auto core = m_core.lock();
        if (!core || m_destroyed) return;
        const AdFormatProfile& format = core->profile.banner;
        // Each load outdates the one before: with requests 1 and 2 pending, the answer to 1 finds
        // m_request at 2 and is dropped without an event.
        uint64_t request = ++m_request;
        uint64_t serial = ++core->serial;
        bool fill = format.fill && !m_unitId.empty();
        AdError error{m_unitId.empty() ? 1 : format.errorCode,
                      m_unitId.empty() ? "Invalid ad unit id." : format.errorMessage,
                      Response(serial)};
        AdValue value{format.paidMicros, format.currencyCode};
        auto self = shared_from_this();
        // Fill, error and value are settled at request time, so the delivery needs nothing from
        // Core. Holding `self` keeps the banner alive until the answer arrives.
        SdkDelivery::After(format.loadSeconds, [self, request, serial, fill, error, value] {
            if (self->m_destroyed || request != self->m_request) return;
            // m_loaded and m_response are left alone here, so a failed refresh keeps the earlier
            // advert on screen.
            if (!fill) {
                Trace("load-failed", AdFormat::Banner);
                if (self->events.OnBannerAdLoadFailed) self->events.OnBannerAdLoadFailed(error);
                return;
            }
            self->m_loaded = true;
            self->m_response = Response(serial);
            Trace("loaded", AdFormat::Banner);
            if (self->events.OnBannerAdLoaded) self->events.OnBannerAdLoaded();
            SdkDelivery::After(0, [self, value] {
                if (self->m_destroyed) return;
                Trace("impression", AdFormat::Banner);
                if (self->events.OnAdImpressionRecorded) self->events.OnAdImpressionRecorded();
                Trace("paid", AdFormat::Banner);
                if (self->events.OnAdPaid) self->events.OnAdPaid(value);
            });
        });
    }
    void Destroy() override {
        if (m_destroyed) return;
        Trace("destroy", AdFormat::Banner);
        m_destroyed = true;
        m_loaded = false;
    }
    std::optional<ResponseInfo> GetResponseInfo() const override { return m_response; }

    bool OnScreen() const { return m_loaded && !m_destroyed; }
    Rect ScreenRect() const {
        Rect safe = Screen::SafeArea();
        // Sizes are scaled from 160 dots per inch: at 320 dpi a 320 by 50 banner is 640 by 100
        // pixels. In a safe area 480 wide it shrinks to 480 by 75.
        float k = Screen::Dpi() / 160;
        float w = static_cast<float>(m_size.width) * k, h = static_cast<float>(m_size.height) * k;
        if (w > safe.width && w > 0) {  // a narrow screen gets a narrower banner
            h *= safe.width / w;
            w = safe.width;
        }
        float x = safe.x + (safe.width - w) / 2;
        // y grows upwards from the bottom edge, so a top banner starts its own height below the
        // top of the safe area.
        float y = m_position == AdPosition::Bottom ? safe.y : safe.y + safe.height - h;
        return {x, y, w, h};
    }
    void Clicked() {
        if (!OnScreen()) return;
        Trace("clicked", AdFormat::Banner);
        auto self = shared_from_this();
        SdkDelivery::After(0, [self] {
            if (!self->m_destroyed && self->events.OnAdClicked) self->events.OnAdClicked();
        });
    }

private:
    std::weak_ptr<Core> m_core;
    std::string m_unitId;
    AdSize m_size;
    AdPosition m_position;
    bool m_destroyed = false;
    bool m_loaded = false;
    uint64_t m_request = 0;
    std::optional<ResponseInfo> m_response;
};

// Impl is the concrete class built and Ad the interface handed to the callback. The outcome is
// settled at request time from the profile and the unit id; only the answer is delayed.
template <class Ad, class Impl>
void LoadFullScreen(const std::shared_ptr<Core>& core, AdFormat formatKind,
                    const std::string& unitId, AdLoadCallback<Ad> onLoaded) {
    Trace("load", formatKind, unitId);
    const AdFormatProfile& format = core->Of(formatKind);
    uint64_t serial = ++core->serial;
    bool fill = format.fill && !unitId.empty();
    AdError error{unitId.empty() ? 1 : format.errorCode,
                  unitId.empty() ? "Invalid ad unit id." : format.errorMessage, Response(serial)};
    std::weak_ptr<Core> weak = core;
    SdkDelivery::After(format.loadSeconds, [weak, formatKind, unitId, serial, fill, error,
                                            onLoaded = std::move(onLoaded)] {
        if (!onLoaded) return;
        if (!fill) {
            Trace("load-failed", formatKind);
            onLoaded(nullptr, error);
            return;
        }
        ShowState state;
        state.format = formatKind;
        state.unitId = unitId;
        state.response = Response(serial);
        // Shared ownership is required here: Show calls shared_from_this, which throws on an
        // object no shared_ptr owns.
        auto ad = std::make_shared<Impl>(weak, std::move(state));
        Trace("loaded", formatKind);
        onLoaded(ad, std::nullopt);
    });
}

}  // namespace

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "advert";
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Message: " + message;
}

AdsStandIn::AdsStandIn(AdProfile profile, bool playerViews) : m_core(std::make_shared<Core>()) {
    m_core->profile = std::move(profile);
    m_core->playerViews = playerViews;
}

AdsStandIn::~AdsStandIn() = default;

AdsStandIn* AdsStandIn::Current() {
    return dynamic_cast<AdsStandIn*>(Ads::Existing());
}

const AdProfile& AdsStandIn::Profile() const {
    return m_core->profile;
}

void AdsStandIn::Initialize(std::function<void(const InitializationStatus&)> onDone) {
    if (Log::TraceEnabled()) Log::Trace("ad", "initialize sdk");
    SdkDelivery::After(m_core->profile.initializeSeconds, [onDone = std::move(onDone)] {
        if (Log::TraceEnabled()) Log::Trace("ad", "initialized sdk");
        if (onDone) onDone(InitializationStatus{});
    });
}

void AdsStandIn::LoadInterstitialAd(const std::string& unitId, const AdRequest&,
                                    AdLoadCallback<InterstitialAd> onLoaded) {
    LoadFullScreen<InterstitialAd, StandInInterstitial>(m_core, AdFormat::Interstitial, unitId,
                                                        std::move(onLoaded));
}

void AdsStandIn::LoadRewardedAd(const std::string& unitId, const AdRequest&,
                                AdLoadCallback<RewardedAd> onLoaded) {
    LoadFullScreen<RewardedAd, StandInRewarded>(m_core, AdFormat::Rewarded, unitId,
                                                std::move(onLoaded));
}

std::shared_ptr<BannerView> AdsStandIn::CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) {
    Trace("create", AdFormat::Banner, unitId);
    auto view = std::make_shared<StandInBanner>(m_core, unitId, size, position);
    auto& list = m_core->banners;
    // Expired entries are cleared on each creation, which keeps the list from growing with every
    // banner ever made. Live ones keep their order.
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }),
               list.end());
    list.push_back(view);
    return view;
}

std::optional<AdsStandIn::FullScreenView> AdsStandIn::Showing() const {
    const ShowState* s = m_core->showing;
    if (!s) return std::nullopt;
    FullScreenView view;
    view.format = s->format;
    view.earned = s->earned;
    // Only a rewarded advert has a countdown: opened at 100 with 30 seconds to view, it has 18
    // left at 112, and it stays at 0 once the time is past. Other formats report 0.
    if (s->format == AdFormat::Rewarded)
        view.secondsLeft =
            std::max(0.0, s->openedAt + m_core->profile.rewarded.viewSeconds - Time::UnscaledNow());
    return view;
}

std::vector<Rect> AdsStandIn::BannerRects() const {
    std::vector<Rect> out;
    for (auto& weak : m_core->banners)
        if (auto view = weak.lock())
            if (auto* banner = static_cast<StandInBanner*>(view.get()); banner->OnScreen())
                out.push_back(banner->ScreenRect());
    return out;
}

Result<void> AdsStandIn::CloseShowing() {
    ShowState* s = m_core->showing;
    if (!s) return MakeError("no advert is on screen");
    // `s` points into this advert, so it is held here and then by the queued event. Once `showing`
    // is cleared the screen is free, before "closed" is delivered.
    std::shared_ptr<FullScreenAd> ad = std::move(m_core->showingAd);
    m_core->showing = nullptr;
    Raise(ad, *s, "closed", [](FullScreenAd& a) {
        if (a.events.OnAdFullScreenContentClosed) a.events.OnAdFullScreenContentClosed();
    });
    return {};
}

Result<void> AdsStandIn::EarnReward() {
    ShowState* s = m_core->showing;
    if (!s || s->format != AdFormat::Rewarded) return MakeError("no rewarded advert is on screen");
    if (s->earned) return {};  // a reward is paid once per showing
    s->earned = true;
    // Moved out so that the queued event owns it; a moved-from std::function has an unspecified
    // state, hence the explicit reset.
    auto onReward = std::move(s->onReward);
    s->onReward = nullptr;
    Raise(m_core->showingAd, *s, "reward", [onReward](FullScreenAd&) {
        if (onReward) onReward(AdReward{});
    });
    return {};
}

Result<void> AdsStandIn::Click() {
    // A full-screen advert takes the click before any banner; among banners, the oldest one on
    // screen does.
    if (ShowState* s = m_core->showing) {
        Raise(m_core->showingAd, *s, "clicked", [](FullScreenAd& a) {
            if (a.events.OnAdClicked) a.events.OnAdClicked();
        });
        return {};
    }
    for (auto& weak : m_core->banners)
        if (auto view = weak.lock())
            if (auto* banner = static_cast<StandInBanner*>(view.get()); banner->OnScreen()) {
                banner->Clicked();
                return {};
            }
    return MakeError("no advert is on screen");
}

void AdsStandIn::FailNextShow() {
    m_core->failNextShow = true;
}

void AdsStandIn::Tick() {
    ShowState* s = m_core->showing;
    if (!s) return;
    const AdFormatProfile& format = m_core->Of(s->format);
    double seen = Time::UnscaledNow() - s->openedAt;
    // Runs when a player views the adverts too. The reward comes before the close below because
    // EarnReward fails once nothing is showing; one long frame can do both.
    if (s->format == AdFormat::Rewarded && !s->earned && seen >= format.viewSeconds) {
        (void)EarnReward();  // the countdown ran out: the reward is earned
    }
    if (m_core->playerViews) return;
    // With 30 seconds to view, CloseEarly closes at 15, before the reward is due; otherwise a
    // rewarded advert closes at 30.5 and an interstitial at 30.
    double closeAt = format.viewer == AdViewer::CloseEarly ? format.viewSeconds / 2
                     : s->format == AdFormat::Rewarded     ? format.viewSeconds + kCloseAfterReward
                                                           : format.viewSeconds;
    // Wait leaves the advert up until CloseShowing is called from elsewhere or the game destroys
    // it.
    if (format.viewer != AdViewer::Wait && seen >= closeAt) (void)CloseShowing();
}

}  // namespace engine
