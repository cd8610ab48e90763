#pragma once
// The engine's random engines: 32-bit Mersenne Twisters seeded once from a random device, unless
// a run asks for a fixed seed. The shared engine decides the game (piece types); the cosmetic
// engine serves what only looks different (particles), so how many particles a frame emits never
// changes the game.

#include <cstdint>
#include <random>

namespace pk {

/// The engine every chance in the game draws from; it lives as long as the program.
std::mt19937& randomEngine();
/// Re-seeds the shared engine; call before the game draws its first value.
void seedRandomEngine(uint32_t seed);

/// The engine for cosmetic chances (particles); never draw a game decision from it.
std::mt19937& cosmeticRandomEngine();
void seedCosmeticRandomEngine(uint32_t seed);

} // namespace pk
