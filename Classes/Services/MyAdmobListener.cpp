/*
 * Answers ad events with a log line each; only the loaded event of a rewarded video does more. The
 * event arrives from the exported callbacks through the listener pointer in AdmobHelper, and that
 * one handler goes back through AdmobHelper to show the video. The class has no state, so events
 * may come in any order.
 */
#include "Services/MyAdmobListener.h"

#include "Services/AdmobHelper.h"
#include "Services/ServiceSettings.h"

#include <pk/base/Log.h>

namespace {

void logEvent(const char* event) { pk::log("%sMyAdmobListener %s", ServiceSettings::ADS_LOG_PREFIX, event); }

// The text follows " :" after the event name; c_str() is needed because %s cannot take a
// std::string.
void logEvent(const char* event, const std::string& text) {
    pk::log("%sMyAdmobListener %s :%s", ServiceSettings::ADS_LOG_PREFIX, event, text.c_str());
}

} // namespace

// The log says "onReward", without the "ed" of the method name, which matters when searching the
// log. Nothing is granted to the player here.
void MyAdmobListener::onRewarded() { logEvent("onReward"); }
void MyAdmobListener::onRewardedVideoAdClosed() { logEvent("onRewardedVideoAdClosed"); }
void MyAdmobListener::onRewardedVideoAdFailedToLoad() { logEvent("onRewardedVideoAdFailedToLoad"); }
void MyAdmobListener::onRewardedVideoAdOpened() { logEvent("onRewardedVideoAdOpened"); }
void MyAdmobListener::onRewardedVideoStarted() { logEvent("onRewardedVideoStarted"); }
void MyAdmobListener::onRewardedVideoAdLeftApplication() { logEvent("onRewardedVideoAdLeftApplication"); }

// The game never asks for a rewarded video; one that loads anyway is shown at once.
void MyAdmobListener::onRewardedVideoAdLoaded() {
    logEvent("onRewardedVideoAdLoaded");
    // Java is asked again before showing; a missing method or an exception answers false, and then
    // nothing is shown.
    if (AdmobHelper::isRewardLoaded()) AdmobHelper::showRewardAd();
}

void MyAdmobListener::onAdClosed(const std::string& text) { logEvent("onAdClosed", text); }
void MyAdmobListener::onAdFailedToLoad(const std::string& text) { logEvent("onAdFailedToLoad", text); }
void MyAdmobListener::onAdLeftApplication(const std::string& text) { logEvent("onAdLeftApplication", text); }
void MyAdmobListener::onAdOpened(const std::string& text) { logEvent("onAdOpened", text); }
void MyAdmobListener::onAdLoaded(const std::string& text) { logEvent("onAdLoaded", text); }
void MyAdmobListener::onAdClicked(const std::string& text) { logEvent("onAdClicked", text); }
void MyAdmobListener::onAdImpression(const std::string& text) { logEvent("onAdImpression", text); }
