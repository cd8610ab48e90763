/*
 * Answers a tuning key by scanning two constant tables in turn: first the fixed numbers, then the
 * shape levels, whose keys are the names GroupTypeNames gives the shapes. Nothing is stored
 * between calls, and a key found in neither table is logged, asserted on and answered with -1.
 */
#include "Core/TuningValues.h"

#include "Core/GameTables.h"

#include <pk/base/Log.h>

#include <array>
#include <string_view>
#include <utility>

namespace TuningValues {
namespace {

// A key declared in the header must also get a row here; without one it compiles but ends in the
// assertion.
constexpr std::pair<std::string_view, float> FIXED_VALUES[] = {
    {tuning::REWARD_CLEAR4, 30},     {tuning::REWARD_COMBO, 30},     {tuning::REWARD_HIGH, 30},
    {tuning::REWARD_BASECOMBO, 50},  {tuning::REWARD_LINE1, 100},    {tuning::REWARD_LINE2, 300},
    {tuning::REWARD_LINE3, 400},     {tuning::REWARD_LINE4, 800},    {tuning::REWARD_SOFT, 1},
    {tuning::REWARD_HARD, 2},        {tuning::VALUE_FEVERTIME, 5},   {tuning::VALUE_MAXSPEED, 3},
    {tuning::VALUE_LEVELSPEED, 10},  {tuning::VALUE_DEFAULTTIME, 1}, {tuning::VALUE_LEVEL, 5},
    {tuning::VALUE_DEFAULTSPEED, 1}, {tuning::COND_CLEAR4, 4},       {tuning::COND_COMBO, 6},
    {tuning::COND_THUNDER1, 2},      {tuning::COND_THUNDER2, 2},     {tuning::COND_FEVER, 2},
    {tuning::COND_HARDLINE, 3},      {tuning::COND_COMBOEFF, 2},     {tuning::COND_FAST, 4},
    {tuning::COND_WARNING, 10},
};

// The level from which each shape is dealt, in GROUP_TYPE order; keyed by GroupTypeNames.
constexpr std::array<float, GROUP_NONE> SHAPE_LEVELS = {1, 1, 1, 1, 1, 1, 1, 2, 4, 4, 6, 7, 8, 2};

} // namespace

float lookup(std::string_view key) {
    for (const auto& [name, value] : FIXED_VALUES) {
        if (name == key) return value;
    }
    for (size_t type = 0; type < SHAPE_LEVELS.size(); ++type) {
        // The index doubles as the GROUP_TYPE value, so the levels must keep the enum's order: the
        // name of type 8 yields 4.
        if (GroupTypeNames.at(static_cast<GROUP_TYPE>(type)) == key) return SHAPE_LEVELS[type];
    }
    pk::log("Unknown tuning key \"%.*s\"", static_cast<int>(key.size()), key.data());
    PK_ASSERT(false, "unknown tuning key: name it in the tuning namespace of Core/TuningValues.h");
    return -1.0f;
}

} // namespace TuningValues
