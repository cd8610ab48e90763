/*
 * Builds the pause box from constant rows and sends every tap, on button or toggle, through one
 * handler that picks the action by the sender's name. The paused flag lives in the game manager:
 * Show sets it, and Hide or leaving the scene clears it. The running game is saved when the
 * opening ends and again on the way home, while a replay erases it before the new scene is
 * requested.
 */
#include "Menus/PopupPause.h"

#include "Core/GameManager.h"
#include "Menus/MenuActions.h"
#include "Menus/MenuWidgets.h"
#include "Persistence/UserData.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/scene/Button.h>
#include <pk/sched/Director.h>

#include <cstring>

namespace {

constexpr PictureRow PICTURES[] = {
    {"box_popup.png", {0, 0}, 1, -1},
    {"title_popup_pause.png", {0, 210}, 0.8f, 1},
};
constexpr PressRow BUTTONS[] = {
    {"resume", "btn_play_pause.png", "btn_play_pause_click.png", {0, 110}, 1, 2},
    {"replay", "btn_replay_pause.png", "btn_replay_pause_click.png", {0, 10}, 1, 2},
    {"home", "btn_menu_pause.png", "btn_menu_pause_click.png", {0, -90}, 1, 2},
};
constexpr int TOGGLE_MENU_Z = 2;
constexpr ToggleRow MUSIC_TOGGLE = {"music", "btn_music_pause_on.png", "btn_music_pause_off.png", {-60, -190}, 0.74f,
                                    1};
constexpr ToggleRow SOUND_TOGGLE = {"effect", "btn_sound_pause_on.png", "btn_sound_pause_off.png", {60, -190}, 0.74f,
                                    1};

// Both loops on the resume button last 3 × 0.15 + 1.0 = 1.45 seconds, so the turn and the swell
// stay in step. Changing a step in one loop alone makes them drift apart.
constexpr float WOBBLE_STEP = 0.15f;
constexpr float WOBBLE_REST = 1.0f;

GameManager* game() { return GameManager::getInstance(); }

// A game that has not started or is already over is skipped, so it cannot overwrite the mode's
// stored record.
void saveUnfinishedGame() {
    if (game()->isStarted() && !game()->isGameOver()) UserData::getInstance()->saveMode(game()->getGameMode());
}

} // namespace

PopupPause* PopupPause::create() { return pk::createObject<PopupPause>(); }

bool PopupPause::init() {
    if (!BasePopup::init()) return false;
    pk::Node* content = getContent();
    const pk::Size win = pk::Director::getInstance()->getWinSize();
    content->setPosition(pk::Vec2(win.width / 2, win.height / 2));
    for (const PictureRow& row : PICTURES) addPicture(content, row);
    auto handler = [this](pk::Node* sender) { onFunc(sender); };
    for (const PressRow& row : BUTTONS) {
        pk::Button* button = addButton(content, row, handler);
        // Only this button is remembered, for the wobble. If no row carried this name, resume_
        // would stay null and the wobble would be skipped.
        if (std::strcmp(row.name, "resume") == 0) resume_ = button;
    }
    UserData* data = UserData::getInstance();
    pk::Menu* toggles = pk::Menu::create({makeToggle(MUSIC_TOGGLE, MUSIC_TOGGLE.scale, data->isMusicOn(), handler),
                                          makeToggle(SOUND_TOGGLE, SOUND_TOGGLE.scale, data->isSoundOn(), handler)});
    toggles->setPosition(pk::Vec2(0, 0));
    content->addChild(toggles, TOGGLE_MENU_Z);
    setPopCloseType(CLOSE_BY_BUTTONS_ONLY);
    return true;
}

// A repeated call while shown returns at once, so it neither writes the settings nor requests a
// second interstitial.
void PopupPause::Show() {
    if (isShown()) return;
    BasePopup::Show();
    UserData::getInstance()->saveData();
    game()->setPaused(true);
    game()->showFullAds();
}

void PopupPause::Hide() {
    BasePopup::Hide();
    game()->setPaused(false);
    if (resume_) resume_->stopAllActions();
}

void PopupPause::onExit() {
    // A popup hidden earlier has already cleared the flag, so only one still on show does it here.
    if (isShown()) game()->setPaused(false);
    BasePopup::onExit();
}

void PopupPause::todoAfterShow() {
    if (resume_) {
        resume_->setScale(1);
        resume_->setRotation(0);
        // The angle goes 0, 5, -5 and back to 0. The last step is absolute, so no error builds up
        // over the repeats.
        resume_->runAction(pk::RepeatForever::create(pk::Sequence::create({
            pk::RotateBy::create(WOBBLE_STEP, 5),
            pk::RotateBy::create(WOBBLE_STEP, -10),
            pk::RotateTo::create(WOBBLE_STEP, 0),
            pk::Delay::create(WOBBLE_REST),
        })));
        resume_->runAction(pk::RepeatForever::create(pk::Sequence::create({
            pk::ScaleTo::create(WOBBLE_STEP, 1.05f),
            pk::Delay::create(WOBBLE_STEP),
            pk::ScaleTo::create(WOBBLE_STEP, 1.0f),
            pk::Delay::create(WOBBLE_REST),
        })));
    }
    saveUnfinishedGame();
}

void PopupPause::onFunc(pk::Node* sender) {
    static constexpr NamedAction<PopupPause> ACTIONS[] = {
        {"resume", [](PopupPause& popup) { popup.Hide(); }},
        {"replay",
         [](PopupPause&) {
             // The record is blanked and queued for writing before the scene change, so the
             // abandoned game is no longer there to continue.
             UserData::getInstance()->eraseMode(game()->getGameMode());
             UserData::getInstance()->saveData();
             game()->runSceneWithID(SceneIds::GAMEPLAY);
         }},
        {"home",
         [](PopupPause&) {
             // "home" may come before the opening has ended and todoAfterShow has saved.
             saveUnfinishedGame();
             game()->runSceneWithID(SceneIds::MAIN_MENU);
         }},
        {"music", [](PopupPause&) { MenuActions::flipMusic(); }},
        {"effect", [](PopupPause&) { MenuActions::flipEffect(); }},
    };
    runNamedAction<PopupPause>(ACTIONS, sender, *this);
    // The click follows the action, so a tap on "effect" has already flipped the sound setting
    // when the click is requested.
    MenuActions::playClick();
}
