#pragma once
// The services a frontend installs into the game: the platform's own, behind a score service
// when the command line names one; and the replay of each game that the service is sent: begun
// with the mode's best as the game's play screen is built, and with where the game's generators
// stand as it enters (for the run's first game, where --best and --random-state put them).

#include "DesktopServices.h"
#include "GameReplay.h"
#include "Options.h"
#include "ScoreServices.h"

#include "Core/GameTables.h"

#include <functional>
#include <optional>

class ServiceStack {
public:
    ServiceStack(PlatformServices& platform, const Options& options, std::function<unsigned long()> frames);
    ~ServiceStack();
    ServiceStack(const ServiceStack&) = delete;
    ServiceStack& operator=(const ServiceStack&) = delete;

    /// Input the game hears before frame `frame` runs; kept only for a game a service is sent.
    void heard(unsigned long frame, const ScriptEvent& input) {
        if (scores_) replay_.record(frame, input);
    }
    /// With a score service, a run that ends with its game in progress ends it as a phone would,
    /// in the background with the game saved, so that the next run's segment starts from that:
    /// true when the frontend must now deliver a background line and run one frame (or, in a
    /// window, go to the background at once and count the frame), then call ended().
    bool endsInBackground() const { return scores_ && scores_->gameInProgress(); }
    /// After `frames` frames: keeps the game's chain beside its saved game.
    void ended(unsigned long frames);

private:
    void building(eGameMode mode);
    void entered();

    /// A copy: the frontends that own a stack may outlive the options they were made from.
    const Options options_;
    std::function<unsigned long()> frames_;
    GameReplay replay_;
    std::optional<ScoreServices> scores_;
    std::optional<ServicesInstalled> installed_;
    /// --random-state is for the run's first game only.
    bool startApplied_ = false;
};
