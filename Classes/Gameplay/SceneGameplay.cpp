#include "Gameplay/SceneGameplay.h"

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Gameplay/LayerClassic.h"
#include "Gameplay/LayerEndless.h"
#include "Gameplay/LayerHud.h"
#include "Persistence/UserData.h"

#include <pk/base/Log.h>
#include <pk/events/NotificationCenter.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <iterator>

namespace {

constexpr const char* BackgroundImage = "bg_gameplay.jpg";

template <class L>
LayerMainGameplay* makeLayer() {
    return L::create();
}

/// By eGameMode. A mode whose layer is still null builds no play screen.
struct ModeScreen {
    LayerMainGameplay* (*create)();
    const char* music;
};

constexpr ModeScreen ModeScreens[] = {
    {&makeLayer<LayerClassic>, "sounds/bg_main.mp3"},
    {nullptr, "sounds/bg_challenge.mp3"},
    {&makeLayer<LayerEndless>, "sounds/bg_endless.mp3"},
    {nullptr, "sounds/bg_challenge.mp3"},
};

const ModeScreen* screenOf(eGameMode mode) {
    const int index = mode;
    return index >= 0 && index < int(std::size(ModeScreens)) ? &ModeScreens[index] : nullptr;
}

} // namespace

SceneGameplay* SceneGameplay::create() { return pk::createObject<SceneGameplay>(); }

SceneGameplay::SceneGameplay() {
    auto* centre = pk::NotificationCenter::getInstance();
    centre->addObserver(this, "over", [this] { observerGameover(this); });
    centre->addObserver(this, "pause", [this] { observerPause(this); });
    GameManager::getInstance()->resetGame();
    const pk::Size win = pk::Director::getInstance()->getWinSize();
    ComBoardManager::ControlPos = pk::Vec2(win.width / 2, win.height / 2);
    ComBoardManager::resetBoards(ComBoardManager::GameRows, ComBoardManager::GameColumns);
}

SceneGameplay::~SceneGameplay() { pk::NotificationCenter::getInstance()->removeAllObservers(this); }

bool SceneGameplay::init() {
    if (!pk::Scene::init()) return false;
    effectLayer_ = pk::Layer::create();
    effectLayer_->setPosition(pk::Vec2(0, 0));
    addChild(effectLayer_, EffectLayerZ);
    addBackground();
    LayerHud::getInstance()->addToLayer(this, HudZ, pk::Vec2(0, 0));
    LayerHud::getInstance()->resetHud();
    addModeLayer(GameManager::getInstance()->getGameMode());
    return true;
}

void SceneGameplay::addBackground() {
    pk::Sprite* background = pk::Sprite::create(BackgroundImage);
    if (!background) return;
    const pk::Size win = pk::Director::getInstance()->getWinSize();
    const pk::Size picture = background->getContentSize();
    if (picture.width > 0 && picture.height > 0) {
        background->setScaleX(win.width / picture.width);
        background->setScaleY(win.height / picture.height);
    }
    background->setPosition(pk::Vec2(win.width / 2, win.height / 2));
    addChild(background, BackgroundZ);
}

void SceneGameplay::addModeLayer(eGameMode mode) {
    const ModeSave save = UserData::getInstance()->getSaveFile(mode);
    const ModeScreen* screen = screenOf(mode);
    modeLayer_ = screen && screen->create ? screen->create() : nullptr;
    if (modeLayer_) {
        addChild(modeLayer_, ModeLayerZ);
        modeLayer_->setLayerEffect(effectLayer_);
    } else {
        pk::log("SceneGameplay: no play screen for mode %d", int(mode));
    }
    if (screen) GameManager::getInstance()->playBackground(screen->music);
    if (modeLayer_) modeLayer_->loadSaveData(save, mode);
}

// The game-over and pause popups are not part of the scene yet: both notifications end here.
void SceneGameplay::observerGameover(pk::Ref*) {}

void SceneGameplay::observerPause(pk::Ref*) {}
