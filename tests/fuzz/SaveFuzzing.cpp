/*
 * Cuts the scratch folder down to one input file and reads files back from it; a file that cannot
 * be opened comes back as an empty vector.
 */
#include "SaveFuzzing.h"

#include "FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fuzz {

void onlyFile(const std::string& name, const uint8_t* data, size_t size) {
    for (const auto& entry : std::filesystem::directory_iterator(scratchDir())) std::filesystem::remove_all(entry);
    writeScratch(name, data, size);
}

std::vector<uint8_t> fileBytes(const std::string& name) {
    std::ifstream in(scratchDir() + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace fuzz
