#include "JavaTestHost.h"

#include "Services/AdmobHelper.h"
#include "Services/MyAdmobListener.h"
#include "Services/ServiceSettings.h"

namespace {

using Calls = std::vector<std::string>;

class AdmobHelperTest : public JavaTest {};

// `reached` is the Java method's name with its arguments in brackets, so showBanner(true) must be
// recorded as "ShowBanner(true)". The list has to hold that one call and no other.
TEST_F(AdmobHelperTest, EveryOperationReachesItsJavaMethodWithItsArguments) {
    const struct {
        const char* name;
        std::function<void()> call;
        std::string reached;
    } cases[] = {
        {"loadBannerAd", [] { AdmobHelper::loadBannerAd(ServiceSettings::BANNER_AD_UNIT_ID); },
         std::string("LoadBannerAd(") + ServiceSettings::BANNER_AD_UNIT_ID + ")"},
        {"loadInterstitialAd", [] { AdmobHelper::loadInterstitialAd("ca-app-pub-1/2"); },
         "LoadInterstitialAd(ca-app-pub-1/2)"},
        {"showBanner true", [] { AdmobHelper::showBanner(true); }, "ShowBanner(true)"},
        {"showBanner false", [] { AdmobHelper::showBanner(false); }, "ShowBanner(false)"},
        {"showInterstitial", [] { AdmobHelper::showInterstitial(); }, "ShowInterstitial()"},
        {"showRewardAd", [] { AdmobHelper::showRewardAd(); }, "ShowRewardVideo()"},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_EQ(java.takeCalls(), Calls{c.reached}) << c.name;
    }
}

TEST_F(AdmobHelperTest, IsRewardLoadedAnswersWhatJavaAnswers) {
    // Both answers are tried because a fixed answer would pass one of them. Each question must
    // also reach Java anew.
    for (bool loaded : {true, false}) {
        java.setFlag("rewardLoaded", loaded);
        EXPECT_EQ(AdmobHelper::isRewardLoaded(), loaded);
        EXPECT_EQ(java.takeCalls(), Calls{"IsRewardLoaded()"});
    }
}

// Java throws here, so the order of the two log lines shows which came first.
TEST_F(AdmobHelperTest, ShowBannerAndShowInterstitialLogBeforeCallingJava) {
    // `line` is the whole message after the prefix, with the flag written as 1 or 0. `method` is
    // only a part of the second line and includes the JNI signature: (Z)V takes a boolean and
    // returns nothing.
    const struct {
        std::function<void()> call;
        const char* line;
        const char* method;
    } cases[] = {
        {[] { AdmobHelper::showBanner(true); }, "AdmobHelper showBanner visible 1", "ShowBanner(Z)V threw"},
        {[] { AdmobHelper::showBanner(false); }, "AdmobHelper showBanner visible 0", "ShowBanner(Z)V threw"},
        {[] { AdmobHelper::showInterstitial(); }, "AdmobHelper showInterstitial", "ShowInterstitial()V threw"},
    };
    for (const auto& c : cases) {
        pktest::LogCapture lines;
        // Arms a single call, so it is repeated for each case.
        java.throwOnNextCall();
        c.call();
        // Stops the test here if a line is missing, since both are read by index below.
        ASSERT_EQ(lines.lines().size(), 2u) << c.line;
        EXPECT_EQ(lines.lines()[0], std::string(ServiceSettings::ADS_LOG_PREFIX) + c.line);
        EXPECT_NE(lines.lines()[1].find(c.method), std::string::npos) << lines.lines()[1];
    }
    java.takeCalls();
}

TEST_F(AdmobHelperTest, IsOneInstanceHoldingTheInstalledListener) {
    AdmobHelper* helper = AdmobHelper::getInstance();
    EXPECT_EQ(helper, AdmobHelper::getInstance());
    // Holds because SetUp removed any listener an earlier test had installed.
    EXPECT_EQ(helper->getListener(), nullptr);
    MyAdmobListener listener;
    helper->setListener(&listener);
    EXPECT_EQ(AdmobHelper::getInstance()->getListener(), &listener);
}

} // namespace
