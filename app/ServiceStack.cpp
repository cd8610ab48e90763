#include "ServiceStack.h"

#include "Core/ModeTable.h"
#include "Gameplay/SceneGameplay.h"
#include "Persistence/UserData.h"

#include <pk/base/Random.h>
#include <pk/files/FileWriter.h>
#include <pk/sched/Director.h>

ServiceStack::ServiceStack(PlatformServices& platform, const Options& options, std::function<unsigned long()> frames)
    : options_(options), frames_(std::move(frames)) {
    if (!options.scoresUrl.empty()) scores_.emplace(platform, options.scoresUrl, replay_, frames_);
    installed_.emplace(scores_ ? static_cast<PlatformServices&>(*scores_) : platform);
    SceneGameplay::setPlayHooks({[this](eGameMode mode) { building(mode); }, [this] { entered(); }});
}

ServiceStack::~ServiceStack() { SceneGameplay::setPlayHooks({}); }

void ServiceStack::ended(unsigned long frames) {
    pk::FileWriter::getInstance()->flush();
    replay_.keepChain(frames);
}

void ServiceStack::building(eGameMode mode) {
    // A game left for another keeps its chain, so that continuing it later can still be sent.
    if (endsInBackground()) ended(frames_());
    if (options_.best && replay_.games() == 0) UserData::getInstance()->replaceHighScore(mode, *options_.best);
    const ModeEntry* entry = findMode(mode);
    replay_.begin(entry ? entry->name : "",
                  {options_.seed.value_or(0), "", UserData::getInstance()->getHighScore(mode)});
}

// The generators are read as the game enters, not as it is built: a game restarted from inside
// a frame is built while the old one still draws pieces in that frame, and nothing draws between
// a game's entry and its first frame. Launch enters the first scene before any frame; any later
// one enters at the end of a frame, so its first frame is the next.
void ServiceStack::entered() {
    if (!options_.randomState.empty() && !startApplied_) pk::restoreRandomState(options_.randomState);
    startApplied_ = true;
    const bool inFrame = pk::Director::getInstance()->getTotalFrames() > 0;
    replay_.entered(frames_() + (inFrame ? 1 : 0), pk::saveRandomState());
}
