#pragma once
// The game's one door to ads: loads and shows the banner, interstitials and rewarded videos
// through the Java part, and holds the listener the exported ad callbacks report to.
/// Main thread for the ad calls; the listener is read from whatever thread Java reports on.

#include <atomic>
#include <string>

class AdmobListener;

class AdmobHelper {
public:
    /// Created on first use (from any thread) and never destroyed.
    static AdmobHelper* getInstance();

    virtual ~AdmobHelper() = default;
    virtual AdmobListener* getListener();
    /// Not owned: the listener must outlive every ad callback (the game's is never deleted).
    virtual void setListener(AdmobListener* listener);

    static void loadBannerAd(const std::string& unitId);
    static void loadInterstitialAd(const std::string& unitId);
    static void showBanner(bool visible);
    /// Java decides what to do when no interstitial is ready.
    static void showInterstitial();
    static void showRewardAd();
    /// False without the Java part.
    static bool isRewardLoaded();

private:
    AdmobHelper() = default;

    std::atomic<AdmobListener*> listener_{nullptr};
};
