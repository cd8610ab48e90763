#pragma once
// The game's built-in balance numbers: points, speeds, durations, trigger counts and the level at
// which each piece shape joins the spawn pool. There is no configuration file.

#include <string_view>

/// The fixed keys, each spelt once; every lookup names one of these (or a shape's name in
/// GroupTypeNames), so a misspelt key does not compile.
namespace tuning {
inline constexpr std::string_view REWARD_CLEAR4 = "reward.clear4";
inline constexpr std::string_view REWARD_COMBO = "reward.combo";
inline constexpr std::string_view REWARD_HIGH = "reward.high";
inline constexpr std::string_view REWARD_BASECOMBO = "reward.basecombo";
inline constexpr std::string_view REWARD_LINE1 = "reward.line1";
inline constexpr std::string_view REWARD_LINE2 = "reward.line2";
inline constexpr std::string_view REWARD_LINE3 = "reward.line3";
inline constexpr std::string_view REWARD_LINE4 = "reward.line4";
inline constexpr std::string_view REWARD_SOFT = "reward.soft";
inline constexpr std::string_view REWARD_HARD = "reward.hard";
inline constexpr std::string_view VALUE_FEVERTIME = "value.fevertime";
inline constexpr std::string_view VALUE_MAXSPEED = "value.maxspeed";
inline constexpr std::string_view VALUE_LEVELSPEED = "value.levelspeed";
inline constexpr std::string_view VALUE_DEFAULTTIME = "value.defaulttime";
inline constexpr std::string_view VALUE_LEVEL = "value.level";
inline constexpr std::string_view VALUE_DEFAULTSPEED = "value.defaultspeed";
inline constexpr std::string_view COND_CLEAR4 = "cond.clear4";
inline constexpr std::string_view COND_COMBO = "cond.combo";
inline constexpr std::string_view COND_THUNDER1 = "cond.thunder1";
inline constexpr std::string_view COND_THUNDER2 = "cond.thunder2";
inline constexpr std::string_view COND_FEVER = "cond.fever";
inline constexpr std::string_view COND_HARDLINE = "cond.hardline";
inline constexpr std::string_view COND_COMBOEFF = "cond.comboeff";
inline constexpr std::string_view COND_FAST = "cond.fast";
inline constexpr std::string_view COND_WARNING = "cond.warning";
} // namespace tuning

namespace TuningValues {
/// The value of a key, compared as the whole text, case-sensitively. Any other key is a
/// programming error: a logged assertion, then −1.
float lookup(std::string_view key);
} // namespace TuningValues
