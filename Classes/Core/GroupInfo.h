#pragma once
// The description of a piece to build: colour, shape, angle and the thunder items that ride on
// it. The queue, the hold slot and the falling piece are each one of these.

#include "Core/GameTables.h"

#include <cstdint>
#include <vector>

struct GroupInfo {
    GROUP_COLOR color = COLOR_NONE;
    GROUP_TYPE type = GROUP_NONE;
    /// Drawn and kept, but every piece enters in the orientation of the shape table.
    int32_t angle = -1;
    std::vector<ThunderInfo> thunders;
    bool operator==(const GroupInfo&) const = default;
};

/// A record that names a drawable piece. Values outside the tables (a damaged saved game) count
/// as "none", like the empty record, so they never reach the shape table.
inline bool checkIsValidGroup(const GroupInfo& info) {
    return info.type >= GROUP_O && info.type < GROUP_NONE && info.color >= COLOR_BLUE && info.color < COLOR_NONE &&
           info.angle >= 0;
}
