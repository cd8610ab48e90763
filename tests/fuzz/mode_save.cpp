// A mode's saved game as the game reads it at start: accepted, it writes back byte for byte;
// refused, it gives the default record and the file is left as it was.

#include "FuzzSupport.h"
#include "SaveFuzzing.h"

#include "Core/GameManager.h"
#include "Persistence/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::onlyFile("endless.sav", data, size);
    UserData::getInstance()->loadMode(MODE_ENDLESS);
    const ModeSave loaded = UserData::getInstance()->getSaveFile(MODE_ENDLESS);
    const std::vector<uint8_t> record(data, data + std::min(size, ModeSave::FILE_SIZE));
    FUZZ_CHECK(loaded == ModeSave{} || loaded.toBytes() == record, "an accepted saved game writes back otherwise");
    FUZZ_CHECK(loaded.isPlausible(), "a loaded saved game holds impossible values");
    FUZZ_CHECK(fuzz::fileBytes("endless.sav") == std::vector<uint8_t>(data, data + size), "reading changed the file");
    return 0;
}
