#pragma once
// The game's service calls in the page, handed to its services layer (page-services.js): sharing
// through the Web Share API or the clipboard, the store and more games in a new tab, and a short
// notice for leaderboards, which a configured score service may take over there.

#include "Services/PlatformServices.h"

class WebServices : public PlatformServices {
public:
    bool isSignedIn() override { return false; }
    void signIn() override;
    void showLeaderboards() override;
    void submitScore(const std::string& leaderboardId, int64_t score) override;
    bool rateApp() override;
    void openURL(const std::string& link) override;
    void googleTracking(const std::string&, const std::string&, int64_t) override {}
    void shareGame(const std::string& title, const std::string& text, const std::string& extra) override;
};
