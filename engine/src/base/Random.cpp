/*
 * Supplies three separate random streams: a C-style generator behind cRand and cSrand, the main
 * engine that randomInt draws from, and a cosmetic engine whose use leaves the main sequence
 * untouched. Each is created on first use and never freed, so it outlives static destruction. The
 * two Mersenne engines start from the random device until they are seeded. No lock guards their
 * state, so threads sharing one need their own ordering.
 */
#include <pk/base/Random.h>

#include <array>

namespace pk {

namespace {

// glibc's default generator (TYPE_3): an additive feedback register of 31 words.
class CGenerator {
public:
    CGenerator() { seed(1); }

    void seed(unsigned value) {
        constexpr int64_t MODULUS = 2147483647;
        constexpr int64_t MULTIPLIER = 16807;
        // A seed above 2147483647 turns negative here, which is why the remainder below may need
        // MODULUS added. Seed 1 fills the register with 1, 16807, 282475249 and so on.
        state_[0] = static_cast<int32_t>(value == 0 ? 1 : value);
        for (size_t i = 1; i < state_.size(); ++i) {
            const int64_t next = (MULTIPLIER * state_[i - 1]) % MODULUS;
            state_[i] = static_cast<int32_t>(next < 0 ? next + MODULUS : next);
        }
        front_ = 3;
        rear_ = 0;
        // Ten rounds over the 31 words are thrown away, as glibc does; cutting them would shift
        // the whole sequence.
        constexpr int WARM_UP = 310;
        for (int i = 0; i < WARM_UP; ++i) next();
    }

    int next() {
        // Added as unsigned so that overflow wraps; dropping the lowest bit then leaves 0 to
        // 2147483647.
        const uint32_t sum = static_cast<uint32_t>(state_[front_]) + static_cast<uint32_t>(state_[rear_]);
        state_[front_] = static_cast<int32_t>(sum);
        front_ = (front_ + 1) % state_.size();
        rear_ = (rear_ + 1) % state_.size();
        return static_cast<int>(sum >> 1);
    }

private:
    std::array<int32_t, 31> state_{};
    size_t front_ = 3;
    size_t rear_ = 0;
};

CGenerator& cGenerator() {
    static CGenerator* generator = new CGenerator();
    return *generator;
}

// Lemire's multiply-and-reject over one 32-bit draw, as libstdc++ does for a 32-bit engine.
uint64_t draw32(uint32_t range) {
    std::mt19937& engine = randomEngine();
    uint64_t product = uint64_t{engine()} * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
        // This is 2^32 mod range. For range 6 it is 4, so draws whose low half is 0 to 3 are
        // repeated and the six results stay equally likely.
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = uint64_t{engine()} * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return product >> 32;
}

} // namespace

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

int64_t randomInt(int64_t lowest, int64_t highest) {
    const auto span = static_cast<uint64_t>(highest) - static_cast<uint64_t>(lowest);
    // A span of 0xffffffff already means 2^32 values, a count that draw32's 32-bit range cannot
    // hold.
    if (span >= 0xffffffffu) {
        // Wider than one draw: libstdc++ joins draws; the game never asks for this much.
        const uint64_t value = (uint64_t{randomEngine()()} << 32) | randomEngine()();
        // For the full 64-bit span, span + 1 would wrap to 0 and divide by zero.
        return lowest + static_cast<int64_t>(span == UINT64_MAX ? value : value % (span + 1));
    }
    return lowest + static_cast<int64_t>(draw32(static_cast<uint32_t>(span + 1)));
}

int cRand() { return cGenerator().next(); }

void cSrand(unsigned seed) { cGenerator().seed(seed); }

} // namespace pk
