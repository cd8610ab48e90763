/*
 * Puts the menu layer, the confirm popup and the key focus into one scene, and answers the
 * mode-chosen notification with either the popup or the gameplay scene.
 */
#include "Menus/SceneMainMenu.h"

#include "Core/GameManager.h"
#include "Core/Notifications.h"
#include "Menus/LayerMainMenu.h"
#include "Menus/MenuFocus.h"
#include "Menus/PopupConfirm.h"
#include "Persistence/UserData.h"

#include <pk/events/NotificationCenter.h>

SceneMainMenu* SceneMainMenu::create() { return pk::createObject<SceneMainMenu>(); }

SceneMainMenu::SceneMainMenu() {
    pk::NotificationCenter::getInstance()->addObserver(this, notify::SHOW_CONFIRM, [this] { onShowConfirm(this); });
}

// The observer's callback captures a raw this, so it must not outlive the scene.
SceneMainMenu::~SceneMainMenu() { pk::NotificationCenter::getInstance()->removeAllObservers(this); }

bool SceneMainMenu::init() {
    if (!pk::Scene::init()) return false;
    GameManager::getInstance()->playBackground(MUSIC);
    if (LayerMainMenu* layer = LayerMainMenu::create()) addChild(layer);
    confirm_ = PopupConfirm::create();
    if (confirm_) addChild(confirm_, CONFIRM_Z, CONFIRM_NAME);
    // Must be a direct child of the scene, because MenuFocus searches its parent for items and
    // popups; true lets the menu's own items take focus.
    if (MenuFocus* focus = MenuFocus::create(true)) addChild(focus);
    return true;
}

void SceneMainMenu::onShowConfirm(pk::Ref*) {
    GameManager* game = GameManager::getInstance();
    if (UserData::getInstance()->getSaveFile(game->getGameMode()).canContinue) {
        if (confirm_) confirm_->Show();
        return;
    }
    game->showFullAds();
    game->runSceneWithID(SceneIds::GAMEPLAY);
}
