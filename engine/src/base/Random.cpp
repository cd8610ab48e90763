#include <pk/base/Random.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>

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
        state_[0] = static_cast<int32_t>(value == 0 ? 1 : value);
        for (size_t i = 1; i < state_.size(); ++i) {
            const int64_t next = (MULTIPLIER * state_[i - 1]) % MODULUS;
            state_[i] = static_cast<int32_t>(next < 0 ? next + MODULUS : next);
        }
        front_ = 3;
        rear_ = 0;
        constexpr int WARM_UP = 310;
        for (int i = 0; i < WARM_UP; ++i) next();
    }

    int next() {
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

// Lemire's multiply-and-reject over one 32-bit draw, as libstdc++ does for a 32-bit engine.
uint64_t draw32(uint32_t range) {
    std::mt19937& engine = randomEngine();
    uint64_t product = uint64_t{engine()} * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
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
    if (span >= 0xffffffffu) {
        // Wider than one draw: libstdc++ joins draws; the game never asks for this much.
        const uint64_t value = (uint64_t{randomEngine()()} << 32) | randomEngine()();
        return lowest + static_cast<int64_t>(span == UINT64_MAX ? value : value % (span + 1));
    }
    return lowest + static_cast<int64_t>(draw32(static_cast<uint32_t>(span + 1)));
}

namespace {

// The state text: the shared engine's 624 words and its place among them, then the C generator's
// front, rear and 31 words, all fixed-width lowercase hex, so the text has no spaces to quote.
constexpr const char* STATE_TAG = "r1";
constexpr size_t MT_WORDS = std::mt19937::state_size;
constexpr size_t MT_CHARS = 3 + MT_WORDS * 8;

} // namespace

std::string saveRandomState() {
    // The standard's text form is the only portable way to read an engine's state.
    std::ostringstream words;
    words << randomEngine();
    std::istringstream in(words.str());
    std::string text = STATE_TAG;
    std::string engineWords;
    uint32_t word = 0;
    for (size_t i = 0; i < MT_WORDS && in >> word; ++i) engineWords += hexWord(word, 8);
    size_t place = 0;
    in >> place;
    return text + hexWord(static_cast<uint32_t>(place), 3) + engineWords + cGenerator().save();
}

bool restoreRandomState(const std::string& text) {
    const size_t tag = std::char_traits<char>::length(STATE_TAG);
    if (text.size() != tag + MT_CHARS + CGenerator::C_STATE_CHARS || text.compare(0, tag, STATE_TAG) != 0 ||
        text.find_first_not_of("0123456789abcdef", tag) != std::string::npos)
        return false;
    const uint32_t place = readHex(text, tag, 3);
    if (place > MT_WORDS) return false;
    std::ostringstream words;
    for (size_t i = 0; i < MT_WORDS; ++i) words << readHex(text, tag + 3 + 8 * i, 8) << ' ';
    words << place;
    std::mt19937 engine;
    std::istringstream in(words.str());
    in >> engine;
    CGenerator generator;
    if (!in || !generator.restore(text.substr(tag + MT_CHARS))) return false;
    randomEngine() = engine;
    cGenerator() = generator;
    return true;
}

int cRand() { return cGenerator().next(); }

void cSrand(unsigned seed) { cGenerator().seed(seed); }

} // namespace pk
