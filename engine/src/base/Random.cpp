#include <pk/base/Random.h>

namespace pk {

std::mt19937& randomEngine() {
    static std::mt19937* engine = new std::mt19937(std::random_device{}());
    return *engine;
}

void seedRandomEngine(uint32_t seed) { randomEngine().seed(seed); }

std::mt19937& cosmeticRandomEngine() {
    static std::mt19937* engine = new std::mt19937(std::random_device{}());
    return *engine;
}

void seedCosmeticRandomEngine(uint32_t seed) { cosmeticRandomEngine().seed(seed); }

} // namespace pk
