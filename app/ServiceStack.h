#pragma once
// The services a frontend installs into the game: the platform's own, behind a score service
// when the command line names one; and the replay of the game that the service is sent.

#include "DesktopServices.h"
#include "GameReplay.h"
#include "Options.h"
#include "ScoreServices.h"

#include <pk/files/FileWriter.h>

#include <functional>
#include <optional>

class ServiceStack {
public:
    ServiceStack(PlatformServices& platform, const Options& options, std::function<unsigned long()> frames)
        : replay_(options.mode, options.seed.value_or(0)) {
        if (!options.scoresUrl.empty()) scores_.emplace(platform, options.scoresUrl, replay_, std::move(frames));
        installed_.emplace(scores_ ? static_cast<PlatformServices&>(*scores_) : platform);
    }
    /// Input the game hears before frame `frame` runs.
    void heard(unsigned long frame, const ScriptEvent& input) { replay_.record(frame, input); }
    /// With a score service, a run that ends with its game in progress ends it as a phone would,
    /// in the background with the game saved, so that the next run's segment starts from that:
    /// true when the frontend must now deliver a background line and run one frame (or, in a
    /// window, go to the background at once and count the frame), then call ended().
    bool endsInBackground() const { return scores_ && scores_->gameInProgress(); }
    /// After `frames` frames: keeps the game's chain beside its saved game.
    void ended(unsigned long frames) {
        pk::FileWriter::getInstance()->flush();
        replay_.keepChain(frames);
    }

private:
    GameReplay replay_;
    std::optional<ScoreServices> scores_;
    std::optional<ServicesInstalled> installed_;
};
