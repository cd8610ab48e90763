#pragma once
// The game's ad listener: logs every ad event and shows a rewarded video as soon as Java reports
// one loaded.

#include "Services/AdmobListener.h"

class MyAdmobListener : public AdmobListener {
public:
    void onRewarded() override;
    void onRewardedVideoAdClosed() override;
    void onRewardedVideoAdFailedToLoad() override;
    void onRewardedVideoAdLoaded() override;
    void onRewardedVideoAdOpened() override;
    void onRewardedVideoStarted() override;
    void onRewardedVideoAdLeftApplication() override;

    void onAdClosed(const std::string& text) override;
    void onAdFailedToLoad(const std::string& text) override;
    void onAdLeftApplication(const std::string& text) override;
    void onAdOpened(const std::string& text) override;
    void onAdLoaded(const std::string& text) override;
    void onAdClicked(const std::string& text) override;
    void onAdImpression(const std::string& text) override;
};
