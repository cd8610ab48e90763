/*
 * Backs the shared enumerations with lookup tables: names by map, block counts and picture names
 * by array position. The array lookups absorb out-of-range values, and sprite creation goes
 * through the picture lookup.
 */
#include "Core/GameTables.h"

#include <pk/scene/Sprite.h>

#include <array>

// Built during static initialisation, so static initialisers in other source files must not read
// it.
const std::map<GROUP_TYPE, std::string> GroupTypeNames = {
    {GROUP_O, "blocko"}, {GROUP_I, "blocki"}, {GROUP_T, "blockt"},       {GROUP_L, "blockl"},   {GROUP_J, "blockj"},
    {GROUP_S, "blocks"}, {GROUP_Z, "blockz"}, {GROUP_PLUS, "blockplus"}, {GROUP_S1, "blocks1"}, {GROUP_Z1, "blockz1"},
    {GROUP_U, "blocku"}, {GROUP_Q, "blockq"}, {GROUP_H, "blockh"},       {GROUP_V, "blockv"},
};

const std::map<COMPONENT_ENUM, std::string> ComponentNames = {
    {COMBOARDMANAGER, "COMBOARDMANAGER"}, {COMDRAWBACKCELL, "COMDRAWBACKCELL"}, {COMGROUP, "COMGROUP"},
    {COMSPAWNER, "COMSPAWNER"},           {COMSWIPEDETECT, "COMSWIPEDETECT"},   {COMHINT, "COMHINT"},
    {COMCOUNTER, "COMCOUNTER"},           {COMTHUNDER, "COMTHUNDER"},
};

namespace {

// Indexed by GROUP_TYPE, in step with the spawner's shape table.
constexpr std::array<int, GROUP_NONE> SHAPE_BLOCKS = {4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 7, 7, 3};

} // namespace

// Takes a raw integer because saved games pass theirs unchecked. GROUP_NONE gives 0, so an empty
// hold with any thunder is rejected.
int blocksOfShape(int32_t type) {
    if (type < GROUP_O || type >= GROUP_NONE) return 0;
    return SHAPE_BLOCKS[static_cast<size_t>(type)];
}

namespace Resources {
namespace {

// In TexturePacker order, which is not GROUP_COLOR order: 1 is the board picture here but green
// there.
constexpr std::array<const char*, 8> TEXTURE_NAMES = {
    "block_blue.png",   "block_board.png", "block_green.png", "block_pink.png",
    "block_purple.png", "block_red.png",   "block_white.png", "block_yellow.png",
};

} // namespace

// A negative value becomes a huge index in the cast, so the single comparison catches it too.
const char* getTextureName(TexturePacker picture) {
    auto index = static_cast<size_t>(picture);
    return index < TEXTURE_NAMES.size() ? TEXTURE_NAMES[index] : TEXTURE_NAMES[TP_BLOCK_WHITE];
}

pk::Sprite* getSprite(TexturePacker picture, bool fromFile) {
    const char* name = getTextureName(picture);
    return fromFile ? pk::Sprite::create(name) : pk::Sprite::createWithSpriteFrameName(name);
}

} // namespace Resources
