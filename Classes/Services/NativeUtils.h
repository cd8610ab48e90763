#pragma once
// The game's calls into the Java part for game services, rating, links, sharing and analytics.
/// Main thread only. Without the Java part each call does nothing and `isSignedIn` answers false.

#include <cstdint>
#include <string>

class NativeUtils {
public:
    static bool isSignedIn();
    static void signIn();
    static void showLeaderboards();
    static void submitScore(const std::string& leaderboardId, int64_t score);
    static void rateApp();
    static void openURL(const std::string& link);
    /// Also writes the action to the log.
    static void googleTracking(const std::string& category, const std::string& action, int64_t value);
    static void shareGame(const std::string& title, const std::string& text, const std::string& extra);
};
