#pragma once
// The enumerations the board, pieces, modes and saved games share, their name tables, and the one
// place that turns a block picture into a sprite. The numbers are stored in saved games and used
// as tuning keys, so they never change.

#include <cstdint>
#include <map>
#include <string>

namespace pk {
class Sprite;
}

/// The shape of a piece; GROUP_NONE is an empty hold slot or an invalid piece description.
enum GROUP_TYPE : int32_t {
    GROUP_O = 0,
    GROUP_I = 1,
    GROUP_T = 2,
    GROUP_L = 3,
    GROUP_J = 4,
    GROUP_S = 5,
    GROUP_Z = 6,
    GROUP_PLUS = 7,
    GROUP_S1 = 8,
    GROUP_Z1 = 9,
    GROUP_U = 10,
    GROUP_Q = 11,
    GROUP_H = 12,
    GROUP_V = 13,
    GROUP_NONE = 14,
};

/// The colour of a piece's blocks; COLOR_OTHER is dealt like any other colour and looks white.
enum GROUP_COLOR : int32_t {
    COLOR_BLUE = 0,
    COLOR_GREEN = 1,
    COLOR_PINK = 2,
    COLOR_PURPLE = 3,
    COLOR_RED = 4,
    COLOR_WHITE = 5,
    COLOR_YELLOW = 6,
    COLOR_OTHER = 7,
    COLOR_NONE = 8,
};

/// The block pictures: each is a frame of the block sheets and, equally, an image file.
enum TexturePacker : int32_t {
    TP_BLOCK_BLUE = 0,
    TP_BLOCK_BOARD = 1,
    TP_BLOCK_GREEN = 2,
    TP_BLOCK_PINK = 3,
    TP_BLOCK_PURPLE = 4,
    TP_BLOCK_RED = 5,
    TP_BLOCK_WHITE = 6,
    TP_BLOCK_YELLOW = 7,
};

/// A thunder item clears one or two random rows when its block is cleared.
enum eThunderType : int32_t {
    THUNDER1 = 0,
    THUNDER2 = 1,
};

/// Selects the saved-game file and the best-score slot.
enum eGameMode : int32_t {
    MODE_CLASSIC = 0,
    MODE_CHALLENGE = 1,
    MODE_ENDLESS = 2,
    MODE_TIME = 3,
};

/// The gameplay components; each is found on its node by its name in ComponentNames.
enum COMPONENT_ENUM : int32_t {
    COMBOARDMANAGER = 0,
    COMDRAWBACKCELL = 1,
    COMGROUP = 2,
    COMSPAWNER = 3,
    COMSWIPEDETECT = 4,
    COMHINT = 5,
    COMCOUNTER = 6,
    COMTHUNDER = 7,
};

/// Tags of the nodes others find by number.
namespace NodeTags {
constexpr int FALLING_BLOCK = 12;
constexpr int LANDED_CELL = 13;
/// The node that carries the spawner; every piece's blocks are its children.
constexpr int SPAWNER = 14;
} // namespace NodeTags

/// A thunder item riding on a piece before it is placed. The block index is stored and saved
/// but not read: the i-th record of a piece goes on the piece's i-th block.
struct ThunderInfo {
    eThunderType type = THUNDER1;
    int32_t blockIndex = 0;
    bool operator==(const ThunderInfo&) const = default;
};

/// How many blocks each shape has, and so how many thunder items it can carry; 0 for GROUP_NONE
/// and for values outside the table.
int blocksOfShape(int32_t type);

/// Shape names, which are also the tuning keys of the level a shape joins the pool at. Look up
/// with `at`: a missing key (GROUP_NONE) is a programming error and throws std::out_of_range.
extern const std::map<GROUP_TYPE, std::string> GroupTypeNames;
/// Component names; look up with `at`, as above.
extern const std::map<COMPONENT_ENUM, std::string> ComponentNames;

namespace Resources {
/// The frame or file name of a block picture ("block_white.png" for values outside the table).
const char* getTextureName(TexturePacker picture);
/// A new sprite of the picture: from the sprite-frame cache, or with `fromFile` from the image
/// file of the same name. Null (with the engine's log line) when it is missing.
pk::Sprite* getSprite(TexturePacker picture, bool fromFile = false);
} // namespace Resources
