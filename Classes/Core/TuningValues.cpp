#include "Core/TuningValues.h"

#include "Core/GameTables.h"

#include <array>
#include <string_view>
#include <utility>

namespace TuningValues {
namespace {

constexpr std::pair<std::string_view, float> FIXED_VALUES[] = {
    {"reward.clear4", 30},    {"reward.combo", 30},     {"reward.high", 30},    {"reward.basecombo", 50},
    {"reward.line1", 100},    {"reward.line2", 300},    {"reward.line3", 400},  {"reward.line4", 800},
    {"reward.soft", 1},       {"reward.hard", 2},       {"value.fevertime", 5}, {"value.maxspeed", 3},
    {"value.levelspeed", 10}, {"value.defaulttime", 1}, {"value.level", 5},     {"value.defaultspeed", 1},
    {"cond.clear4", 4},       {"cond.combo", 6},        {"cond.thunder1", 2},   {"cond.thunder2", 2},
    {"cond.fever", 2},        {"cond.hardline", 3},     {"cond.comboeff", 2},   {"cond.fast", 4},
    {"cond.warning", 10},
};

// The level from which each shape is dealt, in GROUP_TYPE order; keyed by GroupTypeNames.
constexpr std::array<float, GROUP_NONE> SHAPE_LEVELS = {1, 1, 1, 1, 1, 1, 1, 2, 4, 4, 6, 7, 8, 2};

} // namespace

float lookup(std::string_view key) {
    for (const auto& [name, value] : FIXED_VALUES) {
        if (name == key) return value;
    }
    for (size_t type = 0; type < SHAPE_LEVELS.size(); ++type) {
        if (GroupTypeNames.at(static_cast<GROUP_TYPE>(type)) == key) return SHAPE_LEVELS[type];
    }
    return -1.0f;
}

} // namespace TuningValues
