/*
 * Hands the game's service calls to whichever platform object is installed, or to a Java-backed
 * one when none is. Each public method first adds the call to the ServiceCalls record and then
 * forwards it through platform(), so the record fills in the same way whichever object answers.
 * The Java-backed class turns each call into a static Java method looked up by name.
 */
#include "Services/NativeUtils.h"

#include "Services/JavaCalls.h"
#include "Services/PlatformServices.h"
#include "Services/ServiceCalls.h"

#include <pk/base/Log.h>

namespace {

constexpr const char* NATIVE_UTILS_CLASS = "com/googleplay/services/NativeUtils";

// The phone's services: static methods of the Java part, by name and signature.
class JavaServices : public PlatformServices {
public:
    bool isSignedIn() override { return JavaCalls::jniCommonBoolCall("isSignedIn", NATIVE_UTILS_CLASS); }
    // The Java name differs from this one, as openURL's does. The strings are matched only at run
    // time, and a name Java lacks makes the call do nothing, so change both sides together.
    void signIn() override { JavaCalls::jniCommonVoidCall("gameServicesSignIn", NATIVE_UTILS_CLASS); }
    void showLeaderboards() override { JavaCalls::jniCommonVoidCall("showLeaderboards", NATIVE_UTILS_CLASS); }
    void submitScore(const std::string& leaderboardId, int64_t score) override {
        JavaCalls::jniCommonVoidCall("submitScore", NATIVE_UTILS_CLASS, leaderboardId.c_str(), score);
    }
    bool rateApp() override {
        JavaCalls::jniCommonVoidCall("rateApp", NATIVE_UTILS_CLASS);
        // The Java call returns nothing, so true means only that it was asked.
        return true;
    }
    void openURL(const std::string& link) override {
        JavaCalls::jniCommonVoidCall("openLink", NATIVE_UTILS_CLASS, link.c_str());
    }
    void googleTracking(const std::string& category, const std::string& action, int64_t value) override {
        JavaCalls::jniCommonVoidCall("googleTracking", NATIVE_UTILS_CLASS, category.c_str(), action.c_str(), value);
    }
    void shareGame(const std::string& title, const std::string& text, const std::string& extra) override {
        JavaCalls::jniCommonVoidCall("shareGame", NATIVE_UTILS_CLASS, title.c_str(), text.c_str(), extra.c_str());
    }
};

// Returns a reference to the pointer, so setPlatform can assign through it.
PlatformServices*& installed() {
    static PlatformServices* platform = nullptr;
    return platform;
}

// Chosen afresh on each call, so a platform installed later takes effect from the next call on.
PlatformServices& platform() {
    static JavaServices java;
    PlatformServices* chosen = installed();
    return chosen ? *chosen : java;
}

} // namespace

void NativeUtils::setPlatform(PlatformServices* chosen) { installed() = chosen; }

bool NativeUtils::isSignedIn() {
    ServiceCalls::record("isSignedIn");
    return platform().isSignedIn();
}

void NativeUtils::signIn() {
    ServiceCalls::record("signIn");
    platform().signIn();
}

void NativeUtils::showLeaderboards() {
    ServiceCalls::record("showLeaderboards");
    platform().showLeaderboards();
}

void NativeUtils::submitScore(const std::string& leaderboardId, int64_t score) {
    // Arguments are kept as text: a score of 1200 is recorded as "1200".
    ServiceCalls::record("submitScore", {leaderboardId, std::to_string(score)});
    platform().submitScore(leaderboardId, score);
}

bool NativeUtils::rateApp() {
    ServiceCalls::record("rateApp");
    return platform().rateApp();
}

void NativeUtils::openURL(const std::string& link) {
    ServiceCalls::record("openURL", {link});
    platform().openURL(link);
}

void NativeUtils::googleTracking(const std::string& category, const std::string& action, int64_t value) {
    pk::log("googleTracking %s", action.c_str());
    ServiceCalls::record("googleTracking", {category, action, std::to_string(value)});
    platform().googleTracking(category, action, value);
}

void NativeUtils::shareGame(const std::string& title, const std::string& text, const std::string& extra) {
    ServiceCalls::record("shareGame", {title, text, extra});
    platform().shareGame(title, text, extra);
}
