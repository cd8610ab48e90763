/*
 * Runs a game against a countdown: each frame of play takes time off secondsLeft_ and passes the
 * rest to the game manager, while clears, combos and new high scores add seconds. The game ends
 * either through timeUp, when the clock runs out, or through onGameOver, when it is lost earlier.
 * Both finish in the base layer's onGameOver.
 */
#include "Gameplay/LayerTimely.h"

#include "Core/GameManager.h"
#include "Components/ComCounter.h"
#include "Core/TuningValues.h"
#include "Gameplay/LayerHud.h"
#include "Persistence/UserData.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/actions/Ease.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* GAME_OVER_SOUND = "sounds/game_over.mp3";

GameManager* game() { return GameManager::getInstance(); }
Archievement& achievements() { return UserData::getInstance()->getArchievement(); }

} // namespace

LayerTimely* LayerTimely::create() { return pk::createObject<LayerTimely>(); }

void LayerTimely::initNodes() {
    LayerMainGameplay::initNodes();
    addFirstLevelShapes();
    secondsLeft_ = START_SECONDS;
    game()->setTime(START_SECONDS);
    // Needs the base initNodes to have run first, as counter_ is used without a null check.
    counter_->setTimelyEvent(this);
}

void LayerTimely::loadSaveData(const ModeSave& save, eGameMode mode) {
    LayerMainGameplay::loadSaveData(save, mode);
    // Without a game to continue, the starting time from initNodes stays in place.
    if (!save.canContinue) return;
    secondsLeft_ = float(save.clockCopy);
    game()->setTime(secondsLeft_);
}

void LayerTimely::update(float dt) {
    if (!isPlaying()) return;
    const float before = secondsLeft_;
    secondsLeft_ -= dt;
    tickIfWholeSecondPassed(before);
    // Exactly 0 already counts as time up.
    if (secondsLeft_ > 0) game()->setTime(secondsLeft_);
    else timeUp();
}

// One tick as the clock falls below each whole second under the warning; a frame that skips a
// second skips its tick.
void LayerTimely::tickIfWholeSecondPassed(float before) {
    if (secondsLeft_ >= GameManager::getConfigNum(tuning::COND_WARNING)) return;
    // Going from 5.02 to 4.98 truncates to 5 and 4 and ticks; going from 5.1 to 3.9 gives a
    // difference of 2 and stays silent.
    if (std::trunc(before) - std::trunc(secondsLeft_) != 1 || game()->isGameOver()) return;
    game()->stopSound(GameManager::TICK_SOUND);
    game()->playEffect(GameManager::TICK_SOUND);
}

void LayerTimely::timeUp() {
    // Stops the per-frame update, so the time cannot run out a second time.
    unscheduleUpdate();
    game()->setGameOver(true);
    game()->setTime(0);
    game()->stopSound(GameManager::TICK_SOUND);
    game()->playEffect(GAME_OVER_SOUND);
    achievements().add1Minute();
    // A game that runs its clock out is finished too, with no time to spare.
    achievements().completeTimer();
    // Names the base version on purpose: this class's override would report completeTimer again.
    LayerMainGameplay::onGameOver(nullptr);
}

void LayerTimely::onGameOver(pk::Ref* sender) {
    achievements().completeTimer();
    // Time still left means the game was lost on the board and not by the clock.
    if (secondsLeft_ > 0) achievements().loseBeforeTimer();
    LayerMainGameplay::onGameOver(sender);
}

void LayerTimely::onClear4() { grantBonus(tuning::REWARD_CLEAR4, true); }

void LayerTimely::onCombo6m() { grantBonus(tuning::REWARD_COMBO, true); }

void LayerTimely::onHighScore() {
    // The stamp, sound and achievement follow only if the bonus was granted, so a high score
    // reported after the game is over does nothing here.
    if (grantBonus(tuning::REWARD_HIGH, false)) LayerMainGameplay::onHighScore();
}

bool LayerTimely::grantBonus(std::string_view key, bool countsAsPlayed) {
    if (game()->isGameOver()) return false;
    // Truncated to whole seconds so that the clock gains exactly what the text shows: 2.9 adds 2
    // and reads "+2 sec".
    const int seconds = static_cast<int>(GameManager::getConfigNum(key));
    // Only the stored time changes here; the game manager gets it with the next update.
    secondsLeft_ += float(seconds);
    if (countsAsPlayed) achievements().addSecond(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "+%d sec", seconds);
    displayText(text, 0, windowCentre(), getActionTimeBonus());
    return true;
}

pk::IntervalAction* LayerTimely::getActionTimeBonus() {
    const pk::Vec2 timeDisplay = LayerHud::getInstance()->getLabelTimePos();
    // The longest branch takes 0.5 + 0.5 = 1 s, the same as the life of the floating text, so the
    // label is faded out when it is removed.
    return pk::Spawn::create({
        pk::Ease::create(pk::MoveTo::create(0.9f, timeDisplay), pk::EaseCurve::ExponentialInOut),
        pk::Sequence::create({pk::Delay::create(0.5f), pk::ScaleTo::create(0.5f, 0.4f)}),
        pk::Sequence::create({pk::Delay::create(0.5f), pk::FadeOut::create(0.5f)}),
    });
}
