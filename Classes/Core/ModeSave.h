#pragma once
// One mode's saved game: the 852-byte record of its file, and its byte layout.

#include "Core/GameTables.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct ModeSave {
    static constexpr int Columns = 10;
    /// Rows 20 and 21 of the board are not kept.
    static constexpr int Rows = 20;
    static constexpr size_t FILE_SIZE = 852;
    /// A piece has at most seven blocks to carry thunder items.
    static constexpr int32_t MAX_THUNDERS = 7;
    /// Angles are quarter turns.
    static constexpr int32_t MAX_HOLD_ANGLE = 3;
    /// Far beyond any game: level L takes 5 × (2 + 3 + … + L) rows, some 250 million here.
    static constexpr int32_t MAX_LEVEL = 10000;
    /// A day: no game is played, nor a time game's seconds banked, for longer in a sane time.
    static constexpr int32_t MAX_CLOCK = 24 * 60 * 60;

    /// Column-major, row 0 at the bottom: 1 where a landed block sits, else 0.
    std::array<int32_t, Columns * Rows> cells{};
    int32_t clock = 0;
    /// The same seconds; the time mode restores its countdown from it.
    int32_t clockCopy = 0;
    int32_t level = 1;
    int32_t score = 0;
    int32_t hardCount = 0;
    int32_t goal = 0;
    int32_t combo = 0;
    int32_t holdType = GROUP_NONE;
    int32_t holdColor = COLOR_NONE;
    int32_t holdAngle = 0;
    int32_t holdThunders1 = 0;
    int32_t holdThunders2 = 0;
    bool canContinue = false;
    bool highScore = false;
    bool reservedFlag = false;

    int32_t& cell(int column, int row) { return cells[static_cast<size_t>(column) * Rows + static_cast<size_t>(row)]; }
    int32_t cell(int column, int row) const {
        return cells[static_cast<size_t>(column) * Rows + static_cast<size_t>(row)];
    }

    /// The file's bytes, little-endian.
    std::vector<uint8_t> toBytes() const;
    /// Null when fewer than FileSize bytes are given; bytes past the record are ignored.
    static std::optional<ModeSave> fromBytes(std::span<const uint8_t> bytes);
    /// Whether every value is one the game can write: cells 0 or 1 with no full row, a hold of
    /// the tables carrying no more thunders of both kinds than its shape has blocks and an angle
    /// of 0–3, a level of 1 to MaxLevel with a goal no higher than that level's, a score and
    /// combo of at least 0, a clock of 0 to MaxClock (its copy equal to it) and a hard count
    /// within what landings can leave.
    bool isPlausible() const;

    bool operator==(const ModeSave&) const = default;
};
