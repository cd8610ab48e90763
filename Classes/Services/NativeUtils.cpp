#include "Services/NativeUtils.h"

#include "Services/JavaCalls.h"

#include <pk/base/Log.h>

namespace {

constexpr const char* NativeUtilsClass = "com/googleplay/services/NativeUtils";

} // namespace

bool NativeUtils::isSignedIn() { return JavaCalls::jniCommonBoolCall("isSignedIn", NativeUtilsClass); }

void NativeUtils::signIn() { JavaCalls::jniCommonVoidCall("gameServicesSignIn", NativeUtilsClass); }

void NativeUtils::showLeaderboards() { JavaCalls::jniCommonVoidCall("showLeaderboards", NativeUtilsClass); }

void NativeUtils::submitScore(const std::string& leaderboardId, int64_t score) {
    JavaCalls::jniCommonVoidCall("submitScore", NativeUtilsClass, leaderboardId.c_str(), score);
}

void NativeUtils::rateApp() { JavaCalls::jniCommonVoidCall("rateApp", NativeUtilsClass); }

void NativeUtils::openURL(const std::string& link) {
    JavaCalls::jniCommonVoidCall("openLink", NativeUtilsClass, link.c_str());
}

void NativeUtils::googleTracking(const std::string& category, const std::string& action, int64_t value) {
    pk::log("googleTracking %s", action.c_str());
    JavaCalls::jniCommonVoidCall("googleTracking", NativeUtilsClass, category.c_str(), action.c_str(), value);
}

void NativeUtils::shareGame(const std::string& title, const std::string& text, const std::string& extra) {
    JavaCalls::jniCommonVoidCall("shareGame", NativeUtilsClass, title.c_str(), text.c_str(), extra.c_str());
}
