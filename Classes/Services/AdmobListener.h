#pragma once
// What the Java ad code reports back. The rewarded-video events must be handled by every
// listener; the banner and interstitial events, each with a text from Java, default to nothing.
/// Called on whatever thread Java reports on, not handed over to the main thread.

#include <string>

class AdmobListener {
public:
    virtual ~AdmobListener() = default;

    virtual void onRewarded() = 0;
    virtual void onRewardedVideoAdClosed() = 0;
    virtual void onRewardedVideoAdFailedToLoad() = 0;
    virtual void onRewardedVideoAdLoaded() = 0;
    virtual void onRewardedVideoAdOpened() = 0;
    virtual void onRewardedVideoStarted() = 0;
    virtual void onRewardedVideoAdLeftApplication() = 0;

    virtual void onAdClosed(const std::string&) {}
    virtual void onAdFailedToLoad(const std::string&) {}
    virtual void onAdLeftApplication(const std::string&) {}
    virtual void onAdOpened(const std::string&) {}
    virtual void onAdLoaded(const std::string&) {}
    virtual void onAdClicked(const std::string&) {}
    virtual void onAdImpression(const std::string&) {}
};
