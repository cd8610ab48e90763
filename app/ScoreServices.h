#pragma once
// The game services of a configured score service, in front of the platform's own: the player
// counts as signed in, "rank" opens the service's page, and the game's replay goes to the
// service once the game is lost. A replay the service cannot take now waits in the outbox, a
// folder beside the saved games, and goes, oldest first, with the next run's start or before the
// next game's submission.

#include "GameReplay.h"

#include "Services/PlatformServices.h"

#include <functional>
#include <string>

class ScoreServices : public PlatformServices {
public:
    /// `frames` tells how many frames the game has run; `inner` serves everything else.
    ScoreServices(PlatformServices& inner, std::string url, GameReplay& replay, std::function<unsigned long()> frames);

    bool isSignedIn() override { return true; }
    void signIn() override;
    void showLeaderboards() override;
    void submitScore(const std::string& leaderboardId, int64_t score) override;
    bool rateApp() override { return inner_.rateApp(); }
    void openURL(const std::string& link) override { inner_.openURL(link); }
    void googleTracking(const std::string& category, const std::string& action, int64_t value) override {
        inner_.googleTracking(category, action, value);
    }
    void shareGame(const std::string& title, const std::string& text, const std::string& extra) override {
        inner_.shareGame(title, text, extra);
    }

    /// True while the game being played can still be sent: not sent yet, and replayable.
    bool gameInProgress() const { return sentGame_ != replay_.games() && replay_.replayable(); }

    /// The outbox's folder in the writable directory.
    static constexpr const char* OUTBOX = "scores-outbox";
    /// The install's player key, made on first use; the service keeps only its hash.
    static constexpr const char* PLAYER_KEY_FILE = "player.key";

private:
    /// Sends the queued games, oldest first; false when one could not go, and with it the rest.
    bool sendOutbox();
    /// True when the replay is done with: ranked, or refused for good.
    bool send(const std::string& body);
    std::string playerKey();

    PlatformServices& inner_;
    std::string url_;
    GameReplay& replay_;
    std::function<unsigned long()> frames_;
    /// The game of the run last sent (GameReplay::games()); 0 before the first.
    unsigned sentGame_ = 0;
};
