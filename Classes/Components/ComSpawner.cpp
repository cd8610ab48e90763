/*
 * Feeds the board with pieces. A random draw of colour, type and angle waits in a queue that is
 * refilled only once it is empty; a spawn moves the front entry into the current slot, draws a
 * successor, redraws the next preview and builds the falling piece and its ghost as two child
 * nodes of the owner. Holding swaps the current entry with the held one, or spawns from the queue
 * if nothing is held yet. The hold notification and the keyboard lead into these same steps. The
 * type pool must be filled, and the component placed on its node, before play starts.
 */
#include "Components/ComSpawner.h"

#include "Components/ComBoardManager.h"
#include "Components/ComGroup.h"
#include "Components/ComHint.h"
#include "Components/ComSwipeDetect.h"
#include "Components/ComponentOf.h"
#include "Core/GameManager.h"
#include "Core/Notifications.h"
#include "Core/PlayLayout.h"
#include "Core/ResolutionManager.h"
#include "Core/SceneIds.h"
#include "Persistence/UserData.h"

#include <pk/base/Log.h>
#include <pk/base/Random.h>
#include <pk/events/NotificationCenter.h>
#include <pk/sched/Director.h>

#include <cstdlib>

namespace {

constexpr int CURRENT_TAG = 19;
constexpr int PREVIEW_Z = 0;
constexpr int CURRENT_Z = 1;
constexpr int GHOST_Z = 18;
constexpr float PREVIEW_SCALE = 0.6f;
constexpr float SPAWN_HEIGHT = 400;

struct Shape {
    std::vector<pk::Vec2> cells; ///< in cells, column right, row up; the order blocks are stored in
    // This cell is put on the spawn point: T has {1, 0}, so its node starts one cell to the left
    // of that point.
    pk::Vec2 initIndex;
    // The point turns go about. It need not be one of the cells: L turns about {1, 1}, which it
    // leaves empty.
    pk::Vec2 anchorIndex;
};

// Indexed by GROUP_TYPE.
const Shape SHAPES[] = {
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 0}, {0, 0}},                         // O
    {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {0, 0}, {0, 1}},                         // I
    {{{1, 0}, {0, 1}, {1, 1}, {2, 1}}, {1, 0}, {1, 1}},                         // T
    {{{0, 0}, {1, 0}, {2, 0}, {2, 1}}, {1, 0}, {1, 1}},                         // L
    {{{0, 0}, {1, 0}, {2, 0}, {0, 1}}, {1, 0}, {1, 1}},                         // J
    {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}, {1, 0}, {1, 1}},                         // S
    {{{0, 1}, {1, 0}, {1, 1}, {2, 0}}, {1, 0}, {1, 1}},                         // Z
    {{{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}, {1, 0}, {1, 1}},                 // PLUS
    {{{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}, {1, 0}, {1, 1}},                 // S1
    {{{2, 0}, {1, 0}, {1, 1}, {1, 2}, {0, 2}}, {1, 0}, {1, 1}},                 // Z1
    {{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}}, {1, 0}, {1, 0}},                 // U
    {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}, {1, 0}, {1, 1}}, // Q
    {{{0, 0}, {0, 1}, {0, 2}, {1, 1}, {2, 0}, {2, 1}, {2, 2}}, {1, 0}, {1, 1}}, // H
    {{{0, 0}, {1, 0}, {1, 1}}, {1, 0}, {1, 0}},                                 // V
};
// The type itself is the index into the table, so a type added without its row must stop the
// build. The order of the rows is not checked.
static_assert(std::size(SHAPES) == GROUP_NONE, "one shape per drawable type");

const char* const KEY_HELP[] = {
    "Space : move bottom", "Left Right : move", "Up : rotate",   "Down : move down 1 cell", "BackSpace : Reset game",
    "Escape : MainMenu",   "0 : hold block",    "1 : locktouch", "2 : unlocktouch",         "3 : thunder1",
};

GameManager* game() { return GameManager::getInstance(); }

pk::Size window() { return pk::Director::getInstance()->getWinSize(); }

// Only the distance from the middle follows the screen ratio: at 0.5 the column stands half as far
// out, while `y` is used as given.
pk::Vec2 previewSlot(float y) {
    float ratio = ResolutionManager::getInstance()->getScaleRatio();
    return pk::Vec2(window().width / 2 + PlayLayout::BOX_COLUMN_X * ratio, window().height / 2 + y);
}

} // namespace

ComSpawner* ComSpawner::create() { return pk::createObject<ComSpawner>(); }

// The callbacks capture `this`, so the destructor has to remove both observers again.
ComSpawner::ComSpawner() {
    setName(ComponentNames.at(COMSPAWNER));
    auto* center = pk::NotificationCenter::getInstance();
    center->addObserver(this, notify::HOLD_RIGHT, [this] { observerHoldRight(); });
    center->addObserver(this, notify::LOAD_SETTING, [this] { loadHoldSetting(); });
}

ComSpawner::~ComSpawner() {
    auto* center = pk::NotificationCenter::getInstance();
    center->removeObserver(this, notify::HOLD_RIGHT);
    center->removeObserver(this, notify::LOAD_SETTING);
}

void ComSpawner::onEnter() {
    auto* events = pk::Director::getInstance()->getEventDispatcher();
    // Entering a second time would otherwise leave two listeners, and one key press would act
    // twice.
    if (keyboard_) events->removeEventListener(keyboard_);
    keyboard_ = pk::KeyboardListener::create();
    keyboard_->onKeyPressed = [this](pk::KeyCode key) { onKeyPressed(key); };
    events->addEventListenerWithSceneGraphPriority(keyboard_, getOwner());
    for (const char* line : KEY_HELP) pk::log("%s", line);
}

// The nodes are cleared while the owner can still be reached, since clearNode() removes them
// through it.
void ComSpawner::onExit() {
    counter_ = nullptr;
    forget(holdNode_);
    forget(currentNode_);
    forget(ghostNode_);
    for (auto& node : queueNodes_) clearNode(node);
    queueNodes_.clear();
    if (keyboard_) pk::Director::getInstance()->getEventDispatcher()->removeEventListener(keyboard_);
    keyboard_.reset();
}

// The queue is filled first because SpawnNext() takes its front entry before refilling it. The
// hold box stays empty if no valid piece is held.
void ComSpawner::StartGame() {
    initQueue();
    SpawnNext();
    createHolds();
}

// With A waiting, A becomes current, B is drawn and previewed, and then A is built. The old ghost
// goes first, but the old current node is not cleared here: a landed piece's blocks belong to the
// board.
void ComSpawner::SpawnNext() {
    if (game()->isGameOver()) return;
    forget(ghostNode_);
    swapQueueToCurrent();
    initQueue();
    refreshQueueNode();
    createCurrNodeAndHint();
}

// Thunders are read from the live pieces, not from the stored infos, so they must be copied before
// forget() or createHolds() drops those nodes.
void ComSpawner::HoldBlockRight() {
    if (game()->isGameOver()) return;
    const GroupInfo kept = current_;
    if (checkIsValidGroup(hold_)) {
        current_ = hold_;
        hold_ = kept;
        if (ComGroup* falling = pieceOf(currentNode_)) hold_.thunders = falling->getThunders();
        if (ComGroup* held = pieceOf(holdNode_)) {
            current_.thunders = held->getThunders();
            // createCurrNodeAndHint() overwrites the current thunders with the pending ones, so
            // the held piece's thunders have to travel this way to survive the swap.
            pendingThunders_ = held->getThunders();
        }
        forget(currentNode_);
        forget(ghostNode_);
        createCurrNodeAndHint();
        createHolds();
    } else if (checkIsValidGroup(current_)) {
        // Nothing is held yet: the falling piece goes into the box and the queue supplies its
        // replacement.
        hold_ = current_;
        if (ComGroup* falling = pieceOf(currentNode_)) hold_.thunders = falling->getThunders();
        forget(currentNode_);
        forget(ghostNode_);
        createHolds();
        SpawnNext();
    }
    game()->setHeldPiece(kept);
}

// Waits for the next falling piece to be built; the one already on the board is not changed.
void ComSpawner::addThunder(eThunderType type) { pendingThunders_.push_back({type, 0}); }

// Repeats are kept, so a type added twice fills two of the slots getRandomType() picks from.
void ComSpawner::addTypeToPool(GROUP_TYPE type) { typePool_.push_back(type); }

// Returns null for an invalid info, which also keeps the type within the shape table. The piece is
// only filled in here; its blocks are built when its node enters the scene, so callers may still
// change its scale or role before that.
ComGroup* ComSpawner::getGroupByType(const GroupInfo& info, bool withoutThunders) const {
    if (!checkIsValidGroup(info)) return nullptr;
    const Shape& shape = SHAPES[info.type];
    ComGroup* piece = ComGroup::create();
    piece->setGroupType(info.type);
    piece->setGroupColor(info.color);
    piece->setComCounter(counter_);
    if (!withoutThunders) piece->setThunders(info.thunders);
    std::vector<pk::Vec2> offsets;
    for (const pk::Vec2& cell : shape.cells) offsets.push_back(cell * ComBoardManager::SizeCell);
    piece->setOffsets(offsets);
    piece->setInitIndex(shape.initIndex);
    piece->setAnchorIndex(shape.anchorIndex);
    return piece;
}

GROUP_TYPE ComSpawner::getRandomType() const {
    PK_ASSERT(!typePool_.empty(), "the type pool is empty: the mode must fill it before play starts");
    if (typePool_.empty()) return GROUP_NONE;
    // Both bounds are included, hence the -1: a pool of 7 gives indices 0 to 6.
    return typePool_[static_cast<size_t>(pk::randomInt(0, static_cast<int64_t>(typePool_.size()) - 1))];
}

// The remainder stays below COLOR_NONE, so a drawn piece has a real colour.
GROUP_COLOR ComSpawner::getRandomColor() { return GROUP_COLOR(pk::cRand() % COLOR_NONE); }

int ComSpawner::getRandomAngle() { return pk::cRand() % 4; }

pk::Vec2 ComSpawner::getCenterHolderPos(const ComGroup* piece, float factor) {
    if (!piece || piece->getOffsets().empty()) return pk::Vec2();
    pk::Vec2 sum;
    for (const pk::Vec2& offset : piece->getOffsets()) sum += offset;
    return sum / float(piece->getOffsets().size()) * factor;
}

pk::Vec2 ComSpawner::getInitPosition() { return pk::Vec2(window().width / 2, window().height / 2 + SPAWN_HEIGHT); }

ComGroup* ComSpawner::pieceOf(const pk::Node* node) { return componentOf<ComGroup>(node, COMGROUP); }

void ComSpawner::clearNode(pk::Node* node) {
    if (!node) return;
    // Must come before the node is removed: a piece that leaves the scene still holding blocks
    // turns them into landed cells.
    if (ComGroup* piece = pieceOf(node)) piece->removeCellsFromBoard();
    if (getOwner()) getOwner()->removeChild(node, true);
}

void ComSpawner::forget(pk::RefPtr<pk::Node>& node) {
    clearNode(node);
    node.reset();
}

void ComSpawner::swapQueueToCurrent() {
    if (queue_.empty()) return;
    current_ = queue_.front();
    queue_.erase(queue_.begin());
}

// Adds one entry to an empty queue and does nothing otherwise.
void ComSpawner::initQueue() {
    while (queue_.empty()) {
        // Colour, type, angle: the order the two generators are drawn from is part of the sequence.
        GroupInfo info;
        info.color = getRandomColor();
        info.type = getRandomType();
        info.angle = getRandomAngle();
        queue_.push_back(info);
    }
}

// Rebuilds the previews from scratch; an entry that yields no piece is skipped, so the list holds
// no null nodes.
void ComSpawner::refreshQueueNode() {
    for (auto& node : queueNodes_) clearNode(node);
    queueNodes_.clear();
    for (const GroupInfo& info : queue_) {
        if (pk::Node* node = addPreview(getGroupByType(info, false), previewSlot(PlayLayout::NEXT_PREVIEW_Y)))
            queueNodes_.emplace_back(node);
    }
}

void ComSpawner::createHolds() {
    forget(holdNode_);
    holdNode_ = addPreview(getGroupByType(hold_, false), previewSlot(PlayLayout::HOLD_PREVIEW_Y));
}

pk::Node* ComSpawner::addPreview(ComGroup* piece, const pk::Vec2& slot) {
    if (!piece || !getOwner()) return nullptr;
    pk::Node* node = pk::Node::create();
    // The centre is taken from unscaled offsets, so this must precede setScale(); afterwards the
    // scale would count twice, 0.36 instead of 0.6.
    node->setPosition(slot - getCenterHolderPos(piece, PREVIEW_SCALE));
    node->addComponent(piece);
    piece->setScale(PREVIEW_SCALE);
    // Added last, because entering the scene builds the blocks and they need the final scale and
    // position.
    getOwner()->addChild(node, PREVIEW_Z);
    return node;
}

void ComSpawner::createCurrNodeAndHint() {
    // Handed over and then cleared, so that one set of thunders goes to one piece.
    current_.thunders = pendingThunders_;
    pendingThunders_.clear();
    ComGroup* piece = getGroupByType(current_, false);
    pk::Node* owner = getOwner();
    PK_ASSERT(owner, "the spawner must be on its node before it makes pieces");
    if (!piece || !owner) return;
    // Must be set before the node enters: only the main piece writes its blocks into the board
    // grid. The ghost below is left without it.
    piece->setIsMain(true);

    const float cell = ComBoardManager::SizeCell;
    const pk::Vec2 spawn = getInitPosition() - piece->getInitIndex() * cell;
    pk::Node* node = pk::Node::create();
    node->setPosition(ComBoardManager::CorrectPosition(spawn));
    node->addComponent(piece);
    node->addComponent(ComSwipeDetect::create());
    owner->addChild(node, CURRENT_Z, CURRENT_TAG);
    currentNode_ = node;

    pk::Node* ghost = pk::Node::create();
    ComHint* hint = ComHint::create(node);
    ghost->addComponent(getGroupByType(current_, true));
    ghost->addComponent(hint);
    owner->addChild(ghost, GHOST_Z);
    // Entered again by hand, once the ghost's blocks exist, so they are dimmed and slid into place
    // whichever component entered first. The hint empties its block list on entry, so nothing is
    // listed twice.
    hint->onEnter();
    ghostNode_ = ghost;
}

// The lock is checked here because a notification does not pass through onKeyPressed(), which does
// its own check.
void ComSpawner::observerHoldRight() {
    if (!game()->isTouchLocked()) HoldBlockRight();
}

// Takes over the data only; the box shows it at the next createHolds(), such as the one in
// StartGame().
void ComSpawner::loadHoldSetting() { hold_ = game()->getHeldPiece(); }

void ComSpawner::onKeyPressed(pk::KeyCode key) {
    using Key = pk::KeyCode;
    struct Binding {
        Key key;
        void (*act)(ComSpawner&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers and the spawner is
    // passed in as an argument.
    static const Binding BINDINGS[] = {
        {Key::Escape, [](ComSpawner& s) { s.saveAndRun(SceneIds::MAIN_MENU, false); }},
        {Key::Backspace, [](ComSpawner& s) { s.saveAndRun(SceneIds::GAMEPLAY, true); }},
        {Key::LeftArrow, [](ComSpawner& s) { s.doWithPiece([](ComGroup& p) { p.doMoveLeft(); }); }},
        {Key::RightArrow, [](ComSpawner& s) { s.doWithPiece([](ComGroup& p) { p.doMoveRight(); }); }},
        {Key::UpArrow, [](ComSpawner& s) { s.doWithPiece([](ComGroup& p) { p.doRotate(); }); }},
        {Key::GamepadA, [](ComSpawner& s) { s.doWithPiece([](ComGroup& p) { p.doRotate(); }); }},
        {Key::DownArrow, [](ComSpawner& s) { s.doWithPiece([](ComGroup& p) { p.doMoveDown(false); }); }},
        {Key::Space, [](ComSpawner& s) { s.doWithPiece([](ComGroup& p) { p.doMoveBottom(); }); }},
        {Key::GamepadUp, [](ComSpawner& s) { s.doWithPiece([](ComGroup& p) { p.doMoveBottom(); }); }},
        {Key::Key0, [](ComSpawner& s) { s.HoldBlockRight(); }},
        {Key::Key1, [](ComSpawner&) { game()->lockTouch(true); }},
        {Key::Key2, [](ComSpawner&) { game()->lockTouch(false); }},
        {Key::Key3, [](ComSpawner& s) { s.addThunder(THUNDER1); }},
        {Key::P, [](ComSpawner&) { pk::NotificationCenter::getInstance()->postNotification(notify::PAUSE); }},
    };
    // A locked touch silences every key, the one that unlocks it included.
    if (!currentNode_ || game()->isGameOver() || game()->isTouchLocked()) return;
    // Checked before the table is searched, so without developer keys 1, 2 and 3 do nothing.
    const bool developerKey = key == Key::Key1 || key == Key::Key2 || key == Key::Key3;
    if (developerKey && !game()->hasDeveloperKeys()) return;
    // The pause popup freezes play: only the back key, which leaves for the menu, still acts.
    if (game()->isPaused() && key != Key::Escape) return;
    for (const Binding& binding : BINDINGS) {
        if (binding.key == key) {
            binding.act(*this);
            return;
        }
    }
}

void ComSpawner::doWithPiece(void (*action)(ComGroup&)) {
    // A drop may land the piece, which replaces the current node and removes this one.
    pk::RefPtr<pk::Node> node = currentNode_;
    if (ComGroup* piece = pieceOf(node)) action(*piece);
}

// Saving comes before the reset, so what is stored is the game as it was played. A game that has
// not started is not saved.
void ComSpawner::saveAndRun(int sceneId, bool resetGame) {
    if (game()->isStarted()) UserData::getInstance()->saveMode(game()->getGameMode());
    if (resetGame) game()->resetGame();
    game()->runSceneWithID(sceneId);
}
