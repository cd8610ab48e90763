/*
 * Forwards ad requests to static methods of one Java class and keeps the pointer to the listener
 * that receives the events. The two directions are independent: the request functions are static
 * and never touch the instance, which holds nothing but the listener. The FloorHooks functions add
 * an entry to the ServiceCalls record before they forward.
 */
#include "Services/AdmobHelper.h"

#include "Core/FloorHooks.h"
#include "Services/JavaCalls.h"
#include "Services/ServiceCalls.h"
#include "Services/ServiceSettings.h"

#include <pk/base/Log.h>

namespace {

constexpr const char* ADMOB_HELPER_CLASS = "com/googleplay/services/AdmobHelper";

} // namespace

AdmobHelper* AdmobHelper::getInstance() {
    // The language runs this initialisation once even when threads race for it. Holding a pointer
    // means no destructor runs at exit, so a late callback still finds the object.
    static AdmobHelper* instance = new AdmobHelper();
    return instance;
}

AdmobListener* AdmobHelper::getListener() { return listener_.load(); }

// The atomic store pairs with the load in getListener: a Java thread that sees the new pointer
// also sees the listener as it was built before.
void AdmobHelper::setListener(AdmobListener* listener) { listener_.store(listener); }

void AdmobHelper::loadBannerAd(const std::string& unitId) {
    JavaCalls::jniCommonVoidCall("LoadBannerAd", ADMOB_HELPER_CLASS, unitId.c_str());
}

void AdmobHelper::loadInterstitialAd(const std::string& unitId) {
    JavaCalls::jniCommonVoidCall("LoadInterstitialAd", ADMOB_HELPER_CLASS, unitId.c_str());
}

void AdmobHelper::showBanner(bool visible) {
    pk::log("%sAdmobHelper showBanner visible %d", ServiceSettings::ADS_LOG_PREFIX, visible ? 1 : 0);
    JavaCalls::jniCommonVoidCall("ShowBanner", ADMOB_HELPER_CLASS, visible);
}

void AdmobHelper::showInterstitial() {
    pk::log("%sAdmobHelper showInterstitial", ServiceSettings::ADS_LOG_PREFIX);
    JavaCalls::jniCommonVoidCall("ShowInterstitial", ADMOB_HELPER_CLASS);
}

void AdmobHelper::showRewardAd() { JavaCalls::jniCommonVoidCall("ShowRewardVideo", ADMOB_HELPER_CLASS); }

bool AdmobHelper::isRewardLoaded() { return JavaCalls::jniCommonBoolCall("IsRewardLoaded", ADMOB_HELPER_CLASS); }

// What the game manager asks of the ad bridge.
namespace FloorHooks {
// The game manager's showAds, hideAds and showFullAds, recorded under those names.
void showBanner(bool visible) {
    // Recorded first, so the request is visible even where there is no Java part to carry it out.
    ServiceCalls::record(visible ? "showAds" : "hideAds");
    AdmobHelper::showBanner(visible);
}

void showInterstitial() {
    ServiceCalls::record("showFullAds");
    AdmobHelper::showInterstitial();
}
} // namespace FloorHooks
