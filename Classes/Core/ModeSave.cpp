#include "Core/ModeSave.h"

#include "Core/ByteIO.h"

namespace {

// The integers after the cells, in file order from offset 800.
constexpr int32_t ModeSave::*IntFields[] = {
    &ModeSave::clock,     &ModeSave::clockCopy, &ModeSave::level,     &ModeSave::score,
    &ModeSave::hardCount, &ModeSave::goal,      &ModeSave::combo,     &ModeSave::holdType,
    &ModeSave::holdColor, &ModeSave::holdAngle, &ModeSave::holdThunders1, &ModeSave::holdThunders2,
};
// The flags from offset 848; byte 851 is padding.
constexpr bool ModeSave::*FlagFields[] = {&ModeSave::canContinue, &ModeSave::highScore, &ModeSave::reservedFlag};

constexpr size_t IntsAt = 800;
constexpr size_t FlagsAt = 848;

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

} // namespace

std::vector<uint8_t> ModeSave::toBytes() const {
    std::vector<uint8_t> bytes(FileSize, 0);
    for (size_t i = 0; i < cells.size(); ++i) ByteIO::putInt32(&bytes[4 * i], cells[i]);
    for (size_t i = 0; i < std::size(IntFields); ++i) ByteIO::putInt32(&bytes[IntsAt + 4 * i], this->*IntFields[i]);
    for (size_t i = 0; i < std::size(FlagFields); ++i) ByteIO::putBool(&bytes[FlagsAt + i], this->*FlagFields[i]);
    return bytes;
}

std::optional<ModeSave> ModeSave::fromBytes(std::span<const uint8_t> bytes) {
    if (bytes.size() < FileSize) return std::nullopt;
    ModeSave save;
    for (size_t i = 0; i < save.cells.size(); ++i) save.cells[i] = ByteIO::getInt32(&bytes[4 * i]);
    for (size_t i = 0; i < std::size(IntFields); ++i) save.*IntFields[i] = ByteIO::getInt32(&bytes[IntsAt + 4 * i]);
    for (size_t i = 0; i < std::size(FlagFields); ++i) save.*FlagFields[i] = ByteIO::getBool(&bytes[FlagsAt + i]);
    return save;
}

bool ModeSave::isPlausible() const {
    for (int32_t value : cells) {
        if (!inRange(value, 0, 1)) return false;
    }
    return !hasFullRow(*this) && inRange(holdType, GROUP_O, GROUP_NONE) && inRange(holdColor, COLOR_BLUE, COLOR_NONE) &&
           inRange(holdThunders1, 0, MaxThunders) && inRange(holdThunders2, 0, MaxThunders) && level >= 1;
}
