#include "Core/ModeSave.h"

#include "Core/ByteIO.h"
#include "Core/GameManager.h"
#include "Core/TuningValues.h"

namespace {

// The integers after the cells, in file order from offset 800.
constexpr int32_t ModeSave::*INT_FIELDS[] = {
    &ModeSave::clock,     &ModeSave::clockCopy, &ModeSave::level,         &ModeSave::score,
    &ModeSave::hardCount, &ModeSave::goal,      &ModeSave::combo,         &ModeSave::holdType,
    &ModeSave::holdColor, &ModeSave::holdAngle, &ModeSave::holdThunders1, &ModeSave::holdThunders2,
};
// The flags from offset 848; byte 851 is padding.
constexpr bool ModeSave::*FLAG_FIELDS[] = {&ModeSave::canContinue, &ModeSave::highScore, &ModeSave::reservedFlag};

constexpr size_t INTS_AT = 800;
constexpr size_t FLAGS_AT = 848;

bool inRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// Rows clear as the piece lands, so a saved board never holds a full one; restoring it would
// clear that row along with the next landing's, more rows than one landing can make.
bool hasFullRow(const ModeSave& save) {
    for (int row = 0; row < ModeSave::Rows; ++row) {
        bool full = true;
        for (int column = 0; column < ModeSave::Columns && full; ++column) full = save.cell(column, row) == 1;
        if (full) return true;
    }
    return false;
}

// The hard count restarts at "cond.hardline" on every clear and drops by one on every landing
// that clears nothing; each such landing leaves blocks on the board, so a board holds fewer of
// them in a row than it has cells.
bool hardCountReachable(int32_t hardCount) {
    const int32_t start = static_cast<int32_t>(GameManager::getConfigNum(tuning::COND_HARDLINE));
    return inRange(hardCount, start - ModeSave::Columns * ModeSave::Rows, start);
}

bool countersPlausible(const ModeSave& save) {
    return inRange(save.level, 1, ModeSave::MAX_LEVEL) &&
           inRange(save.goal, 0, GameManager::requiredScoreAt(save.level)) && save.score >= 0 && save.combo >= 0 &&
           inRange(save.clock, 0, ModeSave::MAX_CLOCK) && save.clockCopy == save.clock &&
           hardCountReachable(save.hardCount);
}

bool holdPlausible(const ModeSave& save) {
    return inRange(save.holdType, GROUP_O, GROUP_NONE) && inRange(save.holdColor, COLOR_BLUE, COLOR_NONE) &&
           inRange(save.holdAngle, 0, ModeSave::MAX_HOLD_ANGLE) && save.holdThunders1 >= 0 && save.holdThunders2 >= 0 &&
           int64_t{save.holdThunders1} + save.holdThunders2 <= blocksOfShape(save.holdType);
}

} // namespace

std::vector<uint8_t> ModeSave::toBytes() const {
    std::vector<uint8_t> bytes(FILE_SIZE, 0);
    for (size_t i = 0; i < cells.size(); ++i) ByteIO::putInt32(&bytes[4 * i], cells[i]);
    for (size_t i = 0; i < std::size(INT_FIELDS); ++i) ByteIO::putInt32(&bytes[INTS_AT + 4 * i], this->*INT_FIELDS[i]);
    for (size_t i = 0; i < std::size(FLAG_FIELDS); ++i) ByteIO::putBool(&bytes[FLAGS_AT + i], this->*FLAG_FIELDS[i]);
    return bytes;
}

std::optional<ModeSave> ModeSave::fromBytes(std::span<const uint8_t> bytes) {
    if (bytes.size() < FILE_SIZE) return std::nullopt;
    ModeSave save;
    for (size_t i = 0; i < save.cells.size(); ++i) save.cells[i] = ByteIO::getInt32(&bytes[4 * i]);
    for (size_t i = 0; i < std::size(INT_FIELDS); ++i) save.*INT_FIELDS[i] = ByteIO::getInt32(&bytes[INTS_AT + 4 * i]);
    for (size_t i = 0; i < std::size(FLAG_FIELDS); ++i) save.*FLAG_FIELDS[i] = ByteIO::getBool(&bytes[FLAGS_AT + i]);
    return save;
}

bool ModeSave::isPlausible() const {
    for (int32_t value : cells) {
        if (!inRange(value, 0, 1)) return false;
    }
    return !hasFullRow(*this) && holdPlausible(*this) && countersPlausible(*this);
}
