#pragma once
// The engine's random engines: 32-bit Mersenne Twisters seeded once from a random device, unless
// a run asks for a fixed seed. The shared engine decides the game (piece types); the cosmetic
// engine serves what only looks different (particles), so how many particles a frame emits never
// changes the game. The standard library's distributions and the C library's rand() differ
// between libraries (glibc, musl, libc++), so the game draws through the functions below, which
// give the same numbers on every platform: the desktop's own (libstdc++ and glibc) sequences.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

namespace pk {

/// The engine every chance in the game draws from; it lives as long as the program. The game
/// draws through randomInt() and randomShuffle(), which count their draws for saveRandomState().
std::mt19937& randomEngine();
/// Re-seeds the shared engine; call before the game draws its first value.
void seedRandomEngine(uint32_t seed);
/// A whole number from `lowest` to `highest` inclusive (lowest ≤ highest), drawn from the shared
/// engine as libstdc++'s uniform_int_distribution draws it.
int64_t randomInt(int64_t lowest, int64_t highest);

/// Puts the range in a random order, as libstdc++'s std::shuffle does with the shared engine:
/// two swaps from one draw while the range is small enough.
template <class Iterator>
void randomShuffle(Iterator first, Iterator last) {
    using Offset = typename std::iterator_traits<Iterator>::difference_type;
    const auto at = [first](int64_t offset) { return first + static_cast<Offset>(offset); };
    const auto size = static_cast<int64_t>(last - first);
    if (size < 2) return;
    constexpr int64_t ENGINE_RANGE = 0xffffffff;
    Iterator next = first + 1;
    if (ENGINE_RANGE / size < size) {
        for (; next != last; ++next) std::iter_swap(next, at(randomInt(0, next - first)));
        return;
    }
    if (size % 2 == 0) {
        std::iter_swap(next, at(randomInt(0, 1)));
        ++next;
    }
    while (next != last) {
        const int64_t span = (next - first) + 1;
        const int64_t both = randomInt(0, span * (span + 1) - 1);
        std::iter_swap(next, at(both / (span + 1)));
        ++next;
        std::iter_swap(next, at(both % (span + 1)));
        ++next;
    }
}

/// The C library's rand() and srand() as glibc computes them (values 0 … C_RAND_MAX).
constexpr int C_RAND_MAX = 2147483647;
int cRand();
void cSrand(unsigned seed);

/// Where the game's two generators (the shared engine and the C generator) stand, as one word of
/// text that a command line or a file can carry; reading it changes neither.
std::string saveRandomState();
/// Puts both generators where saveRandomState() found them; false, with neither changed, for text
/// that is not such a state.
bool restoreRandomState(const std::string& text);

/// The engine for cosmetic chances (particles); never draw a game decision from it.
std::mt19937& cosmeticRandomEngine();
void seedCosmeticRandomEngine(uint32_t seed);

} // namespace pk
