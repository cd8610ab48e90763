#pragma once
// What the platform does for the game's service calls (NativeUtils): game services, rating,
// links, sharing and analytics. On the phone that is the Java part; a desktop program installs
// its own, so the game calls the same NativeUtils operations everywhere.

#include <cstdint>
#include <string>

class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    virtual bool isSignedIn() = 0;
    virtual void signIn() = 0;
    virtual void showLeaderboards() = 0;
    virtual void submitScore(const std::string& leaderboardId, int64_t score) = 0;
    /// True when the store page opened (a browser may block the tab).
    virtual bool rateApp() = 0;
    virtual void openURL(const std::string& link) = 0;
    virtual void googleTracking(const std::string& category, const std::string& action, int64_t value) = 0;
    virtual void shareGame(const std::string& title, const std::string& text, const std::string& extra) = 0;
};
