// NativeUtils hands every call to the platform's services the program installed, records it
// with its arguments, and goes back to the Java part when they are taken away.

#include "Services/NativeUtils.h"
#include "Services/PlatformServices.h"
#include "Services/ServiceCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each override adds one string to `heard`, so a single vector shows order and arguments together.
// Both yes-or-no questions answer true, the opposite of what the last check in the test expects
// from the Java part.
class TalliedServices : public PlatformServices {
public:
    bool isSignedIn() override {
        heard.push_back("isSignedIn");
        return true;
    }
    void signIn() override { heard.push_back("signIn"); }
    void showLeaderboards() override { heard.push_back("showLeaderboards"); }
    void submitScore(const std::string& id, int64_t score) override {
        heard.push_back(id + " " + std::to_string(score));
    }
    bool rateApp() override {
        heard.push_back("rateApp");
        return true;
    }
    void openURL(const std::string& link) override { heard.push_back(link); }
    void googleTracking(const std::string& category, const std::string& action, int64_t value) override {
        heard.push_back(category + " " + action + " " + std::to_string(value));
    }
    // The bars keep an empty part visible: "Plonkit!", "text" and "" become "Plonkit!|text|".
    void shareGame(const std::string& title, const std::string& text, const std::string& extra) override {
        heard.push_back(title + "|" + text + "|" + extra);
    }
    std::vector<std::string> heard;
};

// One call of each of the eight operations. Both expected lists in the test follow this order and
// these arguments, so a change here has to be made there too.
void callEveryService() {
    NativeUtils::isSignedIn();
    NativeUtils::signIn();
    NativeUtils::showLeaderboards();
    NativeUtils::submitScore("board", -7);
    NativeUtils::rateApp();
    NativeUtils::openURL("https://example.org/more");
    NativeUtils::googleTracking("ux", "smainmenu_button_rank", 0);
    NativeUtils::shareGame("Plonkit!", "text", "");
}

TEST(PlatformServicesTest, EveryCallReachesTheInstalledServicesAndIsRecorded) {
    ServiceCalls::clear();
    TalliedServices services;
    NativeUtils::setPlatform(&services);
    EXPECT_TRUE(NativeUtils::isSignedIn());
    // Drops the record of the question just asked, while `heard` keeps it. That is why
    // "isSignedIn" stands twice in the list of heard calls and once in `expected`.
    ServiceCalls::clear();
    callEveryService();
    // The services are a local of this test, so they are taken away before they go out of scope.
    NativeUtils::setPlatform(nullptr);
    EXPECT_EQ(services.heard,
              (std::vector<std::string>{"isSignedIn", "isSignedIn", "signIn", "showLeaderboards", "board -7", "rateApp",
                                        "https://example.org/more", "ux smainmenu_button_rank 0", "Plonkit!|text|"}));
    const std::vector<ServiceCall> expected = {
        {"isSignedIn", {}},
        {"signIn", {}},
        {"showLeaderboards", {}},
        {"submitScore", {"board", "-7"}},
        {"rateApp", {}},
        {"openURL", {"https://example.org/more"}},
        {"googleTracking", {"ux", "smainmenu_button_rank", "0"}},
        {"shareGame", {"Plonkit!", "text", ""}},
    };
    EXPECT_EQ(ServiceCalls::recorded(), expected);

    callEveryService();
    // One question plus eight calls made 9 entries before the services were taken away; the second
    // round must add none.
    EXPECT_EQ(services.heard.size(), 9u) << "taken away: the Java part answers again";
    EXPECT_FALSE(NativeUtils::isSignedIn());
    ServiceCalls::clear();
}

} // namespace
