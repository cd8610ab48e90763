// "data.sav" as the first start reads it: an accepted file is written back byte for byte, a
// damaged one is left alone with every setting at its default.

#include "FuzzSupport.h"
#include "SaveFuzzing.h"

#include "Core/GameManager.h"
#include "Persistence/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::onlyFile("data.sav", data, size);
    UserData* user = UserData::getInstance();
    user->init();
    const std::vector<uint8_t> input(data, data + size);
    const std::vector<uint8_t> onDisk = fuzz::fileBytes("data.sav");
    for (int mode = 0; mode < 4; ++mode) FUZZ_CHECK(user->getHighScore(eGameMode(mode)) >= 0, "a negative best score");
    if (onDisk == input && size != UserData::DATA_FILE_SIZE) {
        // Left alone: damaged, so nothing of it was taken.
        for (int mode = 0; mode < 4; ++mode) FUZZ_CHECK(user->getHighScore(eGameMode(mode)) == 0, "damage was kept");
        return 0;
    }
    FUZZ_CHECK(onDisk.size() == UserData::DATA_FILE_SIZE, "data.sav written at another size");
    if (size >= UserData::DATA_FILE_SIZE) {
        FUZZ_CHECK(std::equal(onDisk.begin(), onDisk.end(), input.begin()), "data.sav did not write back as read");
    }
    return 0;
}
