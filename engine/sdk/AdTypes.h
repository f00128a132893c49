// The records the advertising SDK hands back and forth: requests, errors, paid values,
// rewards, response information, the banner's size and place, and the events of an advert.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded };
// "banner", "interstitial", "rewarded": the format word of the advert trace lines.
const char* AdFormatName(AdFormat format);

// A default request; nothing of it is set by the game.
struct AdRequest {};

struct InitializationStatus {};

// What the serving network said about one response.
struct ResponseInfo {
    std::string text;
    const std::string& ToString() const { return text; }
};

struct AdError {
    int code = 0;
    std::string message;
    std::optional<ResponseInfo> response;
    int GetCode() const { return code; }
    const std::string& GetMessage() const { return message; }
    // "Code: 3, Message: No fill."
    std::string ToString() const;
};

struct AdValue {
    int64_t value = 0;  // micros of the currency
    std::string currencyCode;
};

struct AdReward {
    std::string type = "coins";
    int amount = 1;
};

// Width x height in the SDK's density-independent units (1/160 inch).
struct AdSize {
    int width = 320, height = 50;
    static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Bottom, Top };

// Events of a loaded full-screen advert; an unset handler is skipped.
struct FullScreenAdEvents {
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

struct BannerViewEvents {
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
};

}  // namespace engine
