/*
 * Sets up one game in two stages: the constructor subscribes to the notifications and resets the
 * shared game and board state, then init stacks the children on that fresh state. The mode is read
 * from the game manager, so it must be chosen before the scene is created. After that the scene
 * waits for notifications and answers them with popups built at the start. The play hooks belong
 * to no scene: one set serves each game in turn.
 */
#include "Gameplay/SceneGameplay.h"

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Core/ModeTable.h"
#include "Core/Notifications.h"
#include "Gameplay/LayerHud.h"
#include "Gameplay/LayerMainGameplay.h"
#include "Gameplay/ModeLayers.h"
#include "Menus/MenuFocus.h"
#include "Menus/MenuWidgets.h"
#include "Menus/PopupGameover.h"
#include "Menus/PopupPause.h"
#include "Persistence/UserData.h"

#include <pk/base/Log.h>
#include <pk/events/NotificationCenter.h>
#include <pk/sched/Director.h>

namespace {

constexpr const char* BACKGROUND_IMAGE = "bg_gameplay.jpg";

// Built on first use, so hooks can be set before any scene exists.
SceneGameplay::PlayHooks& playHooks() {
    static SceneGameplay::PlayHooks hooks;
    return hooks;
}

} // namespace

// Replaces both hooks together: one left empty in the new value also drops its predecessor.
void SceneGameplay::setPlayHooks(PlayHooks hooks) { playHooks() = std::move(hooks); }

void SceneGameplay::onEnter() {
    pk::Scene::onEnter();
    if (playHooks().entered) playHooks().entered();
}

SceneGameplay* SceneGameplay::create() { return pk::createObject<SceneGameplay>(); }

SceneGameplay::SceneGameplay() {
    auto* centre = pk::NotificationCenter::getInstance();
    centre->addObserver(this, notify::OVER, [this] { observerGameover(this); });
    centre->addObserver(this, notify::PAUSE, [this] { observerPause(this); });
    GameManager::getInstance()->resetGame();
    const pk::Size win = pk::Director::getInstance()->getWinSize();
    ComBoardManager::ControlPos = pk::Vec2(win.width / 2, win.height / 2);
    ComBoardManager::resetBoards(ComBoardManager::GAME_ROWS, ComBoardManager::GAME_COLUMNS);
}

// The observers hold a bare `this`; left registered, they would be called on a destroyed scene.
SceneGameplay::~SceneGameplay() { pk::NotificationCenter::getInstance()->removeAllObservers(this); }

bool SceneGameplay::init() {
    if (!pk::Scene::init()) return false;
    pausePopup_ = PopupPause::create();
    if (pausePopup_) addChild(pausePopup_, PAUSE_Z, PAUSE_NAME);
    effectLayer_ = pk::Layer::create();
    effectLayer_->setPosition(pk::Vec2(0, 0));
    addChild(effectLayer_, EFFECT_LAYER_Z);
    addBackground();
    LayerHud::getInstance()->addToLayer(this, HUD_Z, pk::Vec2(0, 0));
    LayerHud::getInstance()->resetHud();
    addModeLayer(GameManager::getInstance()->getGameMode());
    if (PopupGameover* over = PopupGameover::create()) addChild(over, GAMEOVER_Z, GAMEOVER_NAME);
    if (MenuFocus* focus = MenuFocus::create(false)) addChild(focus, MENU_FOCUS_Z);
    return true;
}

void SceneGameplay::addBackground() { addWindowBackground(this, BACKGROUND_IMAGE, BACKGROUND_Z); }

// Every start of a mode counts, from the menu, the continue question, a key or the command line.
void SceneGameplay::addModeLayer(eGameMode mode) {
    UserData::getInstance()->getArchievement().playMode(mode);
    // A local copy, taken before the hook and the new layer get a chance to change the stored
    // save.
    const ModeSave save = UserData::getInstance()->getSaveFile(mode);
    if (playHooks().building) playHooks().building(mode);
    modeLayer_ = createModeLayer(mode);
    if (modeLayer_) {
        addChild(modeLayer_, MODE_LAYER_Z);
        modeLayer_->setLayerEffect(effectLayer_);
    } else {
        pk::log("SceneGameplay: no play screen for mode %d", int(mode));
    }
    // Depends on the mode table alone: a listed mode whose layer could not be made still gets its
    // music.
    if (const ModeEntry* entry = findMode(mode)) GameManager::getInstance()->playBackground(entry->music);
    // Comes last, when the layer is already in the scene and has its effect layer.
    if (modeLayer_) modeLayer_->loadSaveData(save, mode);
}

void SceneGameplay::observerGameover(pk::Ref*) {
    // The cast also covers a missing child: without a game-over popup nothing happens.
    if (auto* over = dynamic_cast<BasePopup*>(getChildByName(GAMEOVER_NAME))) over->Show();
}

// A lost game has nothing to resume: its only popup is the game-over one.
void SceneGameplay::observerPause(pk::Ref*) {
    if (GameManager::getInstance()->isGameOver()) return;
    if (pausePopup_ && !pausePopup_->isVisible()) pausePopup_->Show();
}
