#include <pk/base/Random.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace pk {

namespace {

std::string hexWord(uint32_t value, int digits) {
    char text[9];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    return text;
}

// `digits` hex digits of `text` at `at`, already checked to be hex.
uint32_t readHex(const std::string& text, size_t at, size_t digits) {
    return static_cast<uint32_t>(std::strtoul(text.substr(at, digits).c_str(), nullptr, 16));
}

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

    std::string save() const {
        std::string text = hexWord(static_cast<uint32_t>(front_), 2) + hexWord(static_cast<uint32_t>(rear_), 2);
        for (int32_t word : state_) text += hexWord(static_cast<uint32_t>(word), 8);
        return text;
    }

    // The register only ever has its rear SEPARATION words behind its front.
    bool restore(const std::string& text) {
        if (text.size() != C_STATE_CHARS) return false;
        const uint32_t front = readHex(text, 0, 2), rear = readHex(text, 2, 2);
        if (front >= state_.size() || rear >= state_.size() || (rear + SEPARATION) % state_.size() != front)
            return false;
        for (size_t i = 0; i < state_.size(); ++i) state_[i] = static_cast<int32_t>(readHex(text, 4 + 8 * i, 8));
        front_ = front;
        rear_ = rear;
        return true;
    }

    static constexpr size_t SEPARATION = 3;
    static constexpr size_t C_STATE_CHARS = 4 + 31 * 8;

private:
    std::array<int32_t, 31> state_{};
    size_t front_ = 3;
    size_t rear_ = 0;
};

CGenerator& cGenerator() {
    static CGenerator* generator = new CGenerator();
    return *generator;
}

// The shared engine with where it stands: its seed and the draws made since. The standard
// libraries keep and print an engine's state each in their own way (libstdc++ and libc++ differ),
// so the state a replay carries is these two numbers, the same on every platform.
struct SharedEngine {
    explicit SharedEngine(uint32_t first) : engine(first), seed(first) {}
    std::mt19937 engine;
    uint32_t seed;
    uint64_t drawn = 0;
};

SharedEngine& shared() {
    static auto* engine = new SharedEngine(std::random_device{}());
    return *engine;
}

uint32_t draw() {
    SharedEngine& s = shared();
    ++s.drawn;
    return static_cast<uint32_t>(s.engine());
}

// Lemire's multiply-and-reject over one 32-bit draw, as libstdc++ does for a 32-bit engine.
uint64_t draw32(uint32_t range) {
    uint64_t product = uint64_t{draw()} * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = uint64_t{draw()} * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return product >> 32;
}

} // namespace

std::mt19937& randomEngine() { return shared().engine; }

void seedRandomEngine(uint32_t seed) {
    SharedEngine& s = shared();
    s.engine.seed(seed);
    s.seed = seed;
    s.drawn = 0;
}

std::mt19937& cosmeticRandomEngine() {
    static std::mt19937* engine = new std::mt19937(std::random_device{}());
    return *engine;
}

void seedCosmeticRandomEngine(uint32_t seed) { cosmeticRandomEngine().seed(seed); }

int64_t randomInt(int64_t lowest, int64_t highest) {
    const auto span = static_cast<uint64_t>(highest) - static_cast<uint64_t>(lowest);
    if (span >= 0xffffffffu) {
        // Wider than one draw: libstdc++ joins draws; the game never asks for this much.
        const uint64_t high = draw();
        const uint64_t value = (high << 32) | draw();
        return lowest + static_cast<int64_t>(span == UINT64_MAX ? value : value % (span + 1));
    }
    return lowest + static_cast<int64_t>(draw32(static_cast<uint32_t>(span + 1)));
}

namespace {

// The state text: the shared engine's seed and draws since it, then the C generator's front,
// rear and 31 words, all fixed-width lowercase hex, so the text has no spaces to quote.
constexpr const char* STATE_TAG = "r1";
constexpr size_t TAG_CHARS = 2;
constexpr size_t ENGINE_CHARS = 8 + 16;
// Far more than any run draws, and few enough to skip through in a second or two.
constexpr uint64_t MOST_DRAWS = 1'000'000'000;

} // namespace

std::string saveRandomState() {
    const SharedEngine& s = shared();
    return STATE_TAG + hexWord(s.seed, 8) + hexWord(static_cast<uint32_t>(s.drawn >> 32), 8) +
           hexWord(static_cast<uint32_t>(s.drawn), 8) + cGenerator().save();
}

bool restoreRandomState(const std::string& text) {
    if (text.size() != TAG_CHARS + ENGINE_CHARS + CGenerator::C_STATE_CHARS ||
        text.compare(0, TAG_CHARS, STATE_TAG) != 0 ||
        text.find_first_not_of("0123456789abcdef", TAG_CHARS) != std::string::npos)
        return false;
    const uint32_t seed = readHex(text, TAG_CHARS, 8);
    const uint64_t drawn = (uint64_t{readHex(text, TAG_CHARS + 8, 8)} << 32) | readHex(text, TAG_CHARS + 16, 8);
    CGenerator generator;
    if (drawn > MOST_DRAWS || !generator.restore(text.substr(TAG_CHARS + ENGINE_CHARS))) return false;
    seedRandomEngine(seed);
    shared().engine.discard(drawn);
    shared().drawn = drawn;
    cGenerator() = generator;
    return true;
}

int cRand() { return cGenerator().next(); }

void cSrand(unsigned seed) { cGenerator().seed(seed); }

} // namespace pk
