/*
 * Keeps the playing field as a grid of sprites, indexed by column and then by row with row 0 at
 * the bottom, and animates the clearing and shifting of rows. The grid changes at once while the
 * sprites catch up through actions, so a later step in the same call already sees the new layout.
 * Cleared sprites leave the grid first, which keeps the shifting of the rows above from stopping
 * their animations. Clearing or raising rows locks touch, and a callback run on one of the sprites
 * releases it. Sizes, origin and grid are static and shared by all users.
 */
#include "Components/ComBoardManager.h"

#include "Components/ComThunder.h"
#include "Components/ComponentOf.h"
#include "Core/FloorHooks.h"
#include "Core/GameManager.h"
#include "Lib/AnimatePacker.h"

#include <pk/actions/Actions.h>
#include <pk/actions/Animation.h>
#include <pk/actions/Composite.h>
#include <pk/actions/Ease.h>
#include <pk/base/Random.h>
#include <pk/sched/Director.h>
#include <pk/scene/Sprite.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

int ComBoardManager::Columns = 10;
int ComBoardManager::Rows = 20;
float ComBoardManager::SizeCell = 36;
const float ComBoardManager::CellScale = 0.85f;
pk::Vec2 ComBoardManager::ControlPos;
pk::Node* ComBoardManager::EffectNode = nullptr;
// Sized like Columns × Rows from the start, so reads before the first reset stay in bounds. Never
// destroyed, like the engine's singletons: no sprite is released after the engine at process exit.
std::vector<ComBoardManager::Column>& ComBoardManager::Boards =
    *new std::vector<ComBoardManager::Column>(Columns, Column(Rows));

namespace {

constexpr float CLEAR_STEP = 0.025f;
// Counted from a cell's own start, this ends before the cell removes itself at 1 second, so the
// unlocking callback still gets to run on it.
constexpr float CLEAR_UNLOCK_AFTER = 0.75f;
constexpr float THUNDER_CLEAR_TIME = 0.25f;
constexpr float DROP_WAIT_PER_COLUMN = 0.04f;
constexpr int THUNDER_FLASH_Z = 100;
const char* const THUNDER_SOUND = "sounds/thunder_clear.mp3";

pk::RefPtr<pk::Sprite> takeCell(int column, int row) {
    // Empties the slot and hands its reference to the caller, which keeps the sprite alive while
    // the caller works on it. The indices are not checked, so callers must pass valid ones.
    return std::exchange(ComBoardManager::Boards[column][row], nullptr);
}

void unlockTouchAfter(pk::Node* node, float delay) {
    node->runAction(pk::Sequence::create(
        {pk::Delay::create(delay), pk::CallBack::create([] { GameManager::getInstance()->lockTouch(false); })}));
}

void runNormalClear(pk::Sprite* sprite, float start) {
    // The actions run side by side: counted from start, the cell shrinks until 0.25 s, turns from
    // 0.05 to 0.30 s and fades from 0.165 to 0.2475 s, so it has faded just before it finishes
    // shrinking.
    sprite->runAction(pk::Sequence::create(
        {pk::Delay::create(start), pk::Ease::create(pk::ScaleTo::create(0.25f, 0), pk::EaseCurve::BackIn)}));
    sprite->runAction(pk::Sequence::create({pk::Delay::create(start + 0.05f), pk::RotateBy::create(0.25f, 270)}));
    sprite->runAction(pk::Sequence::create({pk::Delay::create(start + 0.165f), pk::FadeOut::create(0.0825f)}));
    sprite->runAction(pk::Sequence::create({pk::Delay::create(start + 1.0f), pk::RemoveSelf::create()}));
}

void runThunderClear(pk::Sprite* sprite) {
    sprite->runAction(pk::ScaleTo::create(THUNDER_CLEAR_TIME, 1, 0));
    sprite->runAction(pk::Sequence::create({pk::Delay::create(0.5f), pk::RemoveSelf::create()}));
}

// Row 0 upwards to the first empty row, which is part of the range a thunder may strike.
int stackHeight() {
    // With rows 0 to 3 occupied and row 4 empty the result is 5; an empty board gives 1, and a
    // board with no empty row gives Rows.
    for (int row = 0; row < ComBoardManager::Rows; ++row) {
        bool empty = true;
        for (int column = 0; column < ComBoardManager::Columns && empty; ++column)
            empty = ComBoardManager::getCell(column, row) == nullptr;
        if (empty) return row + 1;
    }
    return ComBoardManager::Rows;
}

void dropRowsFrom(int firstRow) {
    for (int row = firstRow; row < ComBoardManager::Rows; ++row) ComBoardManager::doDecreaseRow(row, false);
}

} // namespace

ComBoardManager::ComBoardManager() { setName(ComponentNames.at(COMBOARDMANAGER)); }

void ComBoardManager::resetBoards(int rows, int columns) {
    // Negative sizes become 0. Both counts must change together with Boards, because the bounds
    // checks test the counts and the code then indexes the vectors. The old sprites lose the
    // board's reference but are not taken out of the scene here.
    Rows = rows > 0 ? rows : 0;
    Columns = columns > 0 ? columns : 0;
    Boards.assign(Columns, Column(Rows));
}

pk::Vec2 ComBoardManager::GetPosFromIndex(const pk::Vec2& index) {
    // ControlPos is the centre of the grid. With ten columns of 36, column 0 lies at 36 * (0 -
    // 4.5) = -162 from it and column 9 at +162.
    return {ControlPos.x + SizeCell * (index.x - static_cast<float>(Columns - 1) / 2.0f),
            ControlPos.y + SizeCell * (index.y - static_cast<float>(Rows - 1) / 2.0f)};
}

pk::Vec2 ComBoardManager::GetIndexFromPosition(const pk::Vec2& position) {
    // Undoes GetPosFromIndex and rounds to the nearest cell. Points outside the grid give indices
    // outside it, such as -1, which callers have to test for.
    return {float(getRound((position.x - ControlPos.x) / SizeCell + static_cast<float>(Columns - 1) / 2.0f)),
            float(getRound((position.y - ControlPos.y) / SizeCell + static_cast<float>(Rows - 1) / 2.0f))};
}

int ComBoardManager::getRound(float value) { return int(std::round(value)); }

pk::Vec2 ComBoardManager::CorrectPosition(const pk::Vec2& position) {
    return GetPosFromIndex(GetIndexFromPosition(position));
}

bool ComBoardManager::IsInsideEdge(const pk::Vec2& index) {
    // There is no upper limit on y, so a piece may still stand above the top row.
    return index.x >= 0 && index.x < static_cast<float>(Columns) && index.y >= 0;
}

bool ComBoardManager::CheckRowValid(int row) { return row >= 0 && row < Rows; }

bool ComBoardManager::CheckColumnValid(int column) { return column >= 0 && column < Columns; }

bool ComBoardManager::IsRowFull(int row) {
    if (!CheckRowValid(row)) return false;
    for (int column = 0; column < Columns; ++column)
        if (!Boards[column][row]) return false;
    return true;
}

float ComBoardManager::getTop() { return SizeCell * float(Rows / 2); }

float ComBoardManager::getBot() { return -getTop(); }

pk::Sprite* ComBoardManager::getCell(int column, int row) {
    if (!CheckColumnValid(column) || !CheckRowValid(row)) return nullptr;
    return Boards[column][row].get();
}

// What the game manager asks of the board when it saves a game.
bool FloorHooks::isLandedCell(int column, int row) {
    const pk::Sprite* cell = ComBoardManager::getCell(column, row);
    return cell && cell->getTag() == NodeTags::LANDED_CELL;
}

bool ComBoardManager::addNewCell(pk::Sprite* sprite, const pk::Vec2& index) {
    int column = int(index.x), row = int(index.y);
    // An occupied cell is refused, not replaced, and the sprite then keeps its position.
    if (!sprite || !CheckColumnValid(column) || !CheckRowValid(row) || Boards[column][row]) return false;
    Boards[column][row] = sprite;
    sprite->setPosition(GetPosFromIndex(index));
    return true;
}

int ComBoardManager::deleteFullRows() {
    int cleared = 0;
    for (int row = 0; row < Rows;) {
        if (!IsRowFull(row)) {
            ++row;
            continue;
        }
        doClearRow(row, 0);
        // Everything above drops by one, so the same index is tested again instead of moving on:
        // with rows 3 and 4 full, row 4 lands in row 3 and is cleared there, giving 2.
        for (int above = row + 1; above < Rows; ++above) doDecreaseRow(above, true);
        ++cleared;
    }
    return cleared;
}

float ComBoardManager::getClearDelay(int column, int row) {
    // Even rows are swept from the left, odd rows from the right. On ten columns, column 5 of an
    // even row has at = 0.125, halfway to 0.25, where the curve gives 0.5, so it starts after
    // 0.0625 s.
    float k = float(row % 2 == 0 ? column : Columns - column);
    float at = k * CLEAR_STEP;
    return at * pk::easeValue(pk::EaseCurve::QuinticInOut, at / (float(Columns) * CLEAR_STEP));
}

void ComBoardManager::doClearRow(int row, int thunder) {
    if (!CheckRowValid(row)) return;
    GameManager::getInstance()->lockTouch(true);
    pk::RefPtr<pk::Sprite> unlocker;
    float unlockAt = 0;
    for (int column = 0; column < Columns; ++column) {
        pk::RefPtr<pk::Sprite> sprite = takeCell(column, row);
        if (!sprite) continue;
        auto* item = componentOf<ComThunder>(sprite, COMTHUNDER);
        if (thunder != 0) {
            // In a struck row an item gets just its effect; OnItemActivated is called only for
            // rows cleared the normal way.
            if (item) item->ActivateEffect();
            runThunderClear(sprite);
            unlocker = sprite;
            unlockAt = THUNDER_CLEAR_TIME;
            continue;
        }
        float start = getClearDelay(column, row);
        runNormalClear(sprite, start);
        if (item) {
            item->ActivateEffect();
            item->OnItemActivated();
        }
        // Keeps the cell with the latest unlock time, so a single callback releases touch after
        // the whole row has had its turn.
        if (!unlocker || start + CLEAR_UNLOCK_AFTER > unlockAt) {
            unlocker = sprite;
            unlockAt = start + CLEAR_UNLOCK_AFTER;
        }
    }
    if (unlocker) unlockTouchAfter(unlocker, unlockAt);
    else GameManager::getInstance()->lockTouch(false);
}

void ComBoardManager::doDecreaseRow(int row, bool delayed) {
    if (row <= 0 || row >= Rows) return;
    for (int column = 0; column < Columns; ++column) {
        pk::RefPtr<pk::Sprite> sprite = takeCell(column, row);
        if (!sprite) continue;
        // The slot below must already be vacant, or its sprite would be replaced; callers
        // therefore work upwards from a cleared row.
        Boards[column][row - 1] = sprite;
        // A cell shifted twice in one call drops its first move, and the new one leads from where
        // the sprite is to its final row.
        sprite->stopAllActions();
        pk::Vec2 target = GetPosFromIndex(pk::Vec2(float(column), float(row - 1)));
        if (delayed) {
            sprite->runAction(pk::Sequence::create(
                {pk::Delay::create(float(Columns) * DROP_WAIT_PER_COLUMN),
                 pk::Ease::create(pk::MoveTo::create(0.15f, target), pk::EaseCurve::ExponentialOut)}));
        } else {
            sprite->runAction(pk::MoveTo::create(0.25f, target));
        }
    }
}

void ComBoardManager::doIncreaseRow(int row) {
    if (row < 0 || row >= Rows - 1) return;
    GameManager::getInstance()->lockTouch(true);
    bool moved = false;
    for (int column = 0; column < Columns; ++column) {
        pk::RefPtr<pk::Sprite> sprite = takeCell(column, row);
        if (!sprite) continue;
        Boards[column][row + 1] = sprite;
        sprite->stopAllActions();
        pk::Vec2 target = GetPosFromIndex(pk::Vec2(float(column), float(row + 1)));
        sprite->runAction(
            pk::Sequence::create({pk::Ease::create(pk::MoveTo::create(0.5f, target), pk::EaseCurve::ExponentialOut),
                                  pk::CallBack::create([] { GameManager::getInstance()->lockTouch(false); })}));
        moved = true;
    }
    if (!moved) GameManager::getInstance()->lockTouch(false);
}

bool ComBoardManager::moveUpRows() {
    if (Rows <= 0) return false;
    for (int column = 0; column < Columns; ++column)
        if (Boards[column][Rows - 1]) return false;
    // Works from the top down, so each row enters one that is already empty, and row 0 ends up
    // free.
    for (int row = Rows - 2; row >= 0; --row) doIncreaseRow(row);
    return true;
}

void ComBoardManager::onEffectThunder(int row) {
    if (!EffectNode) return;
    pk::Animate* animate = AnimatePacker::getInstance()->getAnimate("thunder");
    if (!animate) return;
    pk::Sprite* flash = pk::Sprite::create();
    float x = std::trunc(pk::Director::getInstance()->getWinSize().width / 2);
    float y = std::trunc(GetPosFromIndex(pk::Vec2(0, float(row))).y);
    flash->setPosition(x, y);
    flash->runAction(pk::Sequence::create({animate, pk::RemoveSelf::create()}));
    EffectNode->addChild(flash, THUNDER_FLASH_Z);
}

void ComBoardManager::onItemThunderActivate(eThunderType type) {
    if (Rows <= 0) return;
    int height = stackHeight();
    // Two different rows need a height of at least 2, so on a lower stack THUNDER2 strikes once
    // like THUNDER1. The row picked may be the empty one on top, which clears nothing.
    if (type == THUNDER1 || (type == THUNDER2 && height < 2)) {
        GameManager::getInstance()->playEffect(THUNDER_SOUND);
        int row = pk::cRand() % height;
        onEffectThunder(row);
        doClearRow(row, 1);
        dropRowsFrom(row + 1);
        return;
    }
    if (type != THUNDER2) return;
    GameManager::getInstance()->playEffect(THUNDER_SOUND);
    std::vector<int> rows(height);
    std::iota(rows.begin(), rows.end(), 0);
    // Shuffles the row numbers so that the first two are random and different: with a height of 5,
    // entries 4 down to 1 are each swapped with a random entry at or below them.
    for (int i = height - 1; i > 0; --i) std::swap(rows[i], rows[pk::cRand() % (i + 1)]);
    int upper = std::max(rows[0], rows[1]), lower = std::min(rows[0], rows[1]);
    onEffectThunder(upper);
    onEffectThunder(lower);
    doClearRow(upper, 1);
    doClearRow(lower, 1);
    // Each pass begins at a row that is itself empty, so its first step moves nothing. With rows 5
    // and 2 cleared, the first pass takes row 6 to 5; the second takes it on to 4 and brings row 3
    // to 2.
    dropRowsFrom(upper);
    dropRowsFrom(lower);
}
