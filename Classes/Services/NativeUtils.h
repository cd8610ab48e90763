#pragma once
// The game's service calls: game services, rating, links, sharing and analytics. Each call is
// recorded (ServiceCalls) and handed to the platform's services: the Java part unless the
// program installed others (the desktop's).
/// Main thread only. Without the Java part each call does nothing and `isSignedIn` answers false.

#include <cstdint>
#include <string>

class PlatformServices;

class NativeUtils {
public:
    /// Not owned; must outlive its use. Null goes back to the Java part.
    static void setPlatform(PlatformServices* platform);

    static bool isSignedIn();
    static void signIn();
    static void showLeaderboards();
    static void submitScore(const std::string& leaderboardId, int64_t score);
    /// True when the store page opened; the Java part opens it itself, so there it is always true.
    static bool rateApp();
    static void openURL(const std::string& link);
    /// Also writes the action to the log.
    static void googleTracking(const std::string& category, const std::string& action, int64_t value);
    static void shareGame(const std::string& title, const std::string& text, const std::string& extra);
};
