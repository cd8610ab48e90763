/*
 * Builds one JSON object by string concatenation from live state. toJson takes the game-wide
 * values from the game manager, the board and the audio engine, then lets helpers search the
 * running scene for the component or layer they describe. A part that is absent gives null, false
 * or an empty list instead of dropping its key. The helpers whose names end in Fields return text
 * that starts with a comma, so they can only follow another field. Nothing is remembered here
 * between dumps; the caller's SoundMark carries the reading positions.
 */
#include "App/StateDump.h"

#include "App/JsonText.h"
#include "App/StateDumpMenus.h"
#include "Components/ComBoardManager.h"
#include "Components/ComCounter.h"
#include "Components/ComGroup.h"
#include "Components/ComSpawner.h"
#include "Components/ComponentOf.h"
#include "Core/GameManager.h"
#include "Gameplay/LayerHud.h"
#include "Gameplay/LayerMainGameplay.h"
#include "Gameplay/LayerTimely.h"

#include <pk/audio/AudioEngine.h>
#include <pk/base/Log.h>
#include <pk/render/SpriteFrame.h>
#include <pk/sched/Director.h>
#include <pk/scene/Label.h>
#include <pk/scene/ParticleSystem.h>
#include <pk/scene/Scene.h>
#include <pk/scene/Sprite.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace StateDump {
namespace {

// Goes by the sprite's tag, which ComGroup sets: FALLING_BLOCK when a piece makes its blocks,
// LANDED_CELL when the piece leaves the scene. A sprite with another tag reads as an empty cell.
char cellCharacter(int column, int row) {
    pk::Sprite* cell = ComBoardManager::getCell(column, row);
    if (!cell) return '.';
    if (cell->getTag() == NodeTags::LANDED_CELL) return '#';
    if (cell->getTag() == NodeTags::FALLING_BLOCK) return '@';
    return '.';
}

// Row 0 is the bottom of the board, so the loop counts down: on a board of 22 rows and 10 columns
// the first string is row 21, and each string has 10 characters.
std::vector<std::string> boardRows() {
    std::vector<std::string> rows;
    for (int row = ComBoardManager::Rows - 1; row >= 0; --row) {
        std::string line;
        for (int column = 0; column < ComBoardManager::Columns; ++column) line += cellCharacter(column, row);
        rows.push_back(line);
    }
    return rows;
}

// Effects are the one-shot plays; music loops.
std::vector<std::string> soundsSince(SoundMark& mark) {
    const auto& calls = pk::AudioEngine::recordedCalls();
    const size_t total = pk::AudioEngine::recordedCallCount();
    // The record was cleared since: everything in it is new.
    if (mark.seen > total) mark.seen = 0;
    // The record may hold fewer calls than were counted, so `first` is the running number of its
    // oldest entry. With 120 calls counted and 100 held it is 20: a mark at 110 starts reading at
    // index 90, while a mark at 5 logs 15 dropped calls and starts at index 0.
    const size_t first = total - calls.size();
    if (mark.seen < first)
        pk::log("StateDump: %zu sound calls were dropped from the record before this dump", first - mark.seen);
    std::vector<std::string> sounds;
    for (size_t i = std::max(mark.seen, first) - first; i < calls.size(); ++i) {
        if (calls[i].what == "play" && !calls[i].loop) sounds.push_back(calls[i].file);
    }
    // Moves past the skipped calls too, such as music starts, so that the next dump does not look
    // at them again.
    mark.seen = total;
    return sounds;
}

// What the player hears behind the effects: null when no music plays, not even paused.
std::string musicObject(const GameManager& game) {
    const int id = game.getMusicId();
    const pk::AudioState state = pk::AudioEngine::getState(id);
    if (state == pk::AudioState::Error) return "null";
    // The volume is widened to double and rounded to three decimals, because the shortest text of
    // a widened float can be long: 0.3f would otherwise come out as 0.30000001192092896 and not as
    // 0.3.
    return "{\"track\":" + quoted(pk::AudioEngine::getFile(id)) +
           ",\"state\":" + (state == pk::AudioState::Paused ? "\"paused\"" : "\"playing\"") +
           ",\"volume\":" + number(std::round(double(pk::AudioEngine::getVolume(id)) * 1000) / 1000) + "}";
}

// These are the game manager's own copies. The combo and hard count appear again in counterObject,
// read from the counter component, and the two can differ because the counter does not pass on
// each change at once.
std::string gameObject(const GameManager& game) {
    return "{\"score\":" + std::to_string(game.getScore()) + ",\"level\":" + std::to_string(game.getLevel()) +
           ",\"goal\":" + std::to_string(game.getGoalNumber()) + ",\"combo\":" + std::to_string(game.getCombo()) +
           ",\"hardCount\":" + std::to_string(game.getHardCount()) + ",\"clock\":" + number(game.getTime()) +
           ",\"started\":" + boolean(game.isStarted()) + ",\"gameOver\":" + boolean(game.isGameOver()) +
           ",\"paused\":" + boolean(game.isPaused()) + ",\"touchLocked\":" + boolean(game.isTouchLocked()) +
           ",\"highScore\":" + boolean(game.isHighScore()) + "}";
}

// Depth first from `node`: the first non-null answer of `match`.
template <class Match>
auto searchTree(const pk::Node* node, const Match& match) -> decltype(match(node)) {
    // Ends the search when there is no running scene, so callers get null without checking first.
    // The result type is whatever pointer `match` returns.
    if (!node) return nullptr;
    if (auto found = match(node)) return found;
    for (const pk::Node* child : node->getChildren())
        if (auto found = searchTree(child, match)) return found;
    return nullptr;
}

// The cast also accepts derived classes: asking for LayerMainGameplay finds a LayerTimely, which
// gameplayObject then tells apart.
template <class T>
const T* findNode() {
    return searchTree(pk::Director::getInstance()->getRunningScene(),
                      [](const pk::Node* node) { return dynamic_cast<const T*>(node); });
}

// The spawner and the counter each ride on one node of the gameplay layer.
template <class T>
const T* findComponent(COMPONENT_ENUM name) {
    return searchTree(pk::Director::getInstance()->getRunningScene(),
                      [name](const pk::Node* node) -> const T* { return componentOf<T>(node, name); });
}

std::string counterObject() {
    const ComCounter* counter = findComponent<ComCounter>(COMCOUNTER);
    if (!counter) return "null";
    return "{\"combo\":" + std::to_string(counter->getComboCount()) +
           ",\"hardCount\":" + std::to_string(counter->getHardCount()) +
           ",\"fever\":" + boolean(counter->getIsFever()) + ",\"highScore\":" + boolean(counter->getIsHighScore()) +
           ",\"softDrop\":" + boolean(counter->getIsSoftDrop()) +
           ",\"softDistance\":" + std::to_string(counter->getSoftDistance()) +
           ",\"hardDrop\":" + boolean(counter->getIsHardDrop()) +
           ",\"dropDistance\":" + std::to_string(counter->getDropDistance()) + "}";
}

// Keeps the order of the list. A piece gives thunder i to block i, so these numbers line up with
// the piece's "cells"; the list may be shorter than the blocks.
std::string thunderTypes(const std::vector<ThunderInfo>& thunders) {
    std::vector<int> types;
    types.reserve(thunders.size());
    for (const ThunderInfo& thunder : thunders) types.push_back(thunder.type);
    return array(types);
}

// Board indices of the blocks, in block order.
std::string blockCells(const ComGroup& piece) {
    // Worked out from the sprites' positions and not from the grid, so blocks above the top row,
    // which the grid does not hold, are listed too. Two blocks give text such as [[4,21],[4,22]],
    // where row 22 is above a board of 22 rows.
    std::string out = "[";
    for (size_t i = 0; i < piece.getBlocks().size(); ++i) {
        pk::Vec2 index = ComBoardManager::GetIndexFromPosition(piece.getBlocks()[i]->getPosition());
        out += (i ? ",[" : "[") + std::to_string(int(index.x)) + "," + std::to_string(int(index.y)) + "]";
    }
    return out + "]";
}

std::string pieceObject(const ComSpawner* spawner) {
    const ComGroup* piece = spawner ? ComSpawner::pieceOf(spawner->getCurrentNode()) : nullptr;
    // A piece that has left the scene has emptied its block list, so it counts as no piece.
    if (!piece || piece->getBlocks().empty()) return "null";
    return "{\"type\":" + std::to_string(piece->getGroupType()) +
           ",\"color\":" + std::to_string(piece->getGroupColor()) + ",\"cells\":" + blockCells(*piece) +
           ",\"thunders\":" + thunderTypes(piece->getThunders()) + "}";
}

std::string ghostObject(const ComSpawner* spawner) {
    const ComGroup* ghost = spawner ? ComSpawner::pieceOf(spawner->getGhostNode()) : nullptr;
    if (!ghost || ghost->getBlocks().empty()) return "null";
    return "{\"cells\":" + blockCells(*ghost) + "}";
}

// Without a spawner this is an empty array, while the piece, ghost and hold fields are null.
std::string nextTypes(const ComSpawner* spawner) {
    std::vector<int> types;
    if (spawner)
        for (const GroupInfo& info : spawner->getQueue()) types.push_back(info.type);
    return array(types);
}

std::string holdObject(const ComSpawner* spawner) {
    if (!spawner) return "null";
    // With a spawner an object is written whatever the slot holds, so a reader has to judge an
    // empty slot by the values, not by null.
    const GroupInfo hold = spawner->getGHoldRightInfo();
    return "{\"type\":" + std::to_string(hold.type) + ",\"color\":" + std::to_string(hold.color) +
           ",\"angle\":" + std::to_string(hold.angle) + ",\"thunders\":" + thunderTypes(hold.thunders) + "}";
}

std::string poolTypes(const ComSpawner* spawner) {
    std::vector<int> types;
    if (spawner)
        for (GROUP_TYPE type : spawner->getTypePool()) types.push_back(type);
    return array(types);
}

// Looks the spawner up once and hands it to each helper, so that the five fields describe the same
// spawner. They are written even when it is null.
std::string spawnerFields() {
    const ComSpawner* spawner = findComponent<ComSpawner>(COMSPAWNER);
    return ",\"piece\":" + pieceObject(spawner) + ",\"ghost\":" + ghostObject(spawner) +
           ",\"next\":" + nextTypes(spawner) + ",\"hold\":" + holdObject(spawner) + ",\"pool\":" + poolTypes(spawner);
}

// Keeps "no value" apart from zero: an empty optional gives null, a period that has just run down
// gives 0.
std::string optionalNumber(const std::optional<float>& value) { return value ? number(*value) : "null"; }

// The result is placed right after "kind": and may bring a further key with it. A label gives
// "label","text":"+40", so the object gains a "text" field; a sprite gains "frame" in the same
// way.
std::string effectKind(const pk::Node& node) {
    if (dynamic_cast<const pk::ParticleSystem*>(&node)) return "\"particles\"";
    if (const auto* label = dynamic_cast<const pk::Label*>(&node))
        return "\"label\",\"text\":" + quoted(label->getString());
    if (const auto* sprite = dynamic_cast<const pk::Sprite*>(&node))
        return "\"sprite\",\"frame\":" +
               quoted(pk::SpriteFrameCache::getInstance()->getNameOf(sprite->getSpriteFrame()));
    return "\"node\"";
}

// The effect layer's children in drawing order, so a stamp can be seen to appear, grow and go.
std::string effectsArray(const LayerMainGameplay* layer) {
    const pk::Node* effects = layer ? layer->getLayerEffect() : nullptr;
    std::string out = "[";
    // The text starts as a lone bracket, so a size above 1 means that an entry has been written
    // and a comma is due.
    if (effects)
        for (const pk::Node* child : effects->getChildren())
            out += std::string(out.size() > 1 ? "," : "") + "{\"z\":" + std::to_string(child->getLocalZOrder()) +
                   ",\"name\":" + quoted(child->getName()) + ",\"kind\":" + effectKind(*child) +
                   ",\"scale\":" + number(child->getScale()) + ",\"opacity\":" + std::to_string(child->getOpacity()) +
                   "}";
    return out + "]";
}

std::string gameplayObject(const LayerMainGameplay* layer) {
    if (!layer) return "null";
    // Null in modes other than the timed one, which turns "secondsLeft" into null. The fever flag
    // comes from the counter and reads false without one, while the time left comes from the
    // layer.
    const auto* timely = dynamic_cast<const LayerTimely*>(layer);
    const ComCounter* counter = layer->getCounter();
    return "{\"countdown\":" + std::to_string(layer->getCountdown()) + ",\"clock\":" + number(layer->getClock()) +
           ",\"fillRows\":" + std::to_string(layer->getFillRow()) +
           ",\"overPosted\":" + std::to_string(layer->getOverPosted()) +
           ",\"secondsLeft\":" + (timely ? number(timely->getSecondsLeft()) : "null") +
           ",\"fever\":" + boolean(counter && counter->getIsFever()) +
           ",\"feverLeft\":" + optionalNumber(layer->getFeverLeft()) + "}";
}

std::string gameplayFields() {
    const LayerMainGameplay* layer = findNode<LayerMainGameplay>();
    return ",\"effects\":" + effectsArray(layer) + ",\"gameplay\":" + gameplayObject(layer);
}

// Each name is both the child node's name in the display and the key in the dump, so changing one
// here renames a field for the dump's readers.
constexpr const char* HUD_LABELS[] = {"lbScore", "lbBest", "lbMode",  "lbCombo",
                                      "lbLevel", "lbGoal", "lbTimeM", "lbTimeS"};

// The display's texts as the player sees them; null while it is not on the running scene.
std::string hudObject() {
    const LayerHud* hud = findNode<LayerHud>();
    if (!hud) return "null";
    std::string out = "{";
    for (const char* name : HUD_LABELS) {
        // Null when the child is missing or is not a label; the key is still written, with null as
        // its value.
        const auto* label = dynamic_cast<const pk::Label*>(hud->getChildByName(name));
        out +=
            std::string(out.size() > 1 ? "," : "") + quoted(name) + ":" + (label ? quoted(label->getString()) : "null");
    }
    return out + "}";
}

} // namespace

// soundsSince and menuFields each advance their own counter in `sounds`, so a second dump with the
// same mark lists just what was recorded in between.
std::string toJson(unsigned long frame, double seconds, SoundMark& sounds) {
    const GameManager& game = *GameManager::getInstance();
    return "{\"frame\":" + std::to_string(frame) + ",\"time\":" + number(seconds) +
           ",\"scene\":" + std::to_string(game.getCurrentSceneID()) +
           ",\"mode\":" + std::to_string(game.getGameMode()) + ",\"game\":" + gameObject(game) +
           ",\"board\":" + array(boardRows()) + ",\"sounds\":" + array(soundsSince(sounds)) +
           ",\"music\":" + musicObject(game) + ",\"counter\":" + counterObject() + spawnerFields() + gameplayFields() +
           ",\"hud\":" + hudObject() + menuFields(sounds.servicesSeen) + "}";
}

} // namespace StateDump
