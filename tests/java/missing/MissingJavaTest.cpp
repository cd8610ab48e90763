// The Java part here is an older one: NativeUtils offers only gameServicesSignIn and a
// submitScore of another signature, and there is no AdmobHelper class.

#include "JavaTestHost.h"

#include "Services/AdmobHelper.h"
#include "Services/MyAdmobListener.h"
#include "Services/NativeUtils.h"

namespace {

using Calls = std::vector<std::string>;

class MissingJavaTest : public JavaTest {};

TEST_F(MissingJavaTest, MissingNativeUtilsMethodsAreSkippedAndThePresentOneStillWorks) {
    // Java would answer true, so the false below can come only from the lookup that failed.
    java.setFlag("signedIn", true);
    EXPECT_FALSE(NativeUtils::isSignedIn());
    NativeUtils::showLeaderboards();
    // Java has a method of this name here, but a lookup matches name and signature together, so
    // the call must be skipped and not made with the wrong arguments.
    NativeUtils::submitScore("b", -5);
    NativeUtils::rateApp();
    NativeUtils::openURL("https://example.org");
    NativeUtils::googleTracking("ux", "smainmenu_button_rank", 0);
    NativeUtils::shareGame("Plonkit!", "text", "");
    // Called last on purpose of the check: it would fail if one of the failed lookups before it
    // had left an exception pending.
    NativeUtils::signIn();
    EXPECT_EQ(java.takeCalls(), Calls{"gameServicesSignIn()"});
    EXPECT_TRUE(log.contains("NativeUtils.isSignedIn()Z not found"));
    EXPECT_TRUE(log.contains("NativeUtils.submitScore(Ljava/lang/String;J)V not found"));
}

TEST_F(MissingJavaTest, AMissingAdmobHelperClassGivesDefaults) {
    // Set to true so that the default of false can't be mistaken for Java's own answer.
    java.setFlag("rewardLoaded", true);
    AdmobHelper::loadBannerAd("ca-app-pub-1/2");
    AdmobHelper::loadInterstitialAd("ca-app-pub-1/3");
    AdmobHelper::showBanner(true);
    AdmobHelper::showInterstitial();
    AdmobHelper::showRewardAd();
    EXPECT_FALSE(AdmobHelper::isRewardLoaded());
    // Compares with an empty list, so a call that reached Java by any route would show.
    EXPECT_EQ(java.takeCalls(), Calls{});
    EXPECT_TRUE(log.contains("class com/googleplay/services/AdmobHelper not found"));
    EXPECT_TRUE(log.contains("AdmobHelper showBanner visible 1")) << "the log line comes even without Java";
}

TEST_F(MissingJavaTest, MyAdmobListenerShowsNothingWhenTheAdCodeIsMissing) {
    MyAdmobListener mine;
    AdmobHelper::getInstance()->setListener(&mine);
    // With a reward reported as loaded, the listener would go on to show the video if its calls
    // could reach Java.
    java.setFlag("rewardLoaded", true);
    java.fire("nativeRewardedVideoAdLoaded", std::nullopt);
    // Repeated on a new Java thread, where the failed class lookup must be just as harmless.
    java.fire("nativeRewardedVideoAdLoaded", std::nullopt, true);
    EXPECT_EQ(java.takeCalls(), Calls{});
    EXPECT_TRUE(log.contains("MyAdmobListener onRewardedVideoAdLoaded"));
}

} // namespace
