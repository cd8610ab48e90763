#pragma once
// The engine's shared random engine: a 32-bit Mersenne Twister seeded once from a random device,
// unless a run asks for a fixed seed (reproducible piece types).

#include <cstdint>
#include <random>

namespace pk {

/// The engine every chance in the game and the particles draws from; it lives as long as the program.
std::mt19937& randomEngine();
/// Re-seeds the shared engine; call before the game draws its first value.
void seedRandomEngine(uint32_t seed);

} // namespace pk
