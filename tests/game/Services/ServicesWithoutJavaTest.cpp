// On the desktop there is no Java part: every service call must be harmless and give its default.

#include "Services/AdmobHelper.h"
#include "Services/MyAdmobListener.h"
#include "Services/NativeUtils.h"
#include "Services/ServiceSettings.h"

#include <pk/base/Log.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Gathers what the code under test logs in `lines`. The sink captures `this`, so TearDown has to
// replace it before the fixture is destroyed; a line logged later would be added to a vector that
// no longer exists.
class ServicesWithoutJavaTest : public ::testing::Test {
protected:
    void SetUp() override {
        pk::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { pk::setLogSink({}); }

    std::vector<std::string> lines;
};

TEST_F(ServicesWithoutJavaTest, EveryCallGivesItsDefault) {
    // The two queries have a result to compare, false. The void calls around them have none, so
    // they pass by returning without a crash or an exception.
    EXPECT_FALSE(NativeUtils::isSignedIn());
    NativeUtils::signIn();
    NativeUtils::showLeaderboards();
    NativeUtils::submitScore(ServiceSettings::leaderboardId(0), -5);
    NativeUtils::rateApp();
    NativeUtils::openURL(ServiceSettings::MORE_GAMES_LINK);
    NativeUtils::googleTracking("ux", "smainmenu_button_share", 0);
    NativeUtils::shareGame("Plonkit!", "text", "");
    AdmobHelper::loadBannerAd(ServiceSettings::BANNER_AD_UNIT_ID);
    AdmobHelper::loadInterstitialAd(ServiceSettings::INTERSTITIAL_AD_UNIT_ID);
    AdmobHelper::showBanner(true);
    AdmobHelper::showInterstitial();
    AdmobHelper::showRewardAd();
    EXPECT_FALSE(AdmobHelper::isRewardLoaded());
}

TEST_F(ServicesWithoutJavaTest, ShowBannerLogsEvenWithoutJava) {
    AdmobHelper::showBanner(false);
    // Stops the test here when nothing was logged, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), std::string(ServiceSettings::ADS_LOG_PREFIX) + "AdmobHelper showBanner visible 0");
}

TEST_F(ServicesWithoutJavaTest, MyAdmobListenerLogsALoadedVideoAndShowsNothing) {
    MyAdmobListener listener;
    listener.onRewardedVideoAdLoaded();
    listener.onAdFailedToLoad("no fill");
    // The first line must come from the loaded video and the last from the failed ad. Lines
    // between them are allowed and not compared.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), std::string(ServiceSettings::ADS_LOG_PREFIX) + "MyAdmobListener onRewardedVideoAdLoaded");
    EXPECT_EQ(lines.back(), std::string(ServiceSettings::ADS_LOG_PREFIX) + "MyAdmobListener onAdFailedToLoad :no fill");
}

TEST(ServiceSettingsTest, EachModeHasItsOwnLeaderboardAndOtherValuesNone) {
    std::set<std::string> ids;
    for (int mode = 0; mode < 4; ++mode) {
        // Has to stop the test on null, since building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(ServiceSettings::leaderboardId(mode), nullptr) << mode;
        ids.insert(ServiceSettings::leaderboardId(mode));
    }
    // A set drops duplicates, so two modes sharing an id would leave fewer than 4 entries.
    EXPECT_EQ(ids.size(), 4u);
    // The values just outside 0 to 3 on both sides, and one far beyond.
    for (int mode : {-1, 4, 99}) EXPECT_EQ(ServiceSettings::leaderboardId(mode), nullptr) << mode;
}

} // namespace
