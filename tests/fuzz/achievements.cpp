// "archievement.sav" as the first start reads it: the file is never rewritten by reading, and
// an accepted record writes back as it was read, padding aside.

#include "FuzzSupport.h"
#include "SaveFuzzing.h"

#include "Persistence/UserData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::onlyFile("archievement.sav", data, size);
    UserData::getInstance()->init();
    const std::vector<uint8_t> input(data, data + size);
    FUZZ_CHECK(fuzz::fileBytes("archievement.sav") == input, "reading rewrote the achievements");
    const Archievement& record = UserData::getInstance()->getArchievement();
    FUZZ_CHECK(record.getClearedLines() >= 0 && record.getTimeSeconds() >= 0 && record.getTimeGamesFinished() >= 0,
               "a negative achievement counter");
    if (record == Archievement{} || size < Archievement::FILE_SIZE) return 0;
    std::vector<uint8_t> expected(input.begin(), input.begin() + Archievement::FILE_SIZE);
    for (size_t padding : {5, 6, 7, 21, 22, 23}) expected[padding] = 0;
    FUZZ_CHECK(record.toBytes() == expected, "an accepted achievement record writes back otherwise");
    return 0;
}
