/*
 * Carries a game from the opening countdown to the game-over fill, as the base the mode layers
 * extend. init builds the board frame, the side boxes, the spawner and the counter; then a chain
 * of actions counts down, shows the start banner and calls startGame, which sets the spawner going
 * and opens the game to play. From then on update advances the clock while isPlaying holds. A
 * pre-over notification leads to onGameOver, which records the result, shows a banner, whitens the
 * board row by row and posts notify::OVER. loadSaveData needs the nodes initNodes makes.
 */
#include "Gameplay/LayerMainGameplay.h"

#include "Persistence/UserData.h"

#include "Components/ComBoardManager.h"
#include "Components/ComCounter.h"
#include "Components/ComDrawBackCell.h"
#include "Components/ComGroup.h"
#include "Components/ComSpawner.h"
#include "Components/ComponentOf.h"
#include "Core/GameManager.h"
#include "Core/ModeTable.h"
#include "Core/Notifications.h"
#include "Core/PlayLayout.h"
#include "Core/ResolutionManager.h"
#include "Gameplay/LayerHud.h"
#include "Services/NativeUtils.h"
#include "Services/ServiceSettings.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Composite.h>
#include <pk/base/Log.h>
#include <pk/base/Ref.h>
#include <pk/events/NotificationCenter.h>
#include <pk/render/BitmapFont.h>
#include <pk/scene/Label.h>
#include <pk/scene/Menu.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Indexed by slot: 0 to 2 run along the left column and 3 to 5 along the right, so HOLD_SLOT must
// stay the index of "HOLD".
constexpr const char* BOX_TITLES[LayerMainGameplay::BOX_COUNT] = {"COMBO", "LEVEL", "GOAL", "NEXT", "TIMER", "HOLD"};
constexpr const char* TURNS_TITLE = "TURN";
constexpr int HOLD_SLOT = 5;
constexpr float BOX_TITLE_RISE = 107;
constexpr float BOX_TITLE_SCALE = 0.5f;
constexpr int BOX_Z = 1000;
constexpr int BOX_TITLE_Z = 1001;
constexpr const char* BOX_FONT = "fonts/box_font-export2x.fnt";

/// The frame pictures' own margins, which the stretch leaves out.
constexpr float EDGE_INSET = 65;
constexpr float EDGE_SIDE_EXTRA = 8;
constexpr float EDGE_UPRIGHT = 40;
constexpr float EDGE_UPRIGHT_TRIM = 0.0192f;
constexpr float EDGE_SIDE_Y = 3;
constexpr int EDGE_Z = 100;

constexpr float FIRST_COUNT_DELAY = 0.5f;
constexpr const char* COUNT_FONT = "fonts/t1-export.fnt";
constexpr const char* COUNT_SOUND = "sounds/3-2-1.mp3";
constexpr float COUNT_RISE = 100;
constexpr float COUNT_TINY_SCALE = 0.05f;
constexpr float COUNT_OFF_RIGHT = 300;
constexpr int COUNT_Z = 4;
constexpr float START_RISE = 200;
constexpr float START_DRIFT = 30;

constexpr const char* GAME_OVER_FRAME = "lb_gover.png";
constexpr const char* TIME_OVER_FRAME = "lb_timeover.png";
constexpr float BANNER_RISE = 200;
constexpr float BANNER_START_SCALE = 8;
constexpr int BANNER_Z = 11;
constexpr float FILL_INTERVAL = 0.06f;
constexpr const char* FILL_KEY = "onGameOverCellEffect";
constexpr int FILL_Z = 5;
constexpr int RESTORED_CELL_Z = 1;

GameManager* game() { return GameManager::getInstance(); }
float ratio() { return ResolutionManager::getInstance()->getScaleRatio(); }
pk::Size window() { return pk::Director::getInstance()->getWinSize(); }

/// Calls `then` after taking the animated node off the screen; the node may be freed after.
pk::CallBack* removeThen(pk::Node* node, const std::function<void()>& then) {
    // The reference keeps the node alive through its own removal, which happens inside an action
    // that node is running.
    pk::RefPtr<pk::Node> keep(node);
    return pk::CallBack::create([keep, then] {
        keep->removeFromParent();
        then();
    });
}

} // namespace

LayerMainGameplay::LayerMainGameplay() {
    game()->setTime(0);
    // The callback holds a bare pointer to this layer, so the destructor has to take the observer
    // out again.
    pk::NotificationCenter::getInstance()->addObserver(this, notify::PREOVER, [this] { onGameOver(this); });
}

LayerMainGameplay::~LayerMainGameplay() {
    pk::NotificationCenter::getInstance()->removeAllObservers(this);
    // A counter kept alive elsewhere must not call back here; ask the child, which still exists,
    // rather than trust a pointer to a node that may have been taken away.
    if (auto* counter = componentOf<ComCounter>(getChildByTag(TAG_COUNTER), COMCOUNTER))
        counter->setMainGameEvent(nullptr);
    // A newer layer may already have put its own node here, so the pointer is cleared only while
    // it is still this layer's.
    if (ComBoardManager::EffectNode == effectLayer_) ComBoardManager::EffectNode = nullptr;
}

bool LayerMainGameplay::init() {
    if (!pk::Layer::init()) return false;
    loadAhead();
    // initNodes is virtual: a mode's version calls this class's first and then uses spawner_ and
    // counter_, which are not set before that.
    initNodes();
    scheduleUpdate();
    return true;
}

// The countdown's font and the first landing's particles are first drawn seconds into the game;
// loaded with the screen, their pictures are decoded and uploaded before then.
void LayerMainGameplay::loadAhead() {
    if (const pk::BitmapFont* font = pk::BitmapFontCache::getInstance()->getFont(COUNT_FONT)) {
        for (size_t page = 0; page < font->getPageFiles().size(); ++page) font->getPageTexture(static_cast<int>(page));
    }
    ComGroup::loadParticlesAhead();
}

void LayerMainGameplay::initNodes() {
    initEdgeBg();
    initHolderBox();

    spawner_ = ComSpawner::create();
    pk::Node* spawnerHolder = pk::Node::create();
    spawnerHolder->addComponent(spawner_);
    addChild(spawnerHolder, TAG_SPAWNER, TAG_SPAWNER);

    pk::Node* counterHolder = pk::Node::create();
    addChild(counterHolder, 0, TAG_COUNTER);
    counter_ = ComCounter::create();
    counterHolder->addComponent(counter_);

    spawner_->setCounter(counter_);
    counter_->setMainGameEvent(this);

    // Overrides that add shapes after this call still do so before the spawner starts, since the
    // countdown runs first.
    runAction(
        pk::Sequence::create({pk::Delay::create(FIRST_COUNT_DELAY), pk::CallBack::create([this] { countStart(); })}));
}

void LayerMainGameplay::initEdgeBg() {
    const pk::Vec2 centre = windowCentre();
    pk::Node* backCells = pk::Node::create();
    backCells->setPosition(centre);
    backCells->addComponent(ComDrawBackCell::create());
    addChild(backCells, TAG_BACK_CELL, TAG_BACK_CELL);
    pk::Node* frame = pk::Node::create();
    frame->setPosition(centre);
    addChild(frame, TAG_FRAME, TAG_FRAME);

    pk::Sprite* top = pk::Sprite::createWithSpriteFrameName("board_edge_top.png");
    pk::Sprite* left = pk::Sprite::createWithSpriteFrameName("board_edge_left.png");
    // Without the pictures there is nothing to stretch (and the sizes would divide by zero).
    if (!top || !left || left->getContentSize().height <= 0) return;
    const float w = top->getContentSize().width;
    const float h = left->getContentSize().height;

    const float cell = ComBoardManager::SizeCell;
    const float boardWidth = cell * float(ComBoardManager::Columns);
    // The edge picture's own margin is left out of the stretch. With a cell of 36, 10 columns and
    // a picture 425 wide, the board is 360 wide and k is 360 / (425 - 65) = 1; m is then 0 + 8 =
    // 8, which puts the side edges at 180 + 8 - 1 = 187 from the centre.
    const float k = boardWidth / (w - EDGE_INSET);
    const float m = (boardWidth - (w - EDGE_INSET)) / (w - EDGE_INSET) + EDGE_SIDE_EXTRA;
    // For 20 rows of 36 and an upright 680 high this is (720 - 40) / 680 - 0.0192 = 0.9808.
    const float v = (cell * float(ComBoardManager::Rows) - EDGE_UPRIGHT) / h - EDGE_UPRIGHT_TRIM;
    const float halfRows = cell * float(ComBoardManager::Rows / 2);
    const float sideX = cell * float(ComBoardManager::Columns / 2) + m - 1;

    struct Edge {
        const char* picture;
        pk::Vec2 position;
        float scaleY;
    };
    const Edge edges[] = {
        {"board_edge_top.png", {0, halfRows}, 1},
        {"board_edge_bot.png", {0, -halfRows}, 1},
        {"board_edge_left.png", {-sideX, EDGE_SIDE_Y}, v},
        {"board_edge_right.png", {sideX, EDGE_SIDE_Y}, v},
    };
    for (const Edge& edge : edges) {
        pk::Sprite* sprite = pk::Sprite::createWithSpriteFrameName(edge.picture);
        if (!sprite) continue;
        sprite->setPosition(edge.position);
        sprite->setScaleX(k);
        sprite->setScaleY(edge.scaleY);
        frame->addChild(sprite, EDGE_Z);
    }
}

// The result is an offset from the window's centre, so the parent must stand there. Slot 4 lands
// in the right column, as 4 is at least 3, in row 4 % 3 = 1; only the column distance shrinks with
// the ratio, not the row heights or the nudge.
pk::Vec2 LayerMainGameplay::boxCentre(int slot) {
    const bool right = slot >= 3;
    const float column = PlayLayout::BOX_COLUMN_X * ratio();
    const float x = right ? column + PlayLayout::RIGHT_BOX_NUDGE : -column;
    return pk::Vec2(x, PlayLayout::BOX_ROW_Y[slot % 3]);
}

const char* LayerMainGameplay::boxTitle(int slot) {
    const ModeEntry* mode = findMode(game()->getGameMode());
    if (slot == 0 && mode && mode->firstBox == FirstBox::Turns) return TURNS_TITLE;
    return BOX_TITLES[slot];
}

void LayerMainGameplay::initHolderBox() {
    const float r = ratio();
    pk::Node* boxes = pk::Node::create();
    boxes->setPosition(windowCentre());
    addChild(boxes, 0);
    for (int slot = 0; slot < BOX_COUNT; ++slot) {
        const pk::Vec2 centre = boxCentre(slot);
        if (pk::Sprite* box = pk::Sprite::createWithSpriteFrameName(PlayLayout::BOX_FRAME)) {
            box->setPosition(centre);
            box->setScale(PlayLayout::BOX_SCALE * r);
            boxes->addChild(box, BOX_Z);
        }
        if (pk::Label* title = pk::Label::createWithBMFont(BOX_FONT, boxTitle(slot))) {
            title->setPosition(centre + pk::Vec2(0, BOX_TITLE_RISE * r));
            title->setScale(BOX_TITLE_SCALE * r);
            boxes->addChild(title, BOX_TITLE_Z);
        }
    }

    pk::Menu* menu = pk::Menu::create(std::vector<pk::MenuItem*>{});
    menu->setPosition(windowCentre());
    addChild(menu, -1);
    // The item has the same picture, place and scale as the HOLD box, which is drawn over it
    // because the menu sits at z -1; it is there to take the tap. Its name is what onSelected
    // checks.
    pk::MenuItemImage* hold = pk::MenuItemImage::create(PlayLayout::BOX_FRAME, PlayLayout::BOX_FRAME,
                                                        [this](pk::Node* sender) { onSelected(sender); });
    hold->setPosition(boxCentre(HOLD_SLOT));
    hold->setScale(PlayLayout::BOX_SCALE * r);
    menu->addChild(hold, 1, "holdright");
}

void LayerMainGameplay::onSelected(pk::Node* sender) {
    if (sender && sender->getName() == "holdright")
        pk::NotificationCenter::getInstance()->postNotification(notify::HOLD_RIGHT);
}

void LayerMainGameplay::setLayerEffect(pk::Node* layer) {
    effectLayer_ = layer;
    ComBoardManager::EffectNode = layer;
}

pk::Node* LayerMainGameplay::effects() { return effectLayer_ ? effectLayer_ : this; }

pk::Node* LayerMainGameplay::spawnerNode() const { return getChildByTag(TAG_SPAWNER); }

// Each number calls back here when it has left the screen, so the calls run 3, 2, 1 and then the
// banner. A number takes 0.3 + 0.15 + 0.15 + 0.3 = 0.9 seconds, and the sound plays once, with the
// 3.
void LayerMainGameplay::countStart() {
    if (countdown_ == 3) game()->playEffect(COUNT_SOUND);
    if (countdown_ > 0) showCountdownNumber();
    else showStartBanner();
}

void LayerMainGameplay::showCountdownNumber() {
    pk::Label* number = pk::Label::createWithBMFont(COUNT_FONT, std::to_string(countdown_));
    // Counted down before the font check, so the path without a label also moves towards the start
    // instead of repeating forever.
    --countdown_;
    // The callback holds a reference because effects() may be another node: the number can still
    // be running there when this layer leaves the scene.
    pk::RefPtr<LayerMainGameplay> self(this);
    if (!number) {
        // Without the font the countdown still has to reach the start.
        runAction(pk::CallBack::create([self] { self->countStart(); }));
        return;
    }
    const pk::Size win = window();
    const float y = win.height / 2 + COUNT_RISE;
    number->setPosition(0, y);
    number->setScale(COUNT_TINY_SCALE);
    effects()->addChild(number, COUNT_Z);
    number->runAction(pk::Sequence::create({
        pk::Spawn::create(
            {pk::MoveTo::create(0.3f, {win.width / 2, y}), pk::ScaleTo::create(0.3f, 1), pk::FadeIn::create(0.3f)}),
        pk::ScaleTo::create(0.15f, 1.4f),
        pk::ScaleTo::create(0.15f, 1),
        pk::Spawn::create({pk::MoveTo::create(0.3f, {win.width + COUNT_OFF_RIGHT, y}),
                           pk::ScaleTo::create(0.3f, COUNT_TINY_SCALE), pk::FadeOut::create(0.15f)}),
        removeThen(number, [self] { self->countStart(); }),
    }));
}

void LayerMainGameplay::showStartBanner() {
    countdown_ = 3;
    pk::RefPtr<LayerMainGameplay> self(this);
    pk::Sprite* banner = pk::Sprite::createWithSpriteFrameName("lb_start.png");
    if (!banner) {
        runAction(pk::CallBack::create([self] { self->startGame(); }));
        return;
    }
    const pk::Size win = window();
    banner->setPosition(win.width / 2, win.height / 2 + START_RISE);
    banner->setScale(0);
    effects()->addChild(banner, COUNT_Z);
    pk::FiniteTimeAction* pulse =
        pk::Sequence::create({pk::ScaleTo::create(0.14f, 1.5f), pk::ScaleTo::create(0.14f, 1)});
    banner->runAction(pk::Sequence::create({
        pk::Repeat::create(pulse, 2),
        pk::Delay::create(0.2f),
        pk::Spawn::create({pk::MoveTo::create(0.2f, {win.width / 2, win.height / 2 + START_RISE + START_DRIFT}),
                           pk::FadeOut::create(0.2f)}),
        removeThen(banner, [self] { self->startGame(); }),
    }));
}

// The spawner starts before the started flag is set and touches are unlocked; isPlaying needs
// both, so the clock stands still until then.
void LayerMainGameplay::startGame() {
    pk::Node* holder = spawnerNode();
    PK_ASSERT(holder, "startGame needs the spawner's node: call initNodes first");
    if (auto* spawner = componentOf<ComSpawner>(holder, COMSPAWNER)) spawner->StartGame();
    // A pause taken during the countdown holds until the player resumes; the pause popup clears
    // the flag when it goes, with its scene too.
    game()->setStarted(true);
    game()->lockTouch(false);
}

bool LayerMainGameplay::isPlaying() {
    const GameManager* g = game();
    return !g->isGameOver() && g->isStarted() && !g->isTouchLocked() && !g->isPaused();
}

pk::Vec2 LayerMainGameplay::windowCentre() { return pk::Vec2(window().width / 2, window().height / 2); }

void LayerMainGameplay::update(float dt) {
    if (!isPlaying()) return;
    // clock_ is the running total and the game manager only gets copies, so a time set there alone
    // is overwritten on the next playing frame.
    clock_ += dt;
    game()->setTime(clock_);
}

int LayerMainGameplay::joiningLevel(GROUP_TYPE type) {
    // The shape's name serves as its tuning key; the levels are whole numbers kept as floats, so
    // the cast loses nothing.
    return static_cast<int>(GameManager::getConfigNum(GroupTypeNames.at(type)));
}

void LayerMainGameplay::addFirstLevelShapes() {
    for (int type = GROUP_O; type < GROUP_NONE; ++type) {
        const auto shape = static_cast<GROUP_TYPE>(type);
        if (joiningLevel(shape) <= 1) spawner_->addTypeToPool(shape);
    }
}

void LayerMainGameplay::loadSaveData(const ModeSave& save, eGameMode /*mode*/) {
    if (!save.canContinue) return;
    GameManager* g = game();
    g->setTime(float(save.clock));
    g->setScore(save.score);
    g->setLevel(save.level);
    g->setCombo(save.combo);
    g->setHardCount(save.hardCount);
    g->setGoalNumber(save.goal);
    g->setIsHighScore(save.highScore);
    // The held piece is read, altered and written back rather than built anew, because
    // LayerChallenge has already put the thunders in it.
    HeldPiece held = g->getHeldPiece();
    held.color = static_cast<GROUP_COLOR>(save.holdColor);
    held.type = static_cast<GROUP_TYPE>(save.holdType);
    held.angle = save.holdAngle;
    g->setHeldPiece(held);
    g->setReservedFlag(save.reservedFlag);

    // update copies clock_ over the game manager's time, so the saved clock has to go in here too,
    // or the restored time would be lost on the first playing frame.
    clock_ = float(save.clock);
    secondsLeft_ = float(save.clockCopy);

    pk::Node* cells = spawnerNode();
    for (int column = 0; column < ModeSave::Columns; ++column) {
        for (int row = 0; row < ModeSave::Rows; ++row) {
            if (save.cell(column, row) == 0 || !cells) continue;
            // Saved blocks keep no colour.
            pk::Sprite* block = Resources::getSprite(ComGroup::getTextureByColor(COLOR_WHITE), false);
            if (!block) continue;
            block->setScale(ComBoardManager::CellScale);
            cells->addChild(block, RESTORED_CELL_Z, NodeTags::LANDED_CELL);
            // The sprite and the board entry must exist together: a block the board refuses would
            // otherwise stay visible with no cell behind it.
            if (!ComBoardManager::addNewCell(block, pk::Vec2(float(column), float(row)))) block->removeFromParent();
        }
    }

    // With the label already at the saved score, the display's next roll starts there and does not
    // count up from 0.
    LayerHud::getInstance()->setLabelString("lbScore", std::to_string(save.score));
    // The countdown shows the game being continued, not a new one's zeros.
    LayerHud::getInstance()->showCounters();
    pk::NotificationCenter::getInstance()->postNotification(notify::LOAD_SETTING);
}

void LayerMainGameplay::onGameOver(pk::Ref* /*sender*/) {
    recordFinishedGame();
    // A time game can also end with time left, and then shows the ordinary banner.
    const bool timeUp = game()->getGameMode() == MODE_TIME && secondsLeft_ <= 0;
    pk::Sprite* banner = pk::Sprite::createWithSpriteFrameName(timeUp ? TIME_OVER_FRAME : GAME_OVER_FRAME);
    removeFeverParticle();
    pk::RefPtr<LayerMainGameplay> self(this);
    // The schedule is this layer's own, so it never runs after the layer is gone.
    auto startFill = [self] {
        LayerMainGameplay* layer = self.get();
        // The timer takes the bare pointer, so the schedule does not itself keep the layer alive.
        layer->schedule([layer](float dt) { layer->onGameOverCellEffect(dt); }, FILL_INTERVAL, FILL_KEY);
    };
    if (!banner) {
        startFill();
        return;
    }
    const pk::Size win = window();
    banner->setPosition(win.width / 2, win.height / 2 + BANNER_RISE);
    banner->setScale(BANNER_START_SCALE);
    effects()->addChild(banner, BANNER_Z);
    // The spawn lasts as long as its longest part, the 1-second delay, so the fill begins a second
    // after the banner appears, although the zoom ends at 0.45.
    banner->runAction(pk::Sequence::create({
        pk::Spawn::create({pk::ScaleTo::create(0.45f, 1), pk::FadeIn::create(0.45f), pk::Delay::create(1)}),
        pk::CallBack::create(startFill),
    }));
}

// At the loss, not at the game-over popup: the player may leave before it opens (the pause
// popup's home, the background, a kill), and the lost game must neither be continued nor lose
// its best score.
void LayerMainGameplay::recordFinishedGame() {
    if (finishedGameRecorded_) return;
    // A repeated game-over notification may show the banner again, but must not erase, score or
    // submit twice.
    finishedGameRecorded_ = true;
    const eGameMode mode = game()->getGameMode();
    UserData::getInstance()->eraseMode(mode);
    // The best score is brought up to date before it is read back for the leaderboard; a mode
    // without a leaderboard id submits nothing.
    game()->setHighScore();
    if (const char* leaderboard = ServiceSettings::leaderboardId(mode))
        NativeUtils::submitScore(leaderboard, UserData::getInstance()->getHighScore(mode));
}

// Called every 0.06 seconds, it fills one row per call. Counting from 0 with 20 rows, calls 1 to
// 20 fill rows 0 to 19 and call 21 ends the timer and posts the notification, about 1.26 seconds
// after the start.
void LayerMainGameplay::onGameOverCellEffect(float /*dt*/) {
    if (fillRow_ >= ComBoardManager::Rows) {
        unschedule(FILL_KEY);
        ++overPosted_;
        pk::NotificationCenter::getInstance()->postNotification(notify::OVER);
        return;
    }
    fillRowWhite(fillRow_);
    ++fillRow_;
}

// The white blocks only cover what has landed, at z 5 over the restored cells' z 1; they are not
// entered in the board, whose cells stay as they were.
void LayerMainGameplay::fillRowWhite(int row) {
    pk::Node* cells = spawnerNode();
    if (!cells) return;
    for (int column = 0; column < ComBoardManager::Columns; ++column) {
        pk::Sprite* block = pk::Sprite::createWithSpriteFrameName("block_white.png");
        if (!block) return;
        block->setPosition(ComBoardManager::GetPosFromIndex(pk::Vec2(float(column), float(row))));
        block->setScale(ComBoardManager::CellScale);
        cells->addChild(block, FILL_Z);
        block->runAction(pk::FadeIn::create(0.2f));
    }
}
