/*
 * Groups small actions that fetch the shared singletons themselves, so callers pass no state, and
 * saves each switch as soon as it is flipped.
 */
#include "Menus/MenuActions.h"

#include "Core/GameManager.h"
#include "Persistence/UserData.h"
#include "Services/NativeUtils.h"
#include "Services/ServiceSettings.h"

namespace MenuActions {

void playClick() { GameManager::getInstance()->playEffect(CLICK_SOUND); }

void flipMusic() {
    UserData* data = UserData::getInstance();
    data->setMusicOn(!data->isMusicOn());
    // The argument means paused, hence the negation: after switching off, isMusicOn() is false and
    // true is passed. It must be read after the flip.
    GameManager::getInstance()->setBackgroundPlaying(!data->isMusicOn());
    data->saveData();
}

void flipEffect() {
    UserData* data = UserData::getInstance();
    data->setSoundOn(!data->isSoundOn());
    data->saveData();
}

std::string shareText(int score) {
    return "I have just reached " + std::to_string(score) + " score in #Plonkit. Can you beat my score? " +
           ServiceSettings::STORE_LINK;
}

void shareClassicBest() {
    NativeUtils::shareGame(SHARE_TITLE, shareText(UserData::getInstance()->getHighScore(MODE_CLASSIC)), "");
}

} // namespace MenuActions
