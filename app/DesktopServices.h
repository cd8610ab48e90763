#pragma once
// The service calls on the desktop, behind the game's NativeUtils. In a window: sharing puts the
// text on the clipboard, rating and more games open their links in the default browser, game
// services say in one note of the log that they are not here. Headless: nothing is ever opened (the
// game's record of the calls is what scripts read).

#include "Services/NativeUtils.h"
#include "Services/PlatformServices.h"

#include <filesystem>

class HeadlessServices : public PlatformServices {
public:
    bool isSignedIn() override { return false; }
    void signIn() override {}
    void showLeaderboards() override {}
    void submitScore(const std::string&, int64_t) override {}
    bool rateApp() override { return true; }
    void openURL(const std::string&) override {}
    void googleTracking(const std::string&, const std::string&, int64_t) override {}
    void shareGame(const std::string&, const std::string&, const std::string&) override {}
};

#ifdef PK_HAS_SDL
class WindowServices : public PlatformServices {
public:
    /// The browser's output goes to `browserOutput` (the run's log); empty: nowhere.
    explicit WindowServices(std::filesystem::path browserOutput = {}) : browserOutput_(std::move(browserOutput)) {}
    bool isSignedIn() override { return false; }
    void signIn() override;
    void showLeaderboards() override;
    void submitScore(const std::string& leaderboardId, int64_t score) override;
    bool rateApp() override;
    void openURL(const std::string& link) override;
    void googleTracking(const std::string&, const std::string&, int64_t) override {}
    void shareGame(const std::string& title, const std::string& text, const std::string& extra) override;

private:
    bool openLink(const std::string& link);

    std::filesystem::path browserOutput_;
};
#endif

/// Installs the services into NativeUtils for as long as it lives.
class ServicesInstalled {
public:
    explicit ServicesInstalled(PlatformServices& services) { NativeUtils::setPlatform(&services); }
    ~ServicesInstalled() { NativeUtils::setPlatform(nullptr); }
    ServicesInstalled(const ServicesInstalled&) = delete;
    ServicesInstalled& operator=(const ServicesInstalled&) = delete;
};
